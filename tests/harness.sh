# The tests test themselves: the shared helpers and two of the scripts,
# run on stand-ins for the program, must fail where the program is wrong,
# and every script of tests/ must be registered with CTest.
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

# Stand-ins: one prints the report with a digit changed; one prints it and
# exits 0 whatever becomes of it.
sed 's/39\.77/39.78/' "$expected_report" >"$work/wrong-report"
printf '#!/bin/sh\ncat "%s"\n' "$work/wrong-report" >"$work/wrong-digit"
printf '#!/bin/sh\ncat "%s" 2>/dev/null\nexit 0\n' "$expected_report" >"$work/ignores-errors"
chmod +x "$work/wrong-digit" "$work/ignores-errors"

verdict_of "report fails a program that prints a wrong digit" 1 \
    env CI=true bash "$tests_dir/report.sh" "$work/wrong-digit"
verdict_of "write-errors fails a program that exits 0 on a full device" 1 \
    env CI=true bash "$tests_dir/write-errors.sh" "$work/ignores-errors"

# A missing tool skips a test (status 77), and fails it (status 1) under CI.
printf '. "%s/lib.sh"\nrequire no-such-tool-anywhere\necho "FAIL went on"\nexit 0\n' \
    "$tests_dir" >"$work/needs-a-tool.sh"
verdict_of "a missing tool skips the test" 77 env -u CI bash "$work/needs-a-tool.sh" true
verdict_of "a missing tool fails the test under CI" 1 env CI=true bash "$work/needs-a-tool.sh" true
# A test that has failed a case and then finds a tool missing has failed.
printf '. "%s/lib.sh"\nfail "a case"\nrequire no-such-tool-anywhere\nexit 0\n' \
    "$tests_dir" >"$work/fails-then-needs.sh"
verdict_of "a failed case is not skipped for a missing tool after it" 1 \
    env -u CI bash "$work/fails-then-needs.sh" true
# Every tool that a test requires by name has a Debian package for its
# hint.
unknown=$(grep -ho 'require [a-z][-a-z0-9 ]*' "$tests_dir"/*.sh | sed 's/^require //' | tr ' ' '\n' |
    sort -u | grep -vx -e no-such-tool-anywhere -e '' | while read -r tool; do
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
    sed 's/^deb-//' | sort -u >"$work/registered"
(cd "$tests_dir" && ls ./*.sh) | sed 's|^\./||; s|\.sh$||' | grep -vx lib | sort >"$work/scripts"
unregistered=$(comm -23 "$work/scripts" "$work/registered" | tr '\n' ' ')
if [ -z "$unregistered" ]; then
    pass "every script of tests/ is registered with CTest"
else
    fail "scripts that CTest does not run: $unregistered"
fi
finish
