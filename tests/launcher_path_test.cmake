# SPDX-License-Identifier: GPL-3.0-or-later
# The program's folder as the kugelix command finds it from its own, for install
# folders relative to the prefix and absolute ones.
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/launcher_path.cmake)

set(failures 0)
function(expect prefix games program expected)
  kugelix_program_folder_from_launcher(found ${prefix} ${games} ${program})
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "${prefix} ${games} ${program}: '${found}', not '${expected}'")
  endif()
endfunction()

expect(/usr games libexec/kugelix ../libexec/kugelix)
expect(/usr/local games lib/kugelix ../lib/kugelix)
expect(/usr /usr/games libexec/kugelix ../libexec/kugelix)
expect(/opt/kugelix games /usr/libexec/kugelix ../../../usr/libexec/kugelix)
expect(/usr /usr/local/games /usr/local/libexec/kugelix ../libexec/kugelix)
expect(/usr bin bin .)
