# A report that cannot be written ends in status 1 and one line on stderr,
# never in success: a full device, a closed standard output, a pipe whose
# reader has gone, a write or a close that fails (made to fail by strace's
# fault injection, where the program runs natively or under qemu). On Unix the last raises SIGPIPE, which kills the program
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

# A preloaded library that opens a file as the program starts (faketime's
# opens its shared memory) would take the closed descriptor 1, and the
# program would write there: the case runs without LD_PRELOAD.
env -u LD_PRELOAD "${program[@]}" >&- 2>"$work/stderr"
status=$?
check "stdout closed" 1 /dev/null "$(expected write-error-closed.txt)"

# The reason is the output's own, even where the error path has other
# streams to deal with: here standard input is closed too.
"${program[@]}" <&- >/dev/full 2>"$work/stderr"
status=$?
check "stdout is /dev/full, stdin closed" 1 /dev/null "$(expected write-error-full.txt)"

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

# musl names EIO "I/O error", where glibc says "Input/output error"; the
# static Linux program is musl's.
io_error=write-error-io.txt
if [ "$(binary_format)" = elf ] && [ "$(record .linkage)" = static ]; then
    io_error=write-error-io-musl.txt
fi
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

# Fault injection: strace makes one system call on standard output fail
# with EIO ("Input/output error"), and only that one (-P: calls on that
# file alone). It follows the program through a launcher (qemu, valgrind),
# whose calls on standard output are the program's own; a Windows program
# under Wine makes its calls through wineserver, out of strace's sight.
if [ "$(binary_format)" = pe ]; then
    echo "skip fault injection: strace cannot reach a Windows program's calls under Wine"
    finish
fi
require strace script
# A traced program cannot be traced again, as LeakSanitizer's check at
# exit would do, so a sanitizer build runs these cases without it.
# A failed close: every write went through, and only the close reports
# the failure, as some file systems do.
env ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P "$work/stdout" \
    -e trace=close -e inject=close:error=EIO:when=1 \
    "${program[@]}" >"$work/stdout" 2>"$work/stderr"
status=$?
check "the close of stdout fails" 1 "$(expected report.txt)" "$(expected $io_error)"

# On a terminal, standard output is line-buffered: line 1 is written on its
# own, fails, and the lines after it are written. The failure must still
# count, and keep its reason. script(1) gives the program a terminal, and
# copies what reaches it (line ends as "\r\n") to its own output.
printf '%s\r\n%s' 0.6321334193 0.6321205588 >"$work/terminal-lines"
cat >"$work/on-terminal" <<'SCRIPT'
stderr=$1
shift
exec 2>"$stderr" env ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P "$(readlink /proc/$$/fd/1)" \
    -e trace=write,writev -e inject=write,writev:error=EIO:when=1 "$@"
SCRIPT
SHELL=$BASH script -qec "$(printf '%q ' . "$work/on-terminal" "$work/stderr" "${program[@]}")" \
    /dev/null </dev/null >"$work/stdout"
status=$?
check "stdout a terminal, its first write fails, later ones succeed" 1 \
    "$work/terminal-lines" "$(expected $io_error)"
finish
