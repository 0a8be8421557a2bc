# The comparison of every case, lib.sh's check, fails a program that
# differs from what is expected in its exit status alone, its stdout alone
# or its stderr alone (even by a byte moved from one stream to the
# other), by both of its means: a FAIL line that names the stream, and a
# FAIL verdict for the case; and it passes a program that differs in
# nothing.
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
finish
