# 64-bit Windows with the host's Clang and lld, against the MinGW-w64 of
# Debian's GCC cross compiler, as MSYS2's CLANG64 and llvm-mingw build.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})

# Clang finds the MinGW-w64 C headers and runtime by itself, but not the
# GCC cross compiler's own folder (Debian names it 12-win32, say), which
# holds libstdc++'s headers and libgcc: ask that compiler where it is.
execute_process(COMMAND ${triple}-g++ -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(libgcc)
    get_filename_component(gcc_dir ${libgcc} DIRECTORY)
    set(CMAKE_CXX_FLAGS_INIT
        "-isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${triple}")
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${gcc_dir}")
endif()
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fuse-ld=lld")
