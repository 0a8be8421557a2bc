# The README's figure is what doc/trapezoid-rule.sh draws from this
# program's report: the drawing script recomputes the samples and refuses
# to draw unless they round to every printed number; the figure it draws
# here must then be the committed one. gnuplot's releases write the same
# drawing with other bytes (its version, the order of a few elements), so
# where this gnuplot is not the one that drew the committed figure, the
# coordinates and texts are compared instead of the bytes.
. "$(dirname "$0")/lib.sh"

require bc gnuplot
source_dir=${TRAPEZOID_REPORT_SOURCE_DIR:?}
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

# Drawn twice, the same bytes: nothing of the time, the machine or chance.
if ! TZ=JST-9 "$source_dir/doc/trapezoid-rule.sh" "$work/again.svg" "${program[@]}" 2>/dev/null; then
    fail "doc/trapezoid-rule.sh failed the second time"
elif cmp -s "$work/drawn.svg" "$work/again.svg"; then
    pass "drawn twice, in two time zones, the figure is the same bytes"
else
    fail "drawn twice, the figure differs"
fi
finish
