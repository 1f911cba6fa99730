# Installs the build into a staging folder, as a package would (prefix /usr under
# DESTDIR), and checks that exactly the expected files land there with the
# project's contents, and that the installed metainfo finds its desktop entry.
# Arguments: BUILD_DIR, STAGE_DIR, SOURCE_DIR, APP_ID.

file(REMOVE_RECURSE ${STAGE_DIR})
set(ENV{DESTDIR} ${STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Installed file, relative to the staging folder, and the source it must equal.
set(expected
  usr/share/applications/${APP_ID}.desktop ${SOURCE_DIR}/packaging/${APP_ID}.desktop
  usr/share/icons/hicolor/128x128/apps/kugelix.png ${SOURCE_DIR}/assets/icon128.png
  usr/share/icons/hicolor/48x48/apps/kugelix.png ${SOURCE_DIR}/assets/icon48.png
  usr/share/metainfo/${APP_ID}.metainfo.xml ${SOURCE_DIR}/packaging/${APP_ID}.metainfo.xml)

set(expected_names usr/bin/kugelix)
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

execute_process(COMMAND test -x ${STAGE_DIR}/usr/bin/kugelix RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "usr/bin/kugelix is not executable")
endif()

execute_process(COMMAND appstreamcli validate-tree --no-net --strict ${STAGE_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
