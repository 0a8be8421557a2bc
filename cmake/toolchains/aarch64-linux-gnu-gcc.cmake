# Cross build for 64-bit ARM Linux with Debian's GCC cross compiler
# (package g++-aarch64-linux-gnu); tests run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# This is the release's build, whose static program carries the C library
# with that library's exact source. So it links Debian's own arm64 C
# library (libc6-dev:arm64, of the archive's glibc, which glibc-source
# holds), not the cross compiler's copy (libc6-dev-arm64-cross, built from
# the glibc of its day, whose source Debian keeps only as a source
# package). -B and -L put its start files and libraries ahead of that
# copy's. The headers stay the copy's, which the compiler reads first:
# the object file comes out the same bytes with either.
set(libc_dir /usr/lib/${triple})
if(NOT EXISTS ${libc_dir}/libc.a)
    message(FATAL_ERROR "trapezoid_report: no ${libc_dir}/libc.a: this build links Debian's C "
        "library for arm64 (as root: dpkg --add-architecture arm64 && apt-get update && "
        "apt-get install libc6-dev:arm64)")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${libc_dir}/ -L${libc_dir}")
