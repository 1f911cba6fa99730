# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's tests run under Wine: tools/windows/wine-run.sh runs each
# Windows test program, and tools/windows/test-windows.sh (make test-windows)
# prepares the Wine prefix and the X server with a window manager they share.

set(KUGELIX_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh CACHE INTERNAL
    "Runs a Windows program under Wine for the tests")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KUGELIX_WINE_RUN})
endif()
# The host's font folder as Wine names it, for the offscreen platform.
set(KUGELIX_WINE_FONT_DIR "Z:${KUGELIX_WINDOW_FONT_DIR}")

# For kugelix_add_test: every suite carries the offscreen platform besides the
# windows one; with WINDOW TRUE it runs a second time as name_windows, on Qt's
# windows platform in the shared X server, one such test at a time.
function(kugelix_wine_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "WINDOW" "")
  qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  if(NOT ARG_WINDOW)
    return()
  endif()
  add_test(NAME ${name}_windows COMMAND ${name})
  set_tests_properties(${name}_windows PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=windows;KUGELIX_BINARY=$<TARGET_FILE:kugelix>"
    RESOURCE_LOCK kugelix_wine_display TIMEOUT 600)
endfunction()

# kugelix_add_wine_test(name COMMAND command [args...]): a test that this
# machine runs, such as a script driving Windows programs under Wine in the
# shared X server, one such test at a time. It finds the command that runs a
# Windows program in KUGELIX_WINE, the game in KUGELIX_EXE and the installer in
# KUGELIX_SETUP; WINEPREFIX and DISPLAY are set.
function(kugelix_add_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "COMMAND")
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KUGELIX_WINE=${KUGELIX_WINE_RUN};KUGELIX_EXE=$<TARGET_FILE:kugelix>;KUGELIX_SETUP=${PROJECT_BINARY_DIR}/kugelix-setup.exe"
    RESOURCE_LOCK kugelix_wine_display TIMEOUT 600)
endfunction()
