# Shared by the 64-bit ARM Linux cross builds (aarch64-linux-gnu-gcc.cmake,
# aarch64-linux-gnu-clang.cmake), which need Debian's g++-aarch64-linux-gnu
# for the C library and binutils. The tests run the program under qemu-user;
# its static build (qemu-user-static) can also run in an empty root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_OBJDUMP ${triple}-objdump CACHE FILEPATH "")
set(CMAKE_READELF ${triple}-readelf CACHE FILEPATH "")
set(CMAKE_STRIP ${triple}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# -L: where a dynamically linked (debug) build finds its loader and libc.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/${triple})
