# Cross-build for aarch64-linux-gnu with Debian's cross compiler, against the
# multiarch GoogleTest (libgtest-dev:arm64). Test programs run under qemu-user,
# which finds the multiarch C library's loader at its usual absolute path.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
