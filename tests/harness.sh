# The tests test themselves: the shared helpers, one case at a time, and
# two of the scripts, run on stand-ins for the program, must fail where the
# program is wrong, and every script of tests/ must be registered with
# CTest by its own name. This script ends with its own verdict, not with
# the finish that it tests.
. "$(dirname "$0")/lib.sh"

tests_dir=$(cd "$(dirname "$0")" && pwd)
expected_report=$expected_dir/report.txt

# verdict_of CASE WANT COMMAND...: COMMAND exits with status WANT.
verdict_of() {
    local name=$1 want=$2
    shift 2
    "$@" >"$work/inner" 2>&1
    local got=$?
    if [ "$got" = "$want" ]; then
        pass "$name"
    else
        fail "$name: status $got, expected $want"
        sed 's/^/    /' "$work/inner" | head -n 20
    fi
}

# helper_case CASE WANT LINES...: a script that sources lib.sh and runs
# LINES, with `true` as its program, exits with status WANT.
helper_case() {
    local name=$1 want=$2
    shift 2
    { printf '. "%s/lib.sh"\n' "$tests_dir"; printf '%s\n' "$@"; } >"$work/case.sh"
    verdict_of "$name" "$want" env -u CI bash "$work/case.sh" true
}
helper_case "finish passes a test with no failed case" 0 'pass one' 'finish'
helper_case "finish fails a test with one failed case" 1 'pass one' 'fail two' 'pass three' 'finish'
# check compares the status and each stream on its own.
report=$expected_report
helper_case "check passes the same status, stdout and stderr" 0 \
    "cp '$report' \"\$work/stdout\"; : >\"\$work/stderr\"; status=0" "check same 0 '$report' /dev/null" finish
helper_case "check fails another status alone" 1 \
    "cp '$report' \"\$work/stdout\"; : >\"\$work/stderr\"; status=1" "check status 0 '$report' /dev/null" finish
helper_case "check fails another stdout alone" 1 \
    ": >\"\$work/stdout\"; : >\"\$work/stderr\"; status=0" "check stdout 0 '$report' /dev/null" finish
helper_case "check fails another stderr alone" 1 \
    "cp '$report' \"\$work/stdout\"; echo x >\"\$work/stderr\"; status=0" "check stderr 0 '$report' /dev/null" finish
# check_entries fails an archive for each fault of its entries alone.
mkdir -p "$work/tree/top/bin"
cp "$report" "$work/tree/top/README"
cp "$report" "$work/tree/top/bin/trapezoid_report"
chmod 755 "$work/tree/top" "$work/tree/top/bin" "$work/tree/top/bin/trapezoid_report"
chmod 644 "$work/tree/top/README"
epoch=1000000000
entries() { # entries NAME TAR-ARGS...: a .tar.gz of the tree, in name order
    local name=$1
    shift
    tar --format=gnu --sort=name --owner=0 --group=0 --numeric-owner --mtime=@$epoch "$@" \
        -C "$work/tree" -czf "$work/$name.tar.gz" top
}
entries good
entries dated --mtime=@$((epoch + 60))
entries owned --owner=1000
chmod 664 "$work/tree/top/README" && entries mode && chmod 644 "$work/tree/top/README"
for archive in good dated owned mode; do
    want=1
    [ $archive = good ] && want=0
    helper_case "check_entries on an archive: $archive" $want \
        "SOURCE_DATE_EPOCH=$epoch check_entries '$work/$archive.tar.gz'" finish
done
# A test that has failed a case and then finds a tool missing has failed.
helper_case "a failed case is not skipped for a missing tool after it" 1 \
    'fail "a case"' 'require no-such-tool-anywhere' 'exit 0'

# Stand-ins: one prints the report with a digit changed; one is the
# program, but exits 0 on a full device, so that every other case of
# write-errors passes and only that one can fail.
sed 's/39\.77/39.78/' "$expected_report" >"$work/wrong-report"
printf '#!/bin/sh\ncat "%s"\n' "$work/wrong-report" >"$work/wrong-digit"
printf '#!/bin/sh\n[ "$(readlink /proc/$$/fd/1)" != /dev/full ] || exec "$@" >/dev/null\nexec "$@"\n' \
    >"$work/ignores-full"
chmod +x "$work/wrong-digit" "$work/ignores-full"

verdict_of "report fails a program that prints a wrong digit" 1 \
    env CI=true bash "$tests_dir/report.sh" "$work/wrong-digit"
verdict_of "write-errors fails a program that exits 0 on a full device, and only there" 1 \
    env CI=true bash "$tests_dir/write-errors.sh" "$work/ignores-full" "${program[@]}"
if [ "$(grep -c '^FAIL' "$work/inner")" = 2 ] && grep -q '^FAIL stdout is /dev/full$' "$work/inner"; then
    pass "  ... its one failed case is the full device"
else
    fail "  ... its failed cases: $(grep '^FAIL' "$work/inner" | tr '\n' ' ')"
fi

# A missing tool skips a test (status 77), and fails it (status 1) under CI.
printf '. "%s/lib.sh"\nrequire no-such-tool-anywhere\necho "FAIL went on"\nexit 0\n' \
    "$tests_dir" >"$work/needs-a-tool.sh"
verdict_of "a missing tool skips the test" 77 env -u CI bash "$work/needs-a-tool.sh" true
verdict_of "a missing tool fails the test under CI" 1 env CI=true bash "$work/needs-a-tool.sh" true
# Every tool that a test requires by name has a Debian package for its
# hint.
unknown=$(required_tools | while read -r tool; do
        [ -n "$(debian_package "$tool")" ] || echo "$tool"
    done | tr '\n' ' ')
if [ -z "$unknown" ]; then
    pass "every tool that a test requires by name has its Debian package in the hint"
else
    fail "tools whose hint names no Debian package: $unknown"
fi

# Every script but the library is a CTest test, by its own name or as the
# script of one (deb-hardening runs hardening.sh).
(cd "${TRAPEZOID_REPORT_BUILD_DIR:?}" && ctest -N) | sed -n 's/^ *Test *#[0-9]*: //p' |
    sort -u >"$work/registered"
# deb is registered only where the build makes a .deb.
(cd "$tests_dir" && ls ./*.sh) | sed 's|^\./||; s|\.sh$||' | grep -vx lib |
    { if grep -qx deb-hardening "$work/registered"; then cat; else grep -vx deb; fi; } | sort >"$work/scripts"
unregistered=$(comm -23 "$work/scripts" "$work/registered" | tr '\n' ' ')
if [ -z "$unregistered" ]; then
    pass "every script of tests/ is registered with CTest"
else
    fail "scripts that CTest does not run by their own names: $unregistered"
fi

# The tests labelled once, which only the dev preset runs, are those that
# HACKING.md names as such: the backquoted test names of its paragraph on
# the label (without the fixtures that CTest would add to run them).
(cd "$TRAPEZOID_REPORT_BUILD_DIR" && ctest -N -L '^once$' -FA '.*') | sed -n 's/^ *Test *#[0-9]*: //p' |
    sort >"$work/once"
awk -v RS= '/CTest[[:space:]]+label `once`/' "${TRAPEZOID_REPORT_SOURCE_DIR:?}/HACKING.md" |
    grep -o '`[a-z-]*`' | tr -d '`' | grep -vx -e once -e dev | sort -u >"$work/once-named"
if [ -s "$work/once" ] && cmp -s "$work/once" "$work/once-named"; then
    pass "the tests labelled once are those that HACKING.md names: $(tr '\n' ' ' <"$work/once")"
else
    fail "the tests labelled once, and those that HACKING.md names (< CTest, > HACKING.md):"
    diff "$work/once" "$work/once-named" | sed 's/^/    /'
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
exit 0
