# Cross-building the Linux program for 64-bit ARM with Debian's
# g++-aarch64-linux-gnu, tested under qemu-user (scripts/setup installs both
# and unpacks the target's libraries):
#   cmake -S . -B build/aarch64 -G Ninja --toolchain cmake/aarch64-linux.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZAVCALC_TRIPLE aarch64-linux-gnu)
set(ZAVCALC_DEBIAN_ARCHITECTURE arm64)
set(ZAVCALC_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
