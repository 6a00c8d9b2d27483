# What the Linux toolchain files share: Debian's cross compiler for
# ZAVCALC_TRIPLE, and the tests run under qemu-user (ZAVCALC_QEMU) in a root
# of the target's own C and C++ libraries, which scripts/setup unpacks into
# build/roots/ZAVCALC_DEBIAN_ARCHITECTURE.  The compiler's own copy of the C
# library has no text converters; the target's libc6 brings code page 932.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZAVCALC_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZAVCALC_TRIPLE}-g++)
# Programs run on the build machine; libraries and headers are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

get_filename_component(ZAVCALC_TARGET_ROOT ${CMAKE_CURRENT_LIST_DIR}/../build/roots/${ZAVCALC_DEBIAN_ARCHITECTURE}
                       ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${ZAVCALC_TRIPLE})
# The target's zlib, from its root: the shared library itself, since the
# development link there points at the target's own root.
set(ZLIB_INCLUDE_DIR ${ZAVCALC_TARGET_ROOT}/usr/include CACHE PATH "")
set(ZLIB_LIBRARY ${ZAVCALC_TARGET_ROOT}/lib/${ZAVCALC_TRIPLE}/libz.so.1 CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${ZAVCALC_QEMU} -L ${ZAVCALC_TARGET_ROOT})
if(NOT EXISTS ${ZAVCALC_TARGET_ROOT}/lib OR NOT EXISTS /usr/bin/${ZAVCALC_QEMU})
  message(WARNING "zavcalc: no ${ZAVCALC_TARGET_ROOT} or /usr/bin/${ZAVCALC_QEMU}: "
          "the tests cannot run before scripts/setup has made them")
endif()
