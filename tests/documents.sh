# The documents show what the program prints: the README's first ```text
# block under "## Output", and the manual's literal display under EXAMPLES,
# each with its lines joined by line ends and none after the last, exactly
# as the report ends. Every other number of the report's precision (two or
# ten decimals) in README.md, the manual and the .deb's description is one
# that the program prints, or T - E, unless it is a version that follows
# the name of a tool. mandoc's linter finds nothing in the manual, and the
# page as mandoc renders it names every reason of tests/expected/.
. "$(dirname "$0")/lib.sh"

readme=${TRAPEZOID_REPORT_README:?}
manual=${TRAPEZOID_REPORT_MANUAL:?}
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

# The numbers the program prints, and T - E.
require bc
tr -d '\r' <"$work/stdout" | tr ' ' '\n' >"$work/printed"
echo >>"$work/printed"
T=$(sed -n 67p "$work/printed")
E=$(sed -n 68p "$work/printed")
echo "0$(echo "$T - $E" | bc)" >>"$work/printed"
awk '/^ *set\(CPACK_DEBIAN_PACKAGE_DESCRIPTION/ { inside = 1; next }
     inside && /^[^ ]*"\)$/ { print; exit }
     inside { print }' "${TRAPEZOID_REPORT_SOURCE_DIR:?}/cmake/install.cmake" >"$work/description"
[ -s "$work/description" ] || fail "no .deb description found in cmake/install.cmake"
versioned='(CMake|glibc|GCC|Clang|Wine|qemu|valgrind|Linux|Debian|Ubuntu|binutils|PowerShell|lintian) +'
for document in "$readme" "$manual" "$work/description"; do
    name=$(basename "$document")
    [ "$name" = description ] && name="the .deb's description"
    bad=$(grep -oE "(^|[^0-9.])[0-9]+\.([0-9]{2}|[0-9]{10})([^0-9.]|\.([^0-9]|$)|$)" "$document" |
        grep -oE '[0-9]+\.[0-9]+' | sort -u | while read -r number; do
            grep -qxF "$number" "$work/printed" && continue
            grep -qE "$versioned$number([^0-9]|$)" "$document" && continue
            echo "$number"
        done | tr '\n' ' ')
    if [ -z "$bad" ]; then
        pass "every number of the report's precision in $name is printed, or T - E"
    else
        fail "$name holds numbers of the report's precision that the program does not print: $bad"
    fi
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

# The rendered page, its overstrikes removed and its lines joined.
mandoc -Tascii "$manual" | sed 's/.\x08//g' | tr -s ' \n' '  ' >"$work/rendered"
for file in "$expected_dir"/write-error-*.txt; do
    reason=$(sed 's/^trapezoid_report: write error: //' "$file")
    if grep -qF "\"$reason\"" "$work/rendered"; then
        pass "the rendered manual names \"$reason\""
    else
        fail "the rendered manual does not name \"$reason\" ($(basename "$file"))"
    fi
done
finish
