# The static 64-bit ARM Linux program, on Debian's musl for arm64.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(musl_triple aarch64-linux-musl)
set(musl_install "dpkg --add-architecture arm64 && apt-get update && apt-get install musl-dev:arm64")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
