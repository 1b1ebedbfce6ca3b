# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (posix thread model, so that
# std::thread and std::mutex work). Libraries and headers come only from the MinGW sysroot and
# from the folders named in CMAKE_PREFIX_PATH (a cross-built Qt); programs run on the build host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAZIDOZIV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAZIDOZIV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAZIDOZIV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RAZIDOZIV_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${RAZIDOZIV_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
