# The program loads nothing but the platform's own libraries: on Windows its
# import table names only KERNEL32 and the C runtime, never a MinGW runtime
# DLL that a stock Windows lacks; on Linux it needs only the C library (and
# libm), never a C++ runtime.
. "$(dirname "$0")/lib.sh"

case $(binary_format) in
pe)
    format="import table"
    objdump=${TRAPEZOID_OBJDUMP:-x86_64-w64-mingw32-objdump}
    "$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' >"$work/libraries"
    allowed='^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
    ;;
elf)
    format="dynamic section"
    readelf=${TRAPEZOID_READELF:-readelf}
    "$readelf" -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' >"$work/libraries"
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
