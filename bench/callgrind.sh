#!/bin/bash
# Counts the instructions of one whole run of trapezoid_report with
# valgrind's callgrind (a count, not a time: the same on a busy machine),
# beside those of an empty dynamically linked C program, and prints both,
# their ratio, the peak memory of each run and the versions of the tools
# that made them. Fails if the ratio is over the limit or if the program
# needs a C++ runtime library.
#
# Both programs run in one fixed environment: no variable but PATH, the
# root as working directory, and paths of one fixed length. The C library's
# start-up reads every environment variable (some 450 instructions each),
# so a count made in the caller's environment would move with it.
#
# Usage: bench/callgrind.sh [BUILD-DIR]   (default: build/release)
set -euo pipefail
limit=1.35
build=${1:-build/release}
program=$build/trapezoid_report

if [ ! -x "$program" ]; then
    echo "no $program: build it first (cmake --workflow --preset release)" >&2
    exit 2
fi
for tool in valgrind readelf /usr/bin/time; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (Debian: apt-get install valgrind binutils time)" >&2
        exit 2
    }
done
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
case $cxx in
*clang++*) cc=${cxx/clang++/clang} ;;
*g++*) cc=${cxx/g++/gcc} ;;
*c++*) cc=${cxx/c++/cc} ;;
*) echo "cannot tell the C compiler that goes with $cxx" >&2; exit 2 ;;
esac

# mktemp's names have a fixed length, so every run sees paths as long.
work=$(mktemp -d /tmp/trapezoid-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/trapezoid_report"
echo 'int main(void) { return 0; }' >"$work/empty.c"
"$cc" -O2 "$work/empty.c" -o "$work/empty_program"

fixed=(env -i PATH=/usr/bin:/bin)
instructions() {
    (cd / && "${fixed[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        2>&1 >/dev/null) | sed -n 's/.*Collected : \([0-9]*\)$/\1/p'
}
peak_kib() {
    (cd / && "${fixed[@]}" /usr/bin/time -f %M "$1" 2>&1 >/dev/null)
}

program_count=$(instructions "$work/trapezoid_report")
empty_count=$(instructions "$work/empty_program")
ratio=$(awk -v p="$program_count" -v e="$empty_count" 'BEGIN { printf "%.2f", p / e }')
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
printf '%-20s %8s instructions, peak RSS %6s KiB\n' \
    trapezoid_report "$program_count" "$(peak_kib "$work/trapezoid_report")" \
    "empty C program" "$empty_count" "$(peak_kib "$work/empty_program")"
printf 'ratio %s (limit %s)\n' "$ratio" "$limit"
printf 'shared libraries: %s\n' "${libraries:-none}"
printf 'compiler: %s\n' "$("$cxx" --version | head -n 1)"
printf 'C library: %s; %s\n' "$(ldd --version 2>&1 | head -n 1)" "$(valgrind --version)"

status=0
# The README's Cost section quotes these figures for one compiler and C
# library; where this is that toolchain, they must still hold: the count
# within 2 %, the ratio to its two decimals' rounding, the memory within 25 %.
readme=$(dirname "$0")/../README.md
claim=$(sed -n '/^## Cost/,/^## /p' "$readme" | tr '\n' ' ')
glibc=$(ldd --version 2>&1 | sed -n '1s/.* \([0-9.]*\)$/\1/p')
# (Clang has no -dumpfullversion before Clang 16.)
gcc=none
[[ $cxx == *clang* ]] || gcc=$("$cxx" -dumpfullversion | cut -d . -f 1)
if [[ $claim =~ about\ ([0-9,]+)\ instructions,\ some\ ([0-9.]+)\ times.*\ some\ ([0-9]+)\ KiB.*\(GCC\ ([0-9]+),\ glibc\ ([0-9.]+) ]]; then
    quoted_count=${BASH_REMATCH[1]//,/} quoted_ratio=${BASH_REMATCH[2]} quoted_kib=${BASH_REMATCH[3]}
    if [ "${BASH_REMATCH[4]}" = "$gcc" ] && [ "${BASH_REMATCH[5]}" = "$glibc" ] && [[ $cxx != *clang* ]]; then
        kib=$(peak_kib "$work/trapezoid_report")
        if awk -v c="$program_count" -v q="$quoted_count" -v r="$ratio" -v qr="$quoted_ratio" \
            -v k="$kib" -v qk="$quoted_kib" 'BEGIN {
                d = (c - q) / q; if (d < 0) d = -d
                m = (k - qk) / qk; if (m < 0) m = -m
                exit !(d <= 0.02 && (r - qr) ^ 2 <= 0.0025 && m <= 0.25) }'; then
            echo "README.md's figures hold: about $quoted_count instructions, some $quoted_ratio times, some $quoted_kib KiB"
        else
            echo "FAIL: README.md says about $quoted_count instructions, some $quoted_ratio times and some $quoted_kib KiB; measured $program_count, $ratio and $kib KiB"
            status=1
        fi
    else
        echo "README.md's figures are for GCC ${BASH_REMATCH[4]} and glibc ${BASH_REMATCH[5]}, not this build's: not compared"
    fi
else
    echo "FAIL: README.md's Cost section quotes no instruction count, ratio and memory in the form this script reads"
    status=1
fi
if [[ $libraries =~ lib(stdc\+\+|c\+\+|gcc_s) ]]; then
    echo "FAIL: the program needs a C++ runtime library (${BASH_REMATCH[0]})"
    status=1
fi
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
    echo "FAIL: ratio $ratio is over the limit $limit"
    status=1
fi
exit $status
