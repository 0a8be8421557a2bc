# Compiler warnings, hardening, linkage and sanitizers: every build flag of
# the project is set here, but for what links the static programs against
# musl, which is their toolchain files' (cmake/toolchains/linux-musl.cmake).
#
# What every supported compiler takes (GCC 10, Clang 13 and later; MSVC) is
# set; what varies between toolchains (hardening, the linker's options) is
# probed, and used only where the compiler or linker accepts it. The
# probes run with warnings as errors, so that a flag the compiler merely
# ignores ("argument unused during compilation") counts as refused. Where
# a flag's form differs (MSVC's /W4, MinGW's PE linker, Apple's ld64) the
# branch is on the toolchain. The presets turn warnings into errors
# (CMAKE_COMPILE_WARNING_AS_ERROR).
#
# A hardening feature that this toolchain lacks is named at configure
# time, by an identifier, and kept in the build record as "lacks".
# dynamic, as Debian builds its programs; a static build's toolchain file
# (cmake/toolchains/*-linux-musl.cmake) sets static, and links so itself.
if(NOT DEFINED TRAPEZOID_REPORT_LINKAGE)
    set(TRAPEZOID_REPORT_LINKAGE dynamic)
endif()
set(TRAPEZOID_REPORT_SANITIZERS "" CACHE STRING
    "Sanitizers to build with, as for -fsanitize= (e.g. address,undefined)")

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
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

# Hardening features, each with its identifier and the flags that give
# it; a feature whose flags are all refused is named among what the
# toolchain lacks.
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
    set(compile_flags /W4 /permissive-)
    trapezoid_report_hardening_feature(compile control-flow-guard /guard:cf)
    trapezoid_report_hardening_feature(link control-flow-guard LINKER:/guard:cf)
else()
    set(compile_flags
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wdouble-promotion -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef
        -Wfloat-equal -Wnon-virtual-dtor -Woverloaded-virtual)
    # No build path reaches the binary, so that two checkouts in different
    # folders build the same bytes: each folder itself (debug information's
    # compilation folder) becomes ".", what lies in it a relative path; the
    # compiler tries the last map first.
    foreach(folder IN ITEMS ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
        list(APPEND compile_flags "-ffile-prefix-map=${folder}=." "-ffile-prefix-map=${folder}/=")
    endforeach()

    # _FORTIFY_SOURCE at the highest level that the compiler and C library
    # give without a warning, and only where the C library says that it
    # applies it: glibc (__USE_FORTIFY_LEVEL), MinGW-w64, Apple's and
    # FreeBSD's each set their own mark, and musl has none, and ignores
    # the macro. Level 3 needs GCC 12 or Clang with
    # __builtin_dynamic_object_size, and glibc 2.34 or later; glibc warns
    # ("treated like 2") where it cannot have it. The headers check the
    # level only with the optimiser on, so the probe compiles at -O2.
    set(trapezoid_report_fortify_level "")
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
            set(trapezoid_report_fortify_level ${level})
            list(APPEND hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level})
            break()
        endif()
    endforeach()
    if(NOT trapezoid_report_fortify_level)
        list(APPEND trapezoid_report_lacks fortify-source)
    endif()
    trapezoid_report_hardening_feature(compile stack-protector -fstack-protector-strong)

    if(MINGW)
        # A stock Windows has no MinGW runtime DLLs: link them in statically
        # so that the .exe imports only KERNEL32 and the C runtime. No
        # timestamp in the PE header, so that a rebuild is bit for bit.
        trapezoid_report_probe(link link_flags -static LINKER:--no-insert-timestamp)
        trapezoid_report_hardening_feature(link aslr LINKER:--dynamicbase)
        trapezoid_report_hardening_feature(link dep LINKER:--nxcompat)
        trapezoid_report_hardening_feature(link high-entropy-aslr LINKER:--high-entropy-va)
        # The canary's code lives in GCC's libssp, which the compiler
        # driver links only when it sees the flag on the link line too.
        if(-fstack-protector-strong IN_LIST hardening_compile)
            list(APPEND hardening_link -fstack-protector-strong)
        endif()
    else()
        trapezoid_report_hardening_feature(compile stack-clash-protection -fstack-clash-protection)
        if(trapezoid_report_processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
            trapezoid_report_hardening_feature(compile cf-protection -fcf-protection=full)
        elseif(trapezoid_report_processor MATCHES "^(aarch64|arm64)")
            trapezoid_report_hardening_feature(compile branch-protection -mbranch-protection=standard)
        endif()
        # Every build is position-independent, as CMake gives it
        # (POSITION_INDEPENDENT_CODE, where check_pie_supported finds the
        # linker able). A static build's toolchain file links with
        # -static-pie, which the driver's -pie would turn back into a
        # dynamic link: there CMake's link option is -static-pie too.
        if(TRAPEZOID_REPORT_LINKAGE STREQUAL "static")
            set(CMAKE_CXX_LINK_OPTIONS_PIE -static-pie)
        endif()
        check_pie_supported(LANGUAGES CXX)
        if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED AND NOT APPLE)
            list(APPEND trapezoid_report_lacks pie)
        endif()
        if(NOT APPLE)
            # ELF: a non-executable stack, and a GOT made read-only once
            # bound at start-up. Apple's ld64 knows none of these options.
            trapezoid_report_hardening_feature(link noexecstack LINKER:-z,noexecstack)
            trapezoid_report_hardening_feature(link relro LINKER:-z,relro)
            trapezoid_report_hardening_feature(link bind-now LINKER:-z,now)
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
        COMPILE_DEFINITIONS ${compile_flags} ${hardening_compile} ${CMAKE_CXX_COMPILE_OPTIONS_PIE}
        LINK_OPTIONS ${link_flags} ${hardening_link} ${CMAKE_CXX_LINK_OPTIONS_PIE}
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
    list(APPEND trapezoid_report_lacks control-flow-marking)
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
    target_compile_options(${target} PRIVATE ${compile_flags} "$<${optimised}:${hardening_compile}>")
    if(NOT WIN32 AND CMAKE_CXX_LINK_PIE_SUPPORTED)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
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
