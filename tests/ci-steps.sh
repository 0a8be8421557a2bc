# The steps of CI's run (.ci/lib.sh), which run at the same time: a step
# that fails while another still runs fails the run, with its name and the
# end of its log, whichever step the run awaits; the other is stopped, and
# no process of either is left. Steps that pass end the run with status 0,
# each step's log, and a line of times a step (seconds, CPU seconds) that
# names the steps it ran beside.
. "$(dirname "$0")/lib.sh"

# run NAME AWAITED STEP...: a run of the STEPs, each "NAME:COMMAND", that
# awaits the AWAITED steps; its output in $work/NAME.out, its status
# printed.
run() {
    local name=$1 awaited=$2 spec
    shift 2
    {
        echo ". '$source_dir/.ci/lib.sh'; steps_init '$work/$name'"
        for spec; do echo "step ${spec%%:*} ${spec#*:}"; done
        echo "await $awaited; echo 'the run goes on'"
    } >"$work/$name.sh"
    timeout 20 bash "$work/$name.sh" >"$work/$name.out" 2>&1
    echo $?
}
printf 'echo started; sleep 300\n' >"$work/long.sh"
status=$(run failing long "long:bash '$work/long.sh'" "broken:eval 'echo its last words; false'")
if [ "$status" = 1 ] && grep -qx 'FAIL step broken failed (status 1): the end of its log is above' "$work/failing.out" &&
    grep -qx 'its last words' "$work/failing.out" && ! grep -q 'the run goes on' "$work/failing.out" &&
    grep -qE '^ +[0-9]+ +[0-9]+  broken: long$' "$work/failing.out" && ! pgrep -f "$work/long.sh" >/dev/null; then
    pass "a step that fails beside another fails the run, named, with its log's end, and stops the other"
else
    fail "a failing step: status $status, not 1, or not named, or its log not shown, or the run went on, or a process is left:"
    sed 's/^/    /' "$work/failing.out"
    pkill -f "$work/long.sh"
fi

# The first step ends once the second has begun, so that each ran beside
# the other.
status=$(run passing "one two" "one:eval 'until [ -e \"$work/began\" ]; do sleep 0.01; done; echo first'" "two:touch \"$work/began\"")
if [ "$status" = 0 ] && grep -qx '    first' "$work/passing.out" && grep -q '^== step two passed in [0-9]* s; its log:$' "$work/passing.out" &&
    grep -qE '^ +[0-9]+ +[0-9]+  one: two$' "$work/passing.out" && grep -qE '^ +[0-9]+ +[0-9]+  two: one$' "$work/passing.out" &&
    grep -q 'the run goes on' "$work/passing.out"; then
    pass "steps that pass: status 0, each log shown, a line of times each"
else
    fail "steps that pass: status $status, not 0, or a log or a line of times missing:"
    sed 's/^/    /' "$work/passing.out"
fi
finish
