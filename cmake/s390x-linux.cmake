# Cross-building the Linux program for IBM Z (s390x, big-endian) with
# Debian's g++-s390x-linux-gnu, tested under qemu-user (scripts/setup
# installs both and unpacks the target's libraries):
#   cmake -S . -B build/s390x -G Ninja --toolchain cmake/s390x-linux.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ZAVCALC_TRIPLE s390x-linux-gnu)
set(ZAVCALC_DEBIAN_ARCHITECTURE s390x)
set(ZAVCALC_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
