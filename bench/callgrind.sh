#!/bin/bash
# Counts the instructions of one whole run of trapezoid_report with
# valgrind's callgrind (a count, not a time: the same on a busy machine),
# beside those of an empty C program built with the same compiler, and
# prints both, their ratio and the peak memory of each run. Fails if the
# ratio is over the limit or if the program loads a C++ runtime library.
#
# Usage: bench/callgrind.sh [BUILD-DIR]   (default: build/release)
set -euo pipefail
limit=2.10
build=${1:-build/release}
program=$build/trapezoid_report

if [ ! -x "$program" ]; then
    echo "no $program: build it first (cmake --workflow --preset release)" >&2
    exit 2
fi
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
case $cxx in
*clang++*) cc=${cxx/clang++/clang} ;;
*g++*) cc=${cxx/g++/gcc} ;;
*) echo "cannot tell the C compiler that goes with $cxx" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'int main(void) { return 0; }' >"$work/empty.c"
"$cc" -O2 "$work/empty.c" -o "$work/empty"

# Both run in the caller's environment, as a user's run would. The count
# depends on it a little: the C library's start-up scans every variable, in
# both programs alike (some 500 instructions a variable).
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\)$/\1/p'
}
peak_kib() {
    /usr/bin/time -f %M "$1" 2>&1 >/dev/null
}

program_count=$(instructions "$program")
empty_count=$(instructions "$work/empty")
ratio=$(echo "scale=2; $program_count / $empty_count" | bc)
printf '%-20s %12s instructions, peak RSS %6s KiB\n' \
    trapezoid_report "$program_count" "$(peak_kib "$program")" \
    "empty C program" "$empty_count" "$(peak_kib "$work/empty")"
printf 'ratio %s (limit %s); compiler %s; %s environment variables\n' \
    "$ratio" "$limit" "$cxx" "$(env | grep -c =)"

status=0
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$program" | awk '{print $1}' | tr '\n' ' ')
echo "loaded: $loaded"
if [[ $loaded =~ lib(stdc\+\+|c\+\+|gcc_s) ]]; then
    echo "FAIL: the program loads a C++ runtime library (${BASH_REMATCH[0]})"
    status=1
fi
if [ "$(echo "$ratio > $limit" | bc)" = 1 ]; then
    echo "FAIL: ratio $ratio is over the limit $limit"
    status=1
fi
exit $status
