# Compiler warnings, hardening, linkage and sanitizers: every build flag of
# the project is set here and nowhere else.
#
# No flag is chosen by guessing the platform: each is probed, and used only
# where the compiler or linker accepts it. The probes run with warnings as
# errors, so that a flag the compiler merely ignores ("argument unused during
# compilation") counts as refused. Where a flag's form differs (MSVC's /W4,
# MinGW's PE linker, Apple's ld64) the branch is on the toolchain, and a
# hardening feature that this toolchain lacks is named at configure time.

option(TRAPEZOID_REPORT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(TRAPEZOID_REPORT_SANITIZERS "" CACHE STRING
    "Sanitizers to build with, as for -fsanitize= (e.g. address,undefined)")

include(CheckCompilerFlag)
include(CheckLinkerFlag)

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(trapezoid_report_strict_probe /WX)
else()
    set(trapezoid_report_strict_probe -Werror)
endif()

# probe(compile|link OUT FLAG...): OUT is the list of the FLAGs that the
# compiler, or the linker (LINKER:... forms too), accepts, one probe each.
function(probe kind out)
    set(accepted "")
    set(CMAKE_REQUIRED_FLAGS ${trapezoid_report_strict_probe})
    set(CMAKE_REQUIRED_QUIET ON)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "trapezoid_report_${kind}${flag}" var)
        if(kind STREQUAL "compile")
            check_compiler_flag(CXX "${flag}" ${var})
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
# flags are all refused is reported as missing.
set(trapezoid_report_missing "")
macro(hardening_feature kind name)
    probe(${kind} feature_flags ${ARGN})
    if(feature_flags)
        list(APPEND hardening_${kind} ${feature_flags})
    else()
        list(APPEND trapezoid_report_missing "${name}")
    endif()
endmacro()

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" trapezoid_report_processor)
set(hardening_compile "")
set(hardening_link "")
set(always_link "")

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    # MSVC and clang-cl. The linker's defaults give ASLR (with high entropy)
    # and DEP; /guard:cf adds control-flow guard.
    probe(compile common_compile /W4 /permissive-)
    set(werror /WX)
    hardening_feature(compile "control-flow guard (/guard:cf)" /guard:cf)
    hardening_feature(link "control-flow guard (/guard:cf)" LINKER:/guard:cf)
else()
    probe(compile common_compile
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wdouble-promotion -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef
        -Wfloat-equal -Wnon-virtual-dtor -Woverloaded-virtual)
    set(werror -Werror)

    # No build path reaches the binary, so that two checkouts in different
    # folders build the same bytes.
    probe(compile prefix_map
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
    list(APPEND common_compile ${prefix_map})

    if(MINGW)
        # A stock Windows has no MinGW runtime DLLs: link them in statically
        # so that the .exe imports only KERNEL32 and the C runtime. No
        # timestamp in the PE header, so that a rebuild is bit for bit.
        probe(link always_link -static LINKER:--no-insert-timestamp)
        hardening_feature(link "ASLR (--dynamicbase)" LINKER:--dynamicbase)
        hardening_feature(link "DEP (--nxcompat)" LINKER:--nxcompat)
        hardening_feature(link "64-bit ASLR (--high-entropy-va)" LINKER:--high-entropy-va)
    else()
        # _FORTIFY_SOURCE works only with the optimiser on; the C library
        # decides what it checks, so there is nothing to probe.
        list(APPEND hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
        hardening_feature(compile "stack protector" -fstack-protector-strong)
        hardening_feature(compile "stack clash protection" -fstack-clash-protection)
        if(trapezoid_report_processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
            hardening_feature(compile "control-flow protection (CET)" -fcf-protection=full)
        elseif(trapezoid_report_processor MATCHES "^(aarch64|arm64)")
            hardening_feature(compile "branch protection (PAC, BTI)" -mbranch-protection=standard)
        endif()
        if(NOT APPLE)
            # ELF: position-independent, a non-executable stack, and a GOT
            # made read-only once bound at start-up. Apple's ld64 knows
            # none of these options; its executables are PIE already.
            hardening_feature(compile "position-independent code" -fPIE)
            hardening_feature(link "position-independent executable" -pie)
            hardening_feature(link "non-executable stack" LINKER:-z,noexecstack)
            hardening_feature(link "RELRO" LINKER:-z,relro)
            hardening_feature(link "BIND_NOW" LINKER:-z,now)
            # --as-needed keeps the C++ runtime, which the program never
            # calls into, out of the libraries loaded at start-up.
            probe(link always_link LINKER:--as-needed)
        endif()
    endif()
endif()

# A static position-independent executable needs no shared library at all,
# so a release for Linux runs on any Linux, whatever its C library. Other
# systems keep their C library shared, as their ABI expects.
set(static_link "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    probe(link static_link -static-pie)
endif()

# Every build is position-independent; optimised ones link as -static-pie
# where they link statically, so -pie is kept apart.
if(-fPIE IN_LIST hardening_compile)
    list(REMOVE_ITEM hardening_compile -fPIE)
    list(APPEND common_compile -fPIE)
endif()
set(pie_link "")
if(-pie IN_LIST hardening_link)
    list(REMOVE_ITEM hardening_link -pie)
    set(pie_link -pie)
endif()

if(trapezoid_report_missing)
    list(JOIN trapezoid_report_missing ", " missing)
    message(STATUS "trapezoid_report: this toolchain lacks: ${missing}")
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT static_link)
    message(WARNING "trapezoid_report: -static-pie is refused (is the static C library "
        "installed?): optimised builds link dynamically, and their tests fail")
endif()

# trapezoid_report_apply_flags(TARGET [DYNAMIC]): warnings for every build;
# hardening for optimised ones, which on Linux also link with -static-pie
# unless DYNAMIC is given or sanitizers are on.
function(trapezoid_report_apply_flags target)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    target_compile_options(${target} PRIVATE ${common_compile}
        $<$<BOOL:${TRAPEZOID_REPORT_WARNINGS_AS_ERRORS}>:${werror}>
        "$<${optimised}:${hardening_compile}>")
    target_link_options(${target} PRIVATE ${always_link})

    set(release_link ${hardening_link} ${pie_link})
    if(pie_link AND static_link AND NOT "DYNAMIC" IN_LIST ARGN AND NOT TRAPEZOID_REPORT_SANITIZERS)
        set(release_link ${hardening_link} ${static_link})
    endif()
    target_link_options(${target} PRIVATE
        "$<${optimised}:${release_link}>" "$<$<NOT:${optimised}>:${pie_link}>")

    if(TRAPEZOID_REPORT_SANITIZERS)
        set(sanitize -fsanitize=${TRAPEZOID_REPORT_SANITIZERS} -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${sanitize})
        target_link_options(${target} PRIVATE ${sanitize})
    endif()
endfunction()
