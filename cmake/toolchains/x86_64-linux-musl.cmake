# The static x86_64 Linux program, on musl.
set(CMAKE_CXX_COMPILER g++)
set(musl_triple x86_64-linux-musl)
set(musl_install "apt-get install musl-dev")
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
