# The approximation obeys the trapezoidal rule's error law. For f twice
# continuously differentiable on [a, b] with step h,
#     T - E = h^2/12 * (f'(b) - f'(a)) + O(h^4);
# here f'(x) = -e^(-x) and h = 1/64, so T - E = (1 - e^(-1)) / 49152, about
# 1.28605e-5; the O(h^4) term is some 5e-11. The printed T and E must agree
# with it to four significant digits: a relative difference under 5e-4.
# A wrong step, a wrong weight or a sum over the wrong nodes breaks it.
. "$(dirname "$0")/lib.sh"

require bc

run
T=$(tr -d '\r' <"$work/stdout" | sed -n 2p)
E=$(tr -d '\r' <"$work/stdout" | sed -n 3p)
if ! [[ $T =~ ^[0-9]+\.[0-9]{10}$ && $E =~ ^[0-9]+\.[0-9]{10}$ ]]; then
    echo "FAIL lines 2 and 3 are not two numbers with ten decimals: '$T' '$E'"
    exit 1
fi

verdict=$(BC_LINE_LENGTH=0 bc -l "$(dirname "$0")/exact.bc" <<BC
d = $T - $E
p = lead
r = (d - p) / p
if (r < 0) r = -r
scale = 12
if (d < 1) print "0"
print d, " "
if (p < 1) print "0"
print p / 1, " "
if (r < 0.0005) print "agrees\n" else print "differs\n"
BC
)
read -r difference predicted result <<<"$verdict"
if [ "$result" = agrees ]; then
    pass "T - E = $difference, predicted $predicted"
else
    fail "T - E = $difference, but the error law predicts $predicted"
fi
finish
