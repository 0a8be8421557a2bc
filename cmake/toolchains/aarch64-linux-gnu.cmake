# The 64-bit ARM Linux cross builds, on Debian's g++-aarch64-linux-gnu.
# The tests run the program under qemu's static user-mode emulator, which
# runs in an empty root too: Debian 12's qemu-aarch64-static, and from
# Debian 13 on qemu-user's own qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_OBJDUMP ${triple}-objdump CACHE FILEPATH "")
set(CMAKE_READELF ${triple}-readelf CACHE FILEPATH "")
set(CMAKE_STRIP ${triple}-strip CACHE FILEPATH "")

find_program(TRAPEZOID_REPORT_QEMU NAMES qemu-aarch64-static qemu-aarch64
    DOC "qemu's user-mode emulator for aarch64, which the tests run the program under")
if(NOT TRAPEZOID_REPORT_QEMU)
    # The tests name what is missing and the packages that hold it.
    set(TRAPEZOID_REPORT_QEMU qemu-aarch64-static)
endif()
# -L: where a dynamically linked (debug) build finds its loader and libc.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAPEZOID_REPORT_QEMU} -L /usr/${triple})
