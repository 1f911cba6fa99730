# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers. The
# -posix variants are the ones with std::thread and std::mutex, which Qt needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KUGELIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KUGELIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KUGELIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KUGELIX_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come from the MinGW tree (and from the
# folders a caller adds to CMAKE_FIND_ROOT_PATH, such as the Windows Qt);
# programs run at build time are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KUGELIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
