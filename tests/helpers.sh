# The helpers of lib.sh on the input that each exists for. The comparison
# of every case, check, fails a program that differs from what is
# expected in its exit status alone, its stdout alone or its stderr alone
# (even by a byte moved from one stream to the other), by both of its
# means: a FAIL line that names the stream, and a FAIL verdict for the
# case; and it passes a program that differs in nothing. A missing tool
# skips, with status 77, but under CI fails. A licence expression is held
# whole to a copyright file: a licence that it does not grant, or the GPL
# with its exception dropped, is refused.
. "$(dirname "$0")/lib.sh"

printf 'out' >"$work/want-stdout"
printf 'err' >"$work/want-stderr"
# differ CASE COMMAND STREAM-ERE: check, on the stand-in COMMAND, says
# FAIL for STREAM-ERE and FAIL for the case, or (with STREAM-ERE "")
# passes it.
differ() {
    local before=$failures
    program=(bash -c "$2")
    run
    (check "$1" 0 "$work/want-stdout" "$work/want-stderr") >"$work/verdict"
    if [ -z "$3" ]; then
        if [ "$(cat "$work/verdict")" = "ok   $1" ]; then pass "check passes $1"; else fail "check does not pass $1:"; fi
    elif grep -Eq "^FAIL    ($3)" "$work/verdict" && grep -qx "FAIL $1" "$work/verdict"; then
        pass "check fails $1, by its line and by its verdict"
    else
        fail "check does not fail $1 by both means:"
    fi
    [ "$failures" = "$before" ] || sed 's/^/    /' "$work/verdict"
}
differ "a program that writes what is expected" 'printf out; printf err >&2' ""
differ "a program whose exit status differs" 'printf out; printf err >&2; exit 1' "exit status"
differ "a program whose stdout differs" 'printf ouT; printf err >&2' "stdout"
differ "a program whose stderr differs" 'printf out; printf err >&2; printf x >&2' "stderr"
differ "a program that writes a byte of stdout on stderr" 'printf ou; printf terr >&2' "stdout"

# missing_as CI-VALUE STATUS LINE-ERE: missing, with CI so set, exits with
# STATUS and says LINE.
missing_as() {
    (CI=$1 TRAPEZOID_REPORT_SKIPPED='' && missing "no-such-tool" "install it") >"$work/missing" 2>&1
    local got=$?
    if [ "$got" = "$2" ] && grep -Eq "$3" "$work/missing"; then
        pass "a missing tool, CI='$1': status $got"
    else
        fail "a missing tool, CI='$1': status $got, expected $2 and '$3':"
        sed 's/^/    /' "$work/missing"
    fi
}
missing_as "" 77 '^skipped: no-such-tool is missing: install it$'
missing_as true 1 '^FAIL skipped, and under CI no skip passes: no-such-tool is missing'

# A copyright file in Debian's words for libgcc's licence, and one for a
# permissive licence.
printf '%s\n' 'License: GPL-3+' ' either version 3, or (at your option) any later version.' \
    ' You should have received a copy of version 3.1 of the GCC Runtime Library Exception' >"$work/gcc.copyright"
printf '%s\n' 'Files: *' 'License: MIT' ' Permission is hereby granted' >"$work/mit.copyright"
while IFS='|' read -r expression file verdict; do
    if licence_in_copyright "$expression" "$work/$file.copyright"; then got=granted; else got=refused; fi
    if [ "$got" = "$verdict" ]; then
        pass "'$expression' against the $file copyright: $got"
    else
        fail "'$expression' against the $file copyright: $got, not $verdict"
    fi
done <<'CASES'
GPL-3.0-or-later WITH GCC-exception-3.1|gcc|granted
GPL-3.0-or-later|gcc|refused
MIT|mit|granted
MIT AND Unknown-1.0|mit|refused
BSD-2-Clause|mit|refused
CASES
finish
