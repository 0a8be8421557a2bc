# The static Linux builds, on Debian's musl. GCC compiles against musl's C
# headers alone (-nostdinc): musl has no C++ library, and the program needs
# none. The driver takes musl's start files, libc.a and libm.a from the -B
# folder, ahead of glibc's; it still names libstdc++, from which the link
# takes nothing (the archive test holds that). Debian's musl-gcc.specs cannot
# do this: with -static-pie it makes a program that needs musl's loader.
set(musl_include /usr/include/${musl_triple})
set(musl_lib /usr/lib/${musl_triple})
if(NOT EXISTS ${musl_lib}/rcrt1.o OR NOT EXISTS ${musl_include}/stdio.h)
    message(FATAL_ERROR "trapezoid_report: no musl in ${musl_lib}: as root, ${musl_install}")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${musl_include}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-pie -B${musl_lib}/")
set(TRAPEZOID_REPORT_LINKAGE static)
# musl's start-up of a static-pie leaves its RELRO pages writable, which no
# flag can probe.
set(TRAPEZOID_REPORT_C_LIBRARY_LACKS relro-in-force)
