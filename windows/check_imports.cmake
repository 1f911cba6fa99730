# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails unless the program imports only DLLs that every Windows has:
#   cmake -DOBJDUMP=objdump -DPROGRAM=kugelix.exe -P check_imports.cmake
set(system_dlls
  advapi32 authz comdlg32 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt netapi32
  ole32 oleaut32 shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} imports no DLL at all")
endif()
foreach(import ${imports})
  string(REGEX REPLACE "^DLL Name: (.+)\\.[dD][lL][lL]$" "\\1" name "${import}")
  string(TOLOWER "${name}" name)
  # The API sets are Windows' own names for parts of its system DLLs.
  if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
    message(SEND_ERROR "${PROGRAM} imports ${name}.dll, which is no system DLL")
  endif()
endforeach()
