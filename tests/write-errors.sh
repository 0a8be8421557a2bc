# A report that cannot be written ends in status 1 and one line on stderr,
# never in success: a full device, a closed standard output, a pipe whose
# reader has gone. On Unix the last raises SIGPIPE, which kills the program
# as it kills any other (status 128 + 13) unless the signal is ignored.
# Windows has no SIGPIPE: the write fails, and its C runtime names the
# failure "Invalid argument" (it maps ERROR_NO_DATA, "the pipe is being
# closed", to EINVAL).
. "$(dirname "$0")/lib.sh"

[ -c /dev/full ] && [ -w /dev/full ] ||
    missing "a writable /dev/full" "make it: mknod -m 666 /dev/full c 1 7"

: >"$work/stdout"
"${program[@]}" >/dev/full 2>"$work/stderr"
status=$?
check "stdout is /dev/full" 1 /dev/null "$(expected write-error-full.txt)"

"${program[@]}" >&- 2>"$work/stderr"
status=$?
check "stdout closed" 1 /dev/null "$(expected write-error-closed.txt)"

# to_broken_pipe COMMAND...: runs COMMAND with stdout a pipe whose reader
# has gone. Opening a FIFO for both reading and writing never blocks; once
# that descriptor is closed, the write end alone is left.
to_broken_pipe() {
    local reader writer
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    exec {reader}<>"$work/fifo"
    exec {writer}>"$work/fifo"
    exec {reader}<&-
    "$@" >&"$writer" 2>"$work/stderr"
    status=$?
    exec {writer}>&-
}

if [ "$(binary_format)" = pe ]; then
    pipe_error=write-error-pipe-windows.txt
else
    pipe_error=write-error-pipe.txt
fi
to_broken_pipe bash -c 'trap "" PIPE; exec "$@"' - "${program[@]}"
check "stdout a pipe with no reader, SIGPIPE ignored" 1 /dev/null "$(expected $pipe_error)"

to_broken_pipe env --default-signal=PIPE "${program[@]}"
if [ "$(binary_format)" = pe ]; then
    check "stdout a pipe with no reader (Windows: no SIGPIPE)" 1 /dev/null "$(expected $pipe_error)"
else
    check "stdout a pipe with no reader: killed by SIGPIPE" 141 /dev/null /dev/null
fi
finish
