# Cross-build for arm-linux-gnueabihf with Debian's cross compiler, against the
# multiarch GoogleTest (libgtest-dev:armhf). Test programs run under qemu-user,
# which finds the multiarch C library's loader at its usual absolute path.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
