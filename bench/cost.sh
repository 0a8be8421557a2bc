#!/bin/bash
# What a user waits for, for the program that ships in the x86_64 .tar.gz
# (build/linux-x86_64's, the default, or the one unpacked from it):
#  - its instructions in one whole run, counted by valgrind's callgrind (a
#    count, not a time: the same on a busy machine), beside those of an
#    empty dynamically linked C program; the ratio is CI's gate;
#  - the time of its whole process, run many times from a shell loop on
#    one core, beside an empty static program of the same toolchain (built
#    by CMake with its toolchain file) and the empty dynamically linked C
#    program: rounds of the three interleaved, the median of each, and
#    their ratios against the targets;
#  - the peak memory of each.
# It prints those figures, and its verdicts on standard error.
# bench/figures.txt keeps them as measured with the toolchain that its
# first line names, and the README quotes them. Where this is that
# toolchain, the instruction count must still be within 2 % of the kept one. Fails if the instruction ratio is over its gate, if the count
# has moved, or if the program needs a C++ runtime.
#
# Every program runs in one fixed environment: no variable but PATH, the
# root as working directory, and paths of one fixed length. A C library's
# start-up may read every environment variable, so a count made in the
# caller's environment would move with it.
#
# Usage: bench/cost.sh [PROGRAM]   (bench/cost.sh >bench/figures.txt
# keeps a new measurement)
set -euo pipefail
gate=1.35 static_target=1.5 dynamic_target=0.5 runs=2000 rounds=5
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-build/linux-x86_64/trapezoid_report}
figures=$source_dir/bench/figures.txt

if [ ! -x "$program" ]; then
    echo "no $program: build it first (cmake --workflow --preset linux-x86_64)" >&2
    exit 2
fi
for tool in valgrind readelf /usr/bin/time taskset cmake ninja gcc; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (Debian: apt-get install valgrind binutils time util-linux cmake ninja-build g++)" >&2
        exit 2
    }
done

# mktemp's names have a fixed length, so every run sees paths as long.
work=$(mktemp -d /tmp/trapezoid-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/trapezoid_report"
echo 'int main(void) { return 0; }' >"$work/empty.c"
gcc -O2 "$work/empty.c" -o "$work/empty_dynamic"
mkdir "$work/static"
cp "$work/empty.c" "$work/static/empty.cpp"
printf '%s\n' 'cmake_minimum_required(VERSION 3.18)' 'project(empty CXX)' 'add_executable(empty empty.cpp)' \
    >"$work/static/CMakeLists.txt"
{ cmake -S "$work/static" -B "$work/static/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/x86_64-linux-musl.cmake" &&
    cmake --build "$work/static/build"; } >"$work/static.log" 2>&1 || { cat "$work/static.log" >&2; exit 2; }
cp "$work/static/build/empty" "$work/empty_static"

fixed=(env -i PATH=/usr/bin:/bin)
instructions() {
    (cd / && "${fixed[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
        2>&1 >/dev/null) | sed -n 's/.*Collected : \([0-9]*\)$/\1/p'
}
peak_kib() {
    (cd / && "${fixed[@]}" /usr/bin/time -f %M "$1" 2>&1 >/dev/null)
}
# seconds PROGRAM: the time of $runs runs of PROGRAM from a loop of the
# POSIX shell (dash, on Debian, whose fork costs less than bash's), on one
# core: the first of those that the caller allows it.
core=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
seconds() {
    (cd / && "${fixed[@]}" taskset -c "$core" sh -c '
        start=$(date +%s%N) i=0
        while [ "$i" -lt "$2" ]; do "$1" >/dev/null; i=$((i + 1)); done
        echo $((($(date +%s%N) - start) / 1000000))' - "$1" "$runs")
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] / 1000 }'; }

program_count=$(instructions "$work/trapezoid_report")
empty_count=$(instructions "$work/empty_dynamic")
ratio=$(awk -v p="$program_count" -v e="$empty_count" 'BEGIN { printf "%.2f", p / e }')
names=(trapezoid_report empty_static empty_dynamic)
for ((round = 0; round < rounds; round++)); do
    # Each round starts with another program, so that none always runs first.
    for ((k = 0; k < 3; k++)); do
        name=${names[(round + k) % 3]}
        seconds "$work/$name" >>"$work/$name.ms"
    done
done
for name in "${names[@]}"; do
    declare "time_$name=$(median <"$work/$name.ms")"
done
to_static=$(awk -v p="$time_trapezoid_report" -v e="$time_empty_static" 'BEGIN { printf "%.2f", p / e }')
to_dynamic=$(awk -v p="$time_trapezoid_report" -v e="$time_empty_dynamic" 'BEGIN { printf "%.2f", p / e }')
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
if [ -z "$libraries" ]; then
    c_library="musl $(dpkg-query -W -f '${Version}' "musl-dev:$(dpkg --print-architecture)" 2>/dev/null || echo unknown)"
else
    c_library="glibc $(ldd --version 2>&1 | sed -n '1s/.* \([0-9.]*\)$/\1/p')"
fi
debian=$(. /etc/os-release && echo "Debian ${VERSION_ID:-${VERSION_CODENAME:-unknown}}")
toolchain="GCC $(gcc -dumpfullversion), $c_library, $(uname -m), $debian"

cat >"$work/figures" <<FIGURES
toolchain: $toolchain
instructions: trapezoid_report $program_count, empty dynamic C program $empty_count: ratio $ratio (gate $gate)
seconds for $runs runs, median of $rounds rounds: trapezoid_report $time_trapezoid_report, empty static program $time_empty_static, empty dynamic C program $time_empty_dynamic
time ratios: $to_static to the empty static program (target $static_target), $to_dynamic to the empty dynamic C program (target $dynamic_target)
peak memory in KiB: trapezoid_report $(peak_kib "$work/trapezoid_report"), empty static program $(peak_kib "$work/empty_static"), empty dynamic C program $(peak_kib "$work/empty_dynamic")
shared libraries: ${libraries:-none}
FIGURES
cat "$work/figures"

status=0
# The kept figures hold for their toolchain: the instruction count within 2 %.
if [ "$(sed -n 's/^toolchain: //p' "$figures")" = "$toolchain" ]; then
    kept=$(sed -n 's/^instructions: trapezoid_report \([0-9]*\),.*/\1/p' "$figures")
    if awk -v c="$program_count" -v k="${kept:-0}" 'BEGIN { d = (c - k) / k; exit !(d <= 0.02 && d >= -0.02) }'; then
        echo "bench/figures.txt's count holds: $kept, measured $program_count" >&2
    else
        echo "FAIL: bench/figures.txt counts ${kept:-nothing} instructions for this toolchain; measured $program_count" >&2
        status=1
    fi
else
    echo "bench/figures.txt is of another toolchain ($(sed -n 's/^toolchain: //p' "$figures")): not compared" >&2
fi
awk -v s="$to_static" -v t="$static_target" -v d="$to_dynamic" -v u="$dynamic_target" 'BEGIN {
    print (s <= t ? "target met" : "target missed") ": " s " times the empty static program, at most " t
    print (d <= u ? "target met" : "target missed") ": " d " times the empty dynamic C program, at most " u }' >&2
if [[ $libraries =~ lib(stdc\+\+|c\+\+|gcc_s) ]]; then
    echo "FAIL: the program needs a C++ runtime library (${BASH_REMATCH[0]})" >&2
    status=1
fi
if awk -v r="$ratio" -v l="$gate" 'BEGIN { exit !(r > l) }'; then
    echo "FAIL: the instruction ratio $ratio is over the gate $gate" >&2
    status=1
fi
exit $status
