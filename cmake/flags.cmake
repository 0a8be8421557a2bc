# Every build flag of the program, but those that link the static programs
# against musl (cmake/toolchains/linux-musl.cmake). What every supported
# compiler takes (GCC 10, Clang 13 and later; MSVC) is set; what varies
# between toolchains is probed, with warnings as errors, so that a flag the
# compiler merely ignores ("argument unused during compilation") counts as
# refused.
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
set(trapezoid_report_optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")

# trapezoid_report_probe(compile|link OUT FLAG...): OUT, the FLAGs that the
# compiler, or the linker, accepts.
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

# A hardening feature whose flags are all refused is named among what the toolchain lacks.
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
# hardening_link optimised ones.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" trapezoid_report_processor)
set(hardening_compile "")
set(hardening_link "")
set(link_flags "")

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    # MSVC and clang-cl. The linker's defaults give ASLR (with high entropy) and DEP.
    set(werror /WX)
    set(compile_flags /W4 /permissive-)
    trapezoid_report_hardening_feature(compile control-flow-guard /guard:cf)
    trapezoid_report_hardening_feature(link control-flow-guard LINKER:/guard:cf)
else()
    set(werror -Werror)
    set(compile_flags
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wdouble-promotion -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef
        -Wfloat-equal -Wnon-virtual-dtor -Woverloaded-virtual)
    # No build path reaches the binary, so that two checkouts build the same
    # bytes: each folder itself (debug information's compilation folder)
    # becomes "."; the compiler tries the last map first.
    foreach(folder IN ITEMS ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
        list(APPEND compile_flags "-ffile-prefix-map=${folder}=." "-ffile-prefix-map=${folder}/=")
    endforeach()

    # _FORTIFY_SOURCE at the highest level given without a warning, and only
    # where the C library marks that it applies it (musl has no mark, and
    # ignores the macro). glibc warns ("treated like 2") where it cannot have
    # level 3, and checks the level only with the optimiser on: hence -O2.
    set(trapezoid_report_fortify_level "")
    foreach(level IN ITEMS 3 2)
        set(CMAKE_REQUIRED_FLAGS "${werror} -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}")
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
        # A static build links with -static-pie, which the driver's -pie
        # would turn back into a dynamic link.
        if(TRAPEZOID_REPORT_LINKAGE STREQUAL "static")
            set(CMAKE_CXX_LINK_OPTIONS_PIE -static-pie)
        endif()
        check_pie_supported(LANGUAGES CXX)
        if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED AND NOT APPLE)
            list(APPEND trapezoid_report_lacks pie)
        endif()
        if(NOT APPLE)
            # A non-executable stack, and a GOT read-only once bound; Apple's ld64 knows none of these.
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

# Control-flow marking is in force only if every object linked into the
# program carries it: where one does not, as the start files of some C
# libraries do not, the linker drops the program's note without a word. So
# a small program is linked as the real one is, and its note read back.
set(cfi_note "")
if(-fcf-protection=full IN_LIST hardening_compile)
    set(cfi_note "x86 feature: IBT, SHSTK")
elseif(-mbranch-protection=standard IN_LIST hardening_compile)
    set(cfi_note "AArch64 feature: BTI, PAC")
endif()
if(cfi_note AND NOT DEFINED trapezoid_report_cfi_kept)
    set(probe_dir ${PROJECT_BINARY_DIR}/CMakeFiles/trapezoid_report_cfi)
    file(WRITE ${probe_dir}/main.cpp "int main() { return 0; }\n")
    try_compile(trapezoid_report_cfi_probe ${probe_dir}/build ${probe_dir}/main.cpp
        COMPILE_DEFINITIONS ${compile_flags} ${hardening_compile} ${CMAKE_CXX_COMPILE_OPTIONS_PIE}
        LINK_OPTIONS ${link_flags} ${hardening_link} ${CMAKE_CXX_LINK_OPTIONS_PIE}
        COPY_FILE ${probe_dir}/main.out)
    set(notes "")
    if(trapezoid_report_cfi_probe AND CMAKE_READELF)
        execute_process(COMMAND ${CMAKE_READELF} -nW ${probe_dir}/main.out OUTPUT_VARIABLE notes ERROR_QUIET)
    endif()
    # Cached as trapezoid_report_cfi_kept alone.
    unset(trapezoid_report_cfi_probe CACHE)
    set(kept OFF)
    if(notes MATCHES "${cfi_note}")
        set(kept ON)
    endif()
    set(trapezoid_report_cfi_kept ${kept} CACHE INTERNAL
        "Does a linked program keep its control-flow marking?")
endif()
if(cfi_note AND NOT trapezoid_report_cfi_kept)
    list(APPEND trapezoid_report_lacks control-flow-marking)
endif()

# What the C library lacks at run time, as a static build's toolchain file names it.
list(APPEND trapezoid_report_lacks ${TRAPEZOID_REPORT_C_LIBRARY_LACKS})

if(trapezoid_report_lacks)
    list(JOIN trapezoid_report_lacks ", " lacks)
    message(STATUS "trapezoid_report: built without what this toolchain cannot give (README.md, Platforms): ${lacks}")
endif()

# Warnings for every build; hardening for optimised ones.
target_compile_options(trapezoid_report PRIVATE ${compile_flags}
    "$<${trapezoid_report_optimised}:${hardening_compile}>")
if(NOT WIN32 AND CMAKE_CXX_LINK_PIE_SUPPORTED)
    set_target_properties(trapezoid_report PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
target_link_options(trapezoid_report PRIVATE ${link_flags}
    "$<${trapezoid_report_optimised}:${hardening_link}>")
if(map_link)
    target_link_options(trapezoid_report PRIVATE "LINKER:-Map=$<TARGET_FILE:trapezoid_report>.map")
endif()
if(TRAPEZOID_REPORT_SANITIZERS)
    set(sanitize -fsanitize=${TRAPEZOID_REPORT_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(trapezoid_report PRIVATE ${sanitize})
    target_link_options(trapezoid_report PRIVATE ${sanitize})
endif()
