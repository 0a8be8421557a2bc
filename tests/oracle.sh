# Every printed number, recomputed independently in 50-digit arithmetic
# with GNU bc (tests/exact.bc) and rounded to its printed precision,
# matches the program's.
# Each exact value must also lie at least 1e-12 from the nearest rounding
# boundary of its precision, so that any double-precision exp accurate to a
# few units in the last place prints the same digits.
. "$(dirname "$0")/lib.sh"

require bc

run
if [ "$status" -ne 0 ]; then
    echo "FAIL the program exited with status $status"
    exit 1
fi
# One number a line: 65 samples, S, T, E. Line ends may be "\r\n".
{ tr -d '\r' <"$work/stdout" | tr ' ' '\n'; echo; } >"$work/printed"

# For each value x printed with d decimals, bc prints its name; x rounded to
# d decimals, in printf's fixed-point form; and "near" if x lies within 1e-12
# of a rounding boundary of d decimals, else "clear".
BC_LINE_LENGTH=0 bc -l "$(dirname "$0")/exact.bc" >"$work/oracle" <<'BC'
define report(x, d) {
    if (rounded(x, d) < 10^-12) print " near\n" else print " clear\n"
    return 0
}
for (i = 0; i <= n; i++) { print "y_", i, " "; z = report(y[i], 2) }
print "S "; z = report(s, 2)
print "T "; z = report(t, 10)
print "E "; z = report(e, 10)
BC

if [ "$(wc -l <"$work/printed")" -ne 68 ] || [ "$(wc -l <"$work/oracle")" -ne 68 ]; then
    echo "FAIL expected 68 numbers; the program printed $(wc -l <"$work/printed")," \
        "bc computed $(wc -l <"$work/oracle")"
    exit 1
fi
while read -r name exact margin printed; do
    if [ "$printed" != "$exact" ]; then
        fail "$name: printed $printed, exact $exact"
    elif [ "$margin" != clear ]; then
        fail "$name: $exact lies within 1e-12 of a rounding boundary"
    else
        pass "$name = $exact"
    fi
done < <(paste -d ' ' "$work/oracle" "$work/printed")
finish
