# The documents show what the program prints: the README's first ```text
# block under "## Output", and the manual's literal display under EXAMPLES,
# each with its lines joined by line ends and none after the last, exactly
# as the report ends. mandoc's linter finds nothing in the manual.
. "$(dirname "$0")/lib.sh"

readme=${TRAPEZOID_README:?}
manual=${TRAPEZOID_MANUAL:?}
awk '/^## Output/ { section = 1 }
     section && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" | head -c -1 >"$work/README"
awk '/^\.Sh / { section = ($2 == "EXAMPLES") }
     section && /^\.Bd -literal/ { inside = 1; next }
     inside && /^\.Ed$/ { exit }
     inside { print }' "$manual" | head -c -1 >"$work/manual"

run
for document in README manual; do
    if [ ! -s "$work/$document" ]; then
        fail "no example of the output found in the $document"
        continue
    fi
    check "the $document shows what the program prints" 0 "$(expected "$work/$document")" /dev/null
done

require mandoc
# mandoc also reports the pages that SEE ALSO names but this machine lacks
# ("referenced manual not found", "mandoc.db lacks"): facts about the
# machine, not the manual.
mandoc -Tlint "$manual" 2>&1 |
    grep -v -e 'referenced manual not found' -e 'mandoc\.db lacks' >"$work/lint"
if [ -s "$work/lint" ]; then
    fail "mandoc -Tlint finds:"
    sed 's/^/    /' "$work/lint"
else
    pass "mandoc -Tlint finds nothing in the manual"
fi
finish
