#!/bin/bash
# Draws the README's figure of the method from the program's own report:
#
#   doc/trapezoid-rule.sh trapezoid-rule.svg build/release/trapezoid_report
#
# The program prints its samples to two decimals only, so the figure takes
# the exact ones from tests/exact.bc, which the tests also read, and is
# drawn only if they round to every number that the program printed: the
# 65 samples, the interior sum S, and T and E to the last printed digit.
# gnuplot draws, and computes nothing.
# Usage: doc/trapezoid-rule.sh OUTPUT.svg PROGRAM [LAUNCHER-ARGS...]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 OUTPUT.svg PROGRAM [ARGS...]" >&2
    exit 2
fi
output=$1
shift
script_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# bc and gnuplot read and write numbers with ".", whatever the user's locale;
# gnuplot reads its script as UTF-8.
export LC_ALL=C

"$@" </dev/null >"$work/report"
# One printed number a line: 65 samples, S, T, E.
{ tr -d '\r' <"$work/report" | tr ' ' '\n'; echo; } >"$work/printed"

# tests/exact.bc's samples y[i], s, t, e, share(i) and rounded(x, d), x >= 0
# rounded to d decimals in printf's fixed-point form; and full(x): x to 20
# decimals, for gnuplot.
BC_LINE_LENGTH=0 bc -l "$script_dir/../tests/exact.bc" >"$work/computed" <<'BC'
define full(x) {
    auto s
    s = scale; scale = 20
    if (x >= 0 && x < 1) print "0"
    if (x < 0 && x > -1) print "-0"
    if (x < 0 && x > -1) x = -x
    print x / 1
    scale = s
    return 0
}
/* The rounded numbers, as the program prints them. */
for (i = 0; i <= n; i++) { z = rounded(y[i], 2); print "\n" }
z = rounded(s, 2); print "\n"; z = rounded(t, 10); print "\n"; z = rounded(e, 10); print "\n"
/* The samples: i, x_i, y_i. */
print "#samples\n"
for (i = 0; i <= n; i++) { print i, " "; z = full(i * h); print " "; z = full(y[i]); print "\n" }
/* The curve, four points a strip. */
print "#curve\n"
for (j = 0; j <= 256; j++) { z = full(j / 256); print " "; z = full(e(-j / 256)); print "\n" }
/* Each strip's share of T - E, and the error term's leading part,
   h^3/12 f''(x) = h^3/12 e^(-x) at the strip's middle. Both in units of
   1e-7. */
print "#shares\n"
for (i = 0; i < n; i++) {
    a = share(i)
    u = u + a
    print i, " "; z = full((i + 0.5) * h); print " "; z = full(a * 10^7); print " "
    z = full(h^3 / 12 * e(-(i + 0.5) * h) * 10^7); print "\n"
}
/* The chord's height above the curve on the first four strips, in units
   of 1e-6, sixteen points a strip. */
print "#bulge\n"
for (i = 0; i <= 3; i++) {
    for (j = 0; j <= 16; j++) {
        x = (i + j / 16) * h
        c = y[i] + (y[i + 1] - y[i]) * j / 16
        z = full(x); print " "; z = full((c - e(-x)) * 10^6); print "\n"
    }
    print "\n"
}
/* The sum of the shares, which is T - E, in units of 1e-5. */
print "#sum\n"
z = full(u * 10^5); print "\n"
BC

status=0
head -n 68 "$work/computed" | paste -d ' ' "$work/printed" - >"$work/pairs"
lines=$(wc -l <"$work/printed")
if [ "$lines" -ne 68 ]; then
    echo "$0: the program printed $lines numbers, not 68" >&2
    exit 1
fi
n=0
while read -r printed computed; do
    case $n in 65) name=S ;; 66) name=T ;; 67) name=E ;; *) name=y_$n ;; esac
    if [ "$printed" != "$computed" ]; then
        echo "$0: the program printed $printed for $name, which is $computed" >&2
        status=1
    fi
    n=$((n + 1))
done <"$work/pairs"
[ "$status" = 0 ] || exit 1

section() { # section NAME: the lines of one section of the computed data
    awk -v name="#$1" '/^#/ { inside = ($0 == name); next } inside' "$work/computed"
}
for name in samples curve shares bulge; do section "$name" >"$work/$name.dat"; done
{
    printf 'T = "%s"\nE = "%s"\n' "$(sed -n 67p "$work/printed")" "$(sed -n 68p "$work/printed")"
    # T - E to six significant digits.
    printf 'sum = "%.5f"\n' "$(section sum)"
} >"$work/values.gp"
(cd "$work" && LC_ALL=C.UTF-8 gnuplot values.gp "$script_dir/trapezoid-rule.gp") >"$work/figure.svg"
mv "$work/figure.svg" "$output"
