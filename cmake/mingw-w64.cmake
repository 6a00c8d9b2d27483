# Cross-building the Windows program (x86-64) with Debian's MinGW-w64, the
# posix-threads compiler:
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZAVCALC_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAVCALC_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAVCALC_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAVCALC_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZAVCALC_MINGW})
# Programs run on the build machine; libraries and headers are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib linked in, as everything is: MinGW-w64's static library, never the
# import library of a zlib1.dll that Windows does not have.  Set here, not
# looked for, so that an earlier configure's answer cannot stand.
set(ZLIB_LIBRARY /usr/${ZAVCALC_MINGW}/lib/libz.a)
set(ZLIB_LIBRARY_RELEASE ${ZLIB_LIBRARY})
set(ZLIB_LIBRARY_DEBUG ${ZLIB_LIBRARY})
