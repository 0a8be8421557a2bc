# Shared by the static Linux builds (x86_64-linux-musl.cmake,
# aarch64-linux-musl.cmake): a static position-independent program on
# Debian's musl (musl-dev, or musl-dev:ARCH for another processor), which
# needs no shared library, so it runs on any Linux of its processor,
# whatever its C library. musl's licences ask for a notice, and no source.
#
# GCC compiles against musl's C headers alone (-nostdinc): musl has no C++
# library, and the program needs none. GCC's driver takes musl's start
# files (rcrt1.o, crti.o, crtn.o), libc.a and libm.a from the -B folder,
# ahead of glibc's. It still names libstdc++ on the link line, from which
# the link takes nothing (the archive test reads the map to hold that). Debian's musl-gcc.specs cannot do this: with -static-pie it makes
# a program that needs musl's dynamic loader.
set(musl_include /usr/include/${musl_triple})
set(musl_lib /usr/lib/${musl_triple})
if(NOT EXISTS ${musl_lib}/rcrt1.o OR NOT EXISTS ${musl_include}/stdio.h)
    message(FATAL_ERROR "trapezoid_report: no musl in ${musl_lib}: as root, ${musl_install}")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${musl_include}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-pie -B${musl_lib}/")
set(TRAPEZOID_REPORT_LINKAGE static)
# musl's start-up of a static-pie relocates the program but leaves its
# RELRO pages writable (the hardening test reads them at run time), and
# musl has no _FORTIFY_SOURCE (flags.cmake probes that).
set(TRAPEZOID_REPORT_C_LIBRARY_LACKS relro-in-force)
