# The program loads nothing but the platform's own libraries: on Windows its
# import table names only KERNEL32, the C runtime (msvcrt, or the UCRT where
# the toolchain targets it) and ADVAPI32, whose random numbers seed the
# stack protector's canary; never a MinGW runtime DLL that a stock Windows
# lacks. On Linux the static build (on musl) has no interpreter and needs
# no library at all, so that it runs whatever the C library; every other
# build needs only the C library (and libm, and on aarch64 its loader),
# never a C++ runtime.
. "$(dirname "$0")/lib.sh"

case $(binary_format) in
pe)
    format="import table"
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
    if [ "$(record .compiler.id)" = Clang ]; then
        [ "${major:-0}" -ge 10 ] && linker_ok=yes || linker_ok=no
        linker="lld (linker version $major)"
    else
        [ "$major" = 2 ] && linker_ok=yes || linker_ok=no
        linker="GNU ld (linker version $major)"
    fi
    if [ "$linker_ok" = yes ]; then pass "linked by $linker"; else fail "not linked by $linker"; fi
    # The report is formatted by MinGW-w64's own printf, linked in, so
    # that what Wine runs is what Windows runs: the C runtime's printf,
    # which Wine's msvcrt.dll stands in for, is not imported. The link map
    # shows MinGW-w64's entry point defined by code from its libmingwex:
    # __mingw_vfprintf, or __mingw_printf from MinGW-w64 14 on (GNU ld's
    # map and lld's alike name the member, then each symbol that it
    # defines, alone on its line).
    map=$(record .map)
    own=$([ -f "$map" ] && awk '
        /\.(o|obj)(\)|:\(|$)/ { mingwex = /libmingwex/ }
        NF >= 2 && $NF ~ /^__mingw_(vf)?printf$/ && $(NF - 1) ~ /^(0x)?[0-9a-f]+$/ && mingwex { print $NF; exit }' "$map")
    if ! grep -Eq '^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+printf$' "$work/headers" && [ -n "$own" ]; then
        pass "printf is MinGW-w64's own ($own, from libmingwex), not the C runtime's"
    else
        fail "printf is imported from the C runtime, or the link map ${map:-(none)} shows no __mingw_vfprintf or __mingw_printf from libmingwex"
    fi
    ;;
elf)
    format="dynamic section"
    require "$readelf"
    "$readelf" -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' >"$work/libraries"
    "$readelf" -lW "$binary" | grep -q '^ *INTERP ' && interpreter=yes || interpreter=no
    if [ "$(record .linkage)" = static ]; then
        if [ "$interpreter" = no ]; then pass "no interpreter"; else fail "an interpreter"; fi
        if [ ! -s "$work/libraries" ]; then
            pass "no library needed"
        else
            fail "libraries needed: $(tr '\n' ' ' <"$work/libraries")"
        fi
        finish
    fi
    # The sanitizer runtimes appear only in the sanitizer build; on
    # aarch64 glibc keeps the stack protector's guard in its loader.
    allowed='^((libc|libm|libasan|libubsan)\.so\.[0-9]+|ld-linux-aarch64\.so\.1)$'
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
