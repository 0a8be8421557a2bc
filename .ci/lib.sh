# Sourced by the scripts of .ci/, which set strict mode themselves too. Any
# command that fails ends the script with its status, twice over: by
# errexit, and by this trap, which names it in a FAIL line. Nothing here
# keeps a verdict of its own: a check is a command that fails.
set -Eeuo pipefail
trap 'status=$?; echo "FAIL ${BASH_SOURCE[0]:-$0}:$LINENO: $BASH_COMMAND (status $status)" >&2; exit $status' ERR
export DEBIAN_FRONTEND=noninteractive

# in_archive PACKAGE: apt's archive has PACKAGE, by that very name. (apt
# reads a name with "+" in it as a pattern, hence the list of names.)
in_archive() {
    apt-cache pkgnames "$1" | grep -xF "$1" >/dev/null
}

# Steps: commands that run at the same time, each in a process group of
# its own, with its own log, STEPS/NAME.log. steps_init STEPS first; step
# NAME COMMAND... starts one; await NAME... returns once each NAME has
# passed. A step that fails, whichever it is, fails the run, and every
# other step is stopped (steps_stop, on exit). A step's clones copy git's
# files (git clone --no-hardlinks): a link changes a file's ctime, and
# tar, copying another step's clone into a root, fails on a file that
# changed as it read it.
declare -A step_pid=() step_of=()
step_names=()
steps_init() {
    steps=$1
    mkdir -p "$steps"
    trap steps_stop EXIT
}
step() {
    local name=$1
    shift
    step_names+=("$name")
    date +%s%3N >"$steps/$name.start"
    set -m
    (trap 'date +%s%3N >"$steps/$name.end"; times >"$steps/$name.times"' EXIT; "$@") </dev/null >"$steps/$name.log" 2>&1 &
    set +m
    step_pid[$name]=$! step_of[$!]=$name
}
await() {
    local name pid status pending
    while :; do
        pending=0
        for name; do [ -z "${step_pid[$name]:-}" ] || pending=1; done
        [ "$pending" = 1 ] || return 0
        status=0
        wait -n -p pid "${step_pid[@]}" || status=$?
        name=${step_of[$pid]}
        unset "step_pid[$name]"
        if [ "$status" != 0 ]; then
            tail -n 100 "$steps/$name.log"
            echo "FAIL step $name failed (status $status): the end of its log is above" >&2
            exit 1
        fi
        echo "== step $name passed in $((($(cat "$steps/$name.end") - $(cat "$steps/$name.start")) / 1000)) s; its log:"
        sed 's/^/    /' "$steps/$name.log"
    done
}
# steps_stop: stops every step still running, waits for it, and prints a
# line a step: its seconds, its processes' CPU seconds, and the steps that
# it ran beside.
steps_stop() {
    local name other pid start end beside cpu
    for pid in "${step_pid[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
    for pid in "${step_pid[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ ${#step_names[@]} -gt 0 ] || return 0
    echo "== the steps' seconds, their CPU seconds, and what each ran beside:"
    for name in "${step_names[@]}"; do
        start=$(cat "$steps/$name.start") end=$(cat "$steps/$name.end" 2>/dev/null || date +%s%3N) beside=()
        for other in "${step_names[@]}"; do
            [ "$other" = "$name" ] || [ "$(cat "$steps/$other.start")" -ge "$end" ] ||
                [ "$(cat "$steps/$other.end" 2>/dev/null || date +%s%3N)" -le "$start" ] || beside+=("$other")
        done
        # (times: the step's processes, as XmY.Ys user and system.)
        cpu=$(sed -n '2s/[ms]/ /gp' "$steps/$name.times" 2>/dev/null | awk '{ printf "%d", $1 * 60 + $2 + $3 * 60 + $4 }')
        printf '%6d %6d  %s: %s\n' "$(((end - start) / 1000))" "${cpu:-0}" "$name" "${beside[*]:-alone}"
    done
}
