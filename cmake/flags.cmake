# Compiler warnings, hardening and sanitizers: every build flag of the
# project is set here and nowhere else.

option(TRAPEZOID_REPORT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(TRAPEZOID_REPORT_SANITIZERS "" CACHE STRING
    "Sanitizers to build with, as for -fsanitize= (e.g. address,undefined)")

include(CheckPIESupported)
check_pie_supported()

function(trapezoid_report_apply_flags target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-
            $<$<BOOL:${TRAPEZOID_REPORT_WARNINGS_AS_ERRORS}>:/WX>)
        return()
    endif()

    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wdouble-promotion -Wold-style-cast -Wcast-qual -Wformat=2 -Wundef
        -Wfloat-equal -Wnon-virtual-dtor -Woverloaded-virtual
        $<$<BOOL:${TRAPEZOID_REPORT_WARNINGS_AS_ERRORS}>:-Werror>)

    # Hardening for optimised builds; _FORTIFY_SOURCE works only with the
    # optimiser on, so debug builds go without it.
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    if(WIN32)
        # A stock Windows has no MinGW runtime DLLs: link them in statically
        # so that the .exe imports only KERNEL32 and the C runtime.
        target_link_options(${target} PRIVATE -static
            -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
    else()
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        set(hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3
            -fstack-protector-strong -fstack-clash-protection)
        if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
            list(APPEND hardening -fcf-protection=full)
        endif()
        target_compile_options(${target} PRIVATE "$<${optimised}:${hardening}>")
        # --as-needed keeps the C++ runtime, which the program never calls
        # into, out of the list of libraries loaded at start-up.
        target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,-z,noexecstack
            "$<${optimised}:-Wl,-z,relro;-Wl,-z,now>")
    endif()

    if(TRAPEZOID_REPORT_SANITIZERS)
        set(sanitize -fsanitize=${TRAPEZOID_REPORT_SANITIZERS} -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${sanitize})
        target_link_options(${target} PRIVATE ${sanitize})
    endif()
endfunction()
