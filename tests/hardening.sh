# An optimised build is hardened. On Linux: a position-independent
# executable, full RELRO (a read-only GOT, bound at start-up), a stack that
# is not executable, and a main that keeps a stack canary and calls
# _FORTIFY_SOURCE's checked printf. On Windows: ASLR (with high entropy) and
# DEP. Debug builds go without, and skip. The configuration comes from
# CTest, so multi-config generators (ctest -C Release) are checked too.
. "$(dirname "$0")/lib.sh"

case ${TRAPEZOID_BUILD_TYPE:-} in
Release | RelWithDebInfo | MinSizeRel) ;;
*) skip "only optimised builds are hardened; this is a '${TRAPEZOID_BUILD_TYPE:-}' build" ;;
esac

# feature NAME PATTERN [FILE]: the dump (or FILE) matches PATTERN.
feature() {
    if grep -Eq "$2" "${3:-$work/dump}"; then pass "$1"; else fail "$1"; fi
}

case $(binary_format) in
pe)
    objdump=${TRAPEZOID_OBJDUMP:-x86_64-w64-mingw32-objdump}
    require "$objdump"
    "$objdump" -p "$binary" >"$work/dump"
    feature "ASLR (DYNAMIC_BASE)" '^[[:space:]]+DYNAMIC_BASE$'
    feature "64-bit ASLR (HIGH_ENTROPY_VA)" '^[[:space:]]+HIGH_ENTROPY_VA$'
    feature "DEP (NX_COMPAT)" '^[[:space:]]+NX_COMPAT$'
    ;;
elf)
    readelf=${TRAPEZOID_READELF:-readelf}
    objdump=${TRAPEZOID_OBJDUMP:-objdump}
    require "$readelf" "$objdump"
    "$readelf" -hldW "$binary" >"$work/dump"
    feature "position-independent executable" '\(FLAGS_1\).* PIE'
    feature "RELRO" '^ +GNU_RELRO '
    feature "bound at start-up (BIND_NOW)" '\(FLAGS\) +BIND_NOW'
    feature "stack not executable" '^ +GNU_STACK +(0x[0-9a-f]+ +){5}RW '
    # In a dynamic binary the stack protector and the checked printf are
    # imported symbols, called from the program's own code only. In a
    # static one the C library's code calls them too, so look at main's
    # code itself (GNU objdump, or llvm-objdump, which names the option
    # differently).
    if grep -q '^ *INTERP ' "$work/dump"; then
        "$readelf" -W --dyn-syms "$binary" >"$work/main"
    else
        "$objdump" -d --disassemble=main "$binary" >"$work/main" 2>/dev/null ||
            "$objdump" -d --disassemble-symbols=main "$binary" >"$work/main"
    fi
    feature "main keeps a stack canary" '[< ]__stack_chk_fail(_local)?(@|>|$)' "$work/main"
    # glibc's checked printf needs GCC's __builtin_va_arg_pack; under Clang
    # _FORTIFY_SOURCE has no call in this program to check.
    if [ "${TRAPEZOID_CXX_COMPILER_ID:-}" = GNU ]; then
        feature "main calls the checked printf (_FORTIFY_SOURCE)" '[< ]_*printf_chk(@|>|$)' "$work/main"
    else
        echo "skip _FORTIFY_SOURCE: glibc checks printf only when built by GCC"
    fi
    ;;
*)
    skip "$binary is neither a Windows nor an ELF executable"
    ;;
esac
finish
