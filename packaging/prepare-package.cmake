# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged package tree before it is archived: strips the
# program as dh_strip does (no symbols, no .comment or .note section), and sets
# every file's time to SOURCE_DATE_EPOCH so that two builds give the same package.

set(program ${CPACK_TEMPORARY_DIRECTORY}${CPACK_KUGELIX_PROGRAM})
if(NOT EXISTS ${program})
  message(FATAL_ERROR "no ${CPACK_KUGELIX_PROGRAM} under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
execute_process(COMMAND ${CPACK_KUGELIX_STRIP} --remove-section=.comment --remove-section=.note
                        ${program}
                COMMAND_ERROR_IS_FATAL ANY)

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec
                          touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
