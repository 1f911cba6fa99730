# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staging folder, as a package would (prefix /usr under
# DESTDIR), and checks that exactly the expected files land there with the
# project's contents, and that the installed metainfo finds its desktop entry.
# Arguments: BUILD_DIR, STAGE_DIR, SOURCE_DIR, APP_ID, ICON_SIZES, LAUNCHER (the
# configured kugelix command), PROGRAM_DIR (the program's folder under usr/).

file(REMOVE_RECURSE ${STAGE_DIR})
set(ENV{DESTDIR} ${STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Installed file, relative to the staging folder, and the source it must equal.
set(hicolor usr/share/icons/hicolor)
set(expected
  usr/share/applications/${APP_ID}.desktop ${SOURCE_DIR}/packaging/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml ${SOURCE_DIR}/packaging/${APP_ID}.metainfo.xml
  ${hicolor}/scalable/apps/kugelix.svg ${SOURCE_DIR}/assets/icon.svg
  usr/share/lintian/overrides/kugelix ${SOURCE_DIR}/packaging/lintian-overrides
  usr/games/kugelix ${LAUNCHER})
foreach(size ${ICON_SIZES})
  list(APPEND expected ${hicolor}/${size}x${size}/apps/kugelix.png ${SOURCE_DIR}/assets/icon${size}.png)
endforeach()

# Made by the build.
set(expected_names usr/${PROGRAM_DIR}/kugelix usr/share/man/man6/kugelix.6.gz
    usr/share/doc/kugelix/copyright usr/share/doc/kugelix/changelog.gz)
while(expected)
  list(POP_FRONT expected installed source)
  list(APPEND expected_names ${installed})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${STAGE_DIR}/${installed} ${source}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${installed} is missing or differs from ${source}")
  endif()
endwhile()

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${STAGE_DIR} ${STAGE_DIR}/*)
list(SORT found)
list(SORT expected_names)
if(NOT found STREQUAL expected_names)
  message(FATAL_ERROR "installed files:\n  ${found}\nexpected:\n  ${expected_names}")
endif()

foreach(program usr/games/kugelix usr/${PROGRAM_DIR}/kugelix)
  execute_process(COMMAND test -x ${STAGE_DIR}/${program} RESULT_VARIABLE not_executable)
  if(not_executable)
    message(FATAL_ERROR "${program} is not executable")
  endif()
endforeach()

execute_process(COMMAND appstreamcli validate-tree --no-net --strict ${STAGE_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
