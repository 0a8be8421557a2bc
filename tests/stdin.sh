# Standard input is never read: its state changes nothing, and the program
# does not wait on it.
. "$(dirname "$0")/lib.sh"

run <&-;                             check_report "stdin closed"
run </dev/null;                      check_report "stdin from /dev/null"
seq 1 100000 >"$work/data"
run <"$work/data";                   check_report "stdin from a file of data"
run < <(printf '1 2 3\nquit\n');     check_report "stdin from a pipe holding data"

# A pipe whose writer is this script, which never writes: a read from it
# would block until the timeout (status 124).
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
launch=(timeout 60)
run <&3;                             check_report "stdin an open pipe that never delivers"
exec 3>&-
finish
