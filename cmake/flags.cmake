# Compiler warnings, hardening, linkage and sanitizers: every build flag of
# the project is set here, but for what links the static programs against
# musl, which is their toolchain files' (cmake/toolchains/linux-musl.cmake).
#
# Every flag is probed, and used only where the compiler or linker accepts
# it. The probes run with warnings as errors, so that a flag the compiler
# merely ignores ("argument unused during compilation") counts as refused.
# Where a flag's form differs (MSVC's /W4, MinGW's PE linker, Apple's ld64)
# the branch is on the toolchain.
# A hardening feature that this toolchain lacks is named at configure time.

option(TRAPEZOID_REPORT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
# dynamic, as Debian builds its programs; a static build's toolchain file
# (cmake/toolchains/*-linux-musl.cmake) sets static, and links so itself.
if(NOT DEFINED TRAPEZOID_REPORT_LINKAGE)
    set(TRAPEZOID_REPORT_LINKAGE dynamic)
endif()
set(TRAPEZOID_REPORT_SANITIZERS "" CACHE STRING
    "Sanitizers to build with, as for -fsanitize= (e.g. address,undefined)")

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# What counts as an optimised build, for the flags here and for the tests.
set(trapezoid_report_optimised
    "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(werror /WX)
else()
    set(werror -Werror)
endif()

# trapezoid_report_probe(compile|link OUT FLAG...): OUT is the list of the
# FLAGs that the compiler, or the linker (LINKER:... forms too), accepts,
# one probe each.
function(trapezoid_report_probe kind out)
    set(accepted "")
    set(CMAKE_REQUIRED_FLAGS ${werror})
    set(CMAKE_REQUIRED_QUIET ON)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "trapezoid_report_${kind}${flag}" var)
        if(kind STREQUAL "compile")
            check_cxx_compiler_flag("${flag}" ${var})
        else()
            check_linker_flag(CXX "${flag}" ${var})
        endif()
        if(${var})
            list(APPEND accepted "${flag}")
        endif()
    endforeach()
    set(${out} "${accepted}" PARENT_SCOPE)
endfunction()

# Hardening features, each with the flags that give it; a feature whose
# flags are all refused is named among what the toolchain lacks.
set(trapezoid_report_lacks "")
macro(trapezoid_report_hardening_feature kind name)
    trapezoid_report_probe(${kind} feature_flags ${ARGN})
    if(feature_flags)
        list(APPEND hardening_${kind} ${feature_flags})
    else()
        list(APPEND trapezoid_report_lacks "${name}")
    endif()
endmacro()

# compile_flags and link_flags serve every build; hardening_compile and
# hardening_link optimised ones. A static build's toolchain file links
# with -static-pie itself, and sets TRAPEZOID_REPORT_LINKAGE to static.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" trapezoid_report_processor)
set(hardening_compile "")
set(hardening_link "")
set(link_flags "")

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    # MSVC and clang-cl. The linker's defaults give ASLR (with high entropy)
    # and DEP; /guard:cf adds control-flow guard.
    trapezoid_report_probe(compile compile_flags /W4 /permissive-)
    trapezoid_report_hardening_feature(compile "control-flow guard (/guard:cf)" /guard:cf)
    trapezoid_report_hardening_feature(link "control-flow guard (/guard:cf)" LINKER:/guard:cf)
else()
    trapezoid_report_probe(compile compile_flags
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wdouble-promotion -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef
        -Wfloat-equal -Wnon-virtual-dtor -Woverloaded-virtual)

    # No build path reaches the binary, so that two checkouts in different
    # folders build the same bytes. The probe takes a path of its own: a
    # folder's path may hold a space, which the probe's command line would
    # split (the build's own passes it whole).
    trapezoid_report_probe(compile prefix_map -ffile-prefix-map=/probe/=)
    # Each folder itself (debug information's compilation folder) becomes
    # ".", what lies in it a relative path; the compiler tries the last
    # map first.
    if(prefix_map)
        foreach(folder IN ITEMS ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
            list(APPEND compile_flags "-ffile-prefix-map=${folder}=." "-ffile-prefix-map=${folder}/=")
        endforeach()
    endif()

    # _FORTIFY_SOURCE at the highest level that the compiler and C library
    # give without a warning, and only where the C library says that it
    # applies it: glibc (__USE_FORTIFY_LEVEL), MinGW-w64, Apple's and
    # FreeBSD's each set their own mark, and musl has none, and ignores
    # the macro. Level 3 needs GCC 12 or Clang with
    # __builtin_dynamic_object_size, and glibc 2.34 or later; glibc warns
    # ("treated like 2") where it cannot have it. The headers check the
    # level only with the optimiser on, so the probe compiles at -O2.
    set(fortify "")
    foreach(level IN ITEMS 3 2)
        set(CMAKE_REQUIRED_FLAGS
            "${werror} -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}")
        set(CMAKE_REQUIRED_QUIET ON)
        check_cxx_source_compiles("#include <stdio.h>
#if !(__USE_FORTIFY_LEVEL >= ${level} || __MINGW_FORTIFY_LEVEL >= ${level} || _USE_FORTIFY_LEVEL >= ${level} || __SSP_FORTIFY_LEVEL >= ${level})
#error the C library does not apply this level
#endif
int main() { return puts(\"1\") < 0; }" trapezoid_report_fortify_${level})
        unset(CMAKE_REQUIRED_FLAGS)
        unset(CMAKE_REQUIRED_QUIET)
        if(trapezoid_report_fortify_${level})
            set(fortify -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level})
            break()
        endif()
    endforeach()
    if(fortify)
        list(APPEND hardening_compile ${fortify})
    else()
        list(APPEND trapezoid_report_lacks "_FORTIFY_SOURCE")
    endif()
    trapezoid_report_hardening_feature(compile "stack protector" -fstack-protector-strong)

    if(MINGW)
        # A stock Windows has no MinGW runtime DLLs: link them in statically
        # so that the .exe imports only KERNEL32 and the C runtime. No
        # timestamp in the PE header, so that a rebuild is bit for bit.
        trapezoid_report_probe(link link_flags -static LINKER:--no-insert-timestamp)
        trapezoid_report_hardening_feature(link "ASLR (--dynamicbase)" LINKER:--dynamicbase)
        trapezoid_report_hardening_feature(link "DEP (--nxcompat)" LINKER:--nxcompat)
        trapezoid_report_hardening_feature(link "64-bit ASLR (--high-entropy-va)" LINKER:--high-entropy-va)
        # The canary's code lives in GCC's libssp, which the compiler
        # driver links only when it sees the flag on the link line too.
        if(-fstack-protector-strong IN_LIST hardening_compile)
            list(APPEND hardening_link -fstack-protector-strong)
        endif()
    else()
        trapezoid_report_hardening_feature(compile "stack clash protection" -fstack-clash-protection)
        if(trapezoid_report_processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
            trapezoid_report_hardening_feature(compile "control-flow protection (CET)" -fcf-protection=full)
        elseif(trapezoid_report_processor MATCHES "^(aarch64|arm64)")
            trapezoid_report_hardening_feature(compile "branch protection (PAC, BTI)" -mbranch-protection=standard)
        endif()
        if(NOT APPLE)
            # ELF: position-independent, a non-executable stack, and a GOT
            # made read-only once bound at start-up. Apple's ld64 knows
            # none of these options; its executables are PIE already.
            # Every build is position-independent.
            trapezoid_report_probe(compile pie_compile -fPIE)
            if(NOT TRAPEZOID_REPORT_LINKAGE STREQUAL "static")
                trapezoid_report_probe(link pie_link -pie)
                if(NOT pie_link)
                    set(pie_compile "")
                endif()
                list(APPEND link_flags ${pie_link})
            endif()
            if(NOT pie_compile)
                list(APPEND trapezoid_report_lacks "position-independent executables")
            endif()
            list(APPEND compile_flags ${pie_compile})
            trapezoid_report_hardening_feature(link "non-executable stack" LINKER:-z,noexecstack)
            trapezoid_report_hardening_feature(link "RELRO" LINKER:-z,relro)
            trapezoid_report_hardening_feature(link "BIND_NOW" LINKER:-z,now)
            # --as-needed keeps the C++ runtime, which the program never
            # calls into, out of the libraries loaded at start-up.
            trapezoid_report_probe(link as_needed LINKER:--as-needed)
            list(APPEND link_flags ${as_needed})
        endif()
    endif()
endif()

# The linker's map of each program, PROGRAM.map beside it: the packages'
# bills of materials read from it what code the link put in.
trapezoid_report_probe(link map_link "LINKER:-Map=${PROJECT_BINARY_DIR}/CMakeFiles/probe.map")

# Control-flow marking (x86 IBT and SHSTK, aarch64 BTI and PAC) is in force
# only if every object linked into the program carries it: where one does
# not, as the start files of some C libraries do not, the linker drops the
# program's GNU property note without a word. So a small program is linked
# as the real one is, and its note read back.
set(cfi_note "")
if(-fcf-protection=full IN_LIST hardening_compile)
    set(cfi_note "x86 feature: IBT, SHSTK")
elseif(-mbranch-protection=standard IN_LIST hardening_compile)
    set(cfi_note "AArch64 feature: BTI, PAC")
endif()
if(cfi_note AND NOT DEFINED trapezoid_report_cfi_kept)
    set(probe_dir ${PROJECT_BINARY_DIR}/CMakeFiles/trapezoid_report_cfi)
    file(WRITE ${probe_dir}/main.cpp "int main() { return 0; }\n")
    # The result is cached only as trapezoid_report_cfi_kept, below.
    try_compile(trapezoid_report_cfi_probe ${probe_dir}/build ${probe_dir}/main.cpp
        COMPILE_DEFINITIONS ${compile_flags} ${hardening_compile}
        LINK_OPTIONS ${link_flags} ${hardening_link}
        COPY_FILE ${probe_dir}/main.out)
    set(probe_built ${trapezoid_report_cfi_probe})
    unset(trapezoid_report_cfi_probe CACHE)
    set(notes "")
    if(probe_built AND CMAKE_READELF)
        execute_process(COMMAND ${CMAKE_READELF} -nW ${probe_dir}/main.out
            OUTPUT_VARIABLE notes ERROR_QUIET)
    endif()
    string(FIND "${notes}" "${cfi_note}" note_found)
    if(note_found GREATER -1)
        set(marking_kept ON)
    else()
        set(marking_kept OFF)
    endif()
    set(trapezoid_report_cfi_kept ${marking_kept} CACHE INTERNAL
        "Does a linked program keep its control-flow marking?")
endif()
if(cfi_note AND NOT trapezoid_report_cfi_kept)
    string(REGEX REPLACE ".*: " "" marks "${cfi_note}")
    string(REPLACE ", " " and " marks "${marks}")
    list(APPEND trapezoid_report_lacks
        "${marks} marking of ${TRAPEZOID_REPORT_LINKAGE}ally linked programs (an object linked in lacks it)")
endif()

# What the C library does not do at run time, which no flag can probe:
# the toolchain file of a static build names it.
list(APPEND trapezoid_report_lacks ${TRAPEZOID_REPORT_C_LIBRARY_LACKS})

if(trapezoid_report_lacks)
    list(JOIN trapezoid_report_lacks ", " lacks)
    message(STATUS "trapezoid_report: built without what this toolchain cannot give (README.md, Platforms): ${lacks}")
endif()

# trapezoid_report_apply_flags(TARGET target): warnings for every build;
# hardening for optimised ones.
function(trapezoid_report_apply_flags)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "")
    set(target ${arg_TARGET})
    set(optimised ${trapezoid_report_optimised})
    target_compile_options(${target} PRIVATE ${compile_flags}
        $<$<BOOL:${TRAPEZOID_REPORT_WARNINGS_AS_ERRORS}>:${werror}>
        "$<${optimised}:${hardening_compile}>")
    target_link_options(${target} PRIVATE ${link_flags} "$<${optimised}:${hardening_link}>")
    if(map_link)
        target_link_options(${target} PRIVATE "LINKER:-Map=$<TARGET_FILE:${target}>.map")
    endif()

    if(TRAPEZOID_REPORT_SANITIZERS)
        set(sanitize -fsanitize=${TRAPEZOID_REPORT_SANITIZERS} -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${sanitize})
        target_link_options(${target} PRIVATE ${sanitize})
    endif()
endfunction()
