# An optimised build is hardened. On Linux: a position-independent
# executable, full RELRO (a read-only GOT, bound at start-up), a stack that
# is not executable, and calls to the stack protector and to the
# _FORTIFY_SOURCE checked printf. On Windows: ASLR (with high entropy) and
# DEP. Debug builds go without, and skip.
. "$(dirname "$0")/lib.sh"

case ${TRAPEZOID_BUILD_TYPE:-} in
Release | RelWithDebInfo | MinSizeRel) ;;
*) skip "only optimised builds are hardened; this is a '${TRAPEZOID_BUILD_TYPE:-}' build" ;;
esac

# feature NAME PATTERN: the dump of the binary matches PATTERN.
feature() {
    if grep -Eq "$2" "$work/dump"; then pass "$1"; else fail "$1"; fi
}

case $(binary_format) in
pe)
    "${TRAPEZOID_OBJDUMP:-x86_64-w64-mingw32-objdump}" -p "$binary" >"$work/dump"
    feature "ASLR (DYNAMIC_BASE)" '^[[:space:]]+DYNAMIC_BASE$'
    feature "64-bit ASLR (HIGH_ENTROPY_VA)" '^[[:space:]]+HIGH_ENTROPY_VA$'
    feature "DEP (NX_COMPAT)" '^[[:space:]]+NX_COMPAT$'
    ;;
elf)
    readelf=${TRAPEZOID_READELF:-readelf}
    "$readelf" -hldW --dyn-syms "$binary" >"$work/dump"
    feature "position-independent executable" '\(FLAGS_1\).* PIE'
    feature "RELRO" '^ +GNU_RELRO '
    feature "bound at start-up (BIND_NOW)" '\(FLAGS\) +BIND_NOW'
    feature "stack not executable" '^ +GNU_STACK +(0x[0-9a-f]+ +){5}RW '
    feature "stack protector" ' __stack_chk_fail'
    # glibc's checked printf needs GCC's __builtin_va_arg_pack; under Clang
    # _FORTIFY_SOURCE has no call in this program to check.
    if [ "${TRAPEZOID_CXX_COMPILER_ID:-}" = GNU ]; then
        feature "_FORTIFY_SOURCE" ' __printf_chk'
    else
        echo "skip _FORTIFY_SOURCE: glibc checks printf only when built by GCC"
    fi
    ;;
*)
    skip "$binary is neither a Windows nor an ELF executable"
    ;;
esac
finish
