# Cross build for 64-bit ARM Linux with Debian's GCC cross compiler
# (package g++-aarch64-linux-gnu); tests run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(CMAKE_CXX_COMPILER ${triple}-g++)
