# The README's figure is what doc/trapezoid-rule.sh draws from this
# program's report: the drawing script recomputes the samples and refuses
# to draw unless they round to every printed number; the figure it draws
# here must then be the committed one. gnuplot's releases write the same
# drawing with other bytes (its version, the order of a few elements), so
# where this gnuplot is not the one that drew the committed figure, the
# coordinates and texts are compared instead of the bytes.
. "$(dirname "$0")/lib.sh"

require bc gnuplot
committed=$source_dir/trapezoid-rule.svg

if ! "$source_dir/doc/trapezoid-rule.sh" "$work/drawn.svg" "${program[@]}" 2>"$work/draw.log"; then
    fail "doc/trapezoid-rule.sh draws no figure from this program's report:"
    sed 's/^/    /' "$work/draw.log"
    finish
fi
pass "the recomputed samples round to the printed ones, and their S, T and E are the printed ones"

maker() { sed -n 's:^<desc>Produced by \(.*\) </desc>$:\1:p' "$1"; }
# The numbers of every coordinate, size and transform, two decimals each,
# in sorted order; and every text, in sorted order.
geometry() {
    grep -oE "(d|points|transform|x|y|width|height)=['\"][^'\"]*['\"]" "$1" |
        grep -oE -- '-?[0-9]+(\.[0-9]+)?' | LC_ALL=C awk '{ printf "%.2f\n", $1 }' | LC_ALL=C sort
}
texts() { grep -v '<desc>' "$1" | grep -oE '>[^<]*[^[:space:]<][^<]*<' | LC_ALL=C sort; }

if [ "$(maker "$committed")" = "$(maker "$work/drawn.svg")" ]; then
    if cmp -s "$committed" "$work/drawn.svg"; then
        pass "trapezoid-rule.svg is what the drawing command makes, byte for byte ($(maker "$committed"))"
    else
        fail "trapezoid-rule.svg is not what doc/trapezoid-rule.sh makes (< committed, > drawn):"
        diff "$committed" "$work/drawn.svg" | head -n 12 | sed 's/^/    /'
    fi
else
    if diff <(geometry "$committed") <(geometry "$work/drawn.svg") >"$work/geometry.diff" &&
        diff <(texts "$committed") <(texts "$work/drawn.svg") >"$work/texts.diff"; then
        pass "trapezoid-rule.svg ($(maker "$committed")) has the coordinates and texts that $(maker "$work/drawn.svg") draws"
    else
        fail "trapezoid-rule.svg ($(maker "$committed")) differs from what $(maker "$work/drawn.svg") draws (< committed, > drawn):"
        cat "$work/geometry.diff" "$work/texts.diff" 2>/dev/null | head -n 12 | sed 's/^/    /'
    fi
fi

# The figure's texts say what the report says: the number of trapezoids
# and shares (one fewer than the samples), T and E as printed, and T - E.
# The README's words on the figure are held to tests/exact.bc by the
# documents test.
run
tr -d '\r' <"$work/stdout" >"$work/report"
N=$(($(head -n 1 "$work/report" | wc -w) - 2))
T=$(sed -n 2p "$work/report") E=$(sed -n 3p "$work/report")
difference=$(echo "scale = 5; ($T - $E) * 10^5 / 1" | bc)
texts "$committed" | tr -d '<>' >"$work/texts"
for text in "The $N trapezoids under the curve y = e" "T = $T, the trapezoids' area" \
    "E = $E, the exact area" "the $N shares, which add up to T − E = $difference × 10"; do
    grep -qxF -- "$text" "$work/texts" && pass "svg: \"$text\"" ||
        fail "svg does not say \"$text\", which the report says"
done

# The drawing script refuses a report whose numbers its own do not match.
sed 's/39\.77/39.78/' "$expected_dir/report.txt" >"$work/wrong-report"
printf '#!/bin/sh\ncat "%s"\n' "$work/wrong-report" >"$work/wrong-digit"
chmod +x "$work/wrong-digit"
if "$source_dir/doc/trapezoid-rule.sh" "$work/refused.svg" "$work/wrong-digit" 2>"$work/refused.log" ||
    [ -e "$work/refused.svg" ] || ! grep -q 'printed 39.78 for S' "$work/refused.log"; then
    fail "doc/trapezoid-rule.sh draws a figure for a report whose S is wrong"
else
    pass "doc/trapezoid-rule.sh refuses a report whose S is wrong: $(cat "$work/refused.log")"
fi

# Drawn twice, the same bytes: nothing of the time, the machine or chance.
if ! TZ=JST-9 "$source_dir/doc/trapezoid-rule.sh" "$work/again.svg" "${program[@]}" 2>/dev/null; then
    fail "doc/trapezoid-rule.sh failed the second time"
elif cmp -s "$work/drawn.svg" "$work/again.svg"; then
    pass "drawn twice, in two time zones, the figure is the same bytes"
else
    fail "drawn twice, the figure differs"
fi
finish
