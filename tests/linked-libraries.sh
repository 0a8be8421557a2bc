# The program loads nothing but the platform's own libraries: on Windows its
# import table names only KERNEL32, the C runtime (msvcrt, or the UCRT where
# the toolchain targets it) and ADVAPI32, whose random numbers seed the
# stack protector's canary; never a MinGW runtime DLL that a stock Windows
# lacks. On Linux an optimised build is a static
# executable, with no interpreter and no library at all, so that it runs
# whatever the C library; other builds need only the C library (and libm),
# never a C++ runtime.
. "$(dirname "$0")/lib.sh"

case $(binary_format) in
pe)
    format="import table"
    objdump=${TRAPEZOID_REPORT_OBJDUMP:-x86_64-w64-mingw32-objdump}
    require "$objdump"
    # objdump shows the link time in the local time zone.
    TZ=UTC0 "$objdump" -p "$binary" >"$work/headers"
    sed -n 's/^[[:space:]]*DLL Name: //p' "$work/headers" >"$work/libraries"
    allowed='^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+|advapi32)\.dll$'
    # No link time in the header, so that a rebuild is the same bytes.
    stamp=$(sed -n 's/^Time\/Date[[:space:]]*//p' "$work/headers")
    if [ "$stamp" = "Thu Jan  1 00:00:00 1970" ]; then
        pass "the PE header holds no link time"
    else
        fail "the PE header holds the link time $stamp"
    fi
    # The linker writes its own version: GNU ld its own (2.x), lld the LLVM
    # version it comes with. Clang builds are linked by lld, as MSYS2's
    # CLANG64 and llvm-mingw link them.
    major=$(sed -n 's/^MajorLinkerVersion[[:space:]]*//p' "$work/headers")
    if [ "${TRAPEZOID_REPORT_CXX_COMPILER_ID:-}" = Clang ]; then
        [ "${major:-0}" -ge 10 ] && linker_ok=yes || linker_ok=no
        linker="lld (linker version $major)"
    else
        [ "$major" = 2 ] && linker_ok=yes || linker_ok=no
        linker="GNU ld (linker version $major)"
    fi
    if [ "$linker_ok" = yes ]; then pass "linked by $linker"; else fail "not linked by $linker"; fi
    ;;
elf)
    format="dynamic section"
    readelf=${TRAPEZOID_REPORT_READELF:-readelf}
    require "$readelf"
    "$readelf" -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' >"$work/libraries"
    "$readelf" -lW "$binary" | grep -q '^ *INTERP ' && interpreter=yes || interpreter=no
    if [ "${TRAPEZOID_REPORT_LINKAGE:-dynamic}" = static ]; then
        if [ "$interpreter" = no ]; then pass "no interpreter"; else fail "an interpreter"; fi
        if [ ! -s "$work/libraries" ]; then
            pass "no library needed"
        else
            fail "libraries needed: $(tr '\n' ' ' <"$work/libraries")"
        fi
        # The oldest kernel it runs on is the C library's, in its ABI tag;
        # the README names it.
        case $("$readelf" -h "$binary" | sed -n 's/^ *Machine: *//p') in
        *X86-64*) processor=x86_64 ;;
        AArch64) processor=aarch64 ;;
        *) processor=unknown ;;
        esac
        kernel=$("$readelf" -n "$binary" | sed -n 's/.*OS: Linux, ABI: \([0-9]*\.[0-9]*\).*/\1/p')
        if grep -q "$processor Linux $kernel or later" "${TRAPEZOID_REPORT_README:?}"; then
            pass "runs on $processor Linux $kernel or later, as the README says"
        else
            fail "the README does not say that it runs on $processor Linux ${kernel:-?} or later"
        fi
        finish
    fi
    # The sanitizer runtimes appear only in the sanitizer build.
    allowed='^(libc|libm|libasan|libubsan)\.so\.[0-9]+$'
    ;;
*)
    skip "$binary is neither a Windows nor an ELF executable"
    ;;
esac

if [ ! -s "$work/libraries" ]; then
    echo "FAIL no libraries read from the $format of $binary"
    exit 1
fi
while read -r library; do
    if [[ ${library,,} =~ $allowed ]]; then
        pass "$library"
    else
        fail "$library: not a system library"
    fi
done <"$work/libraries"
finish
