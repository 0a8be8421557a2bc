# Command-line arguments are ignored.
. "$(dirname "$0")/lib.sh"

run;                                check_report "no arguments"
run --help;                         check_report "--help"
run --version -h /?;                check_report "--version -h /?"
run -;                              check_report "a lone dash"
run '';                             check_report "an empty string"
run $'\xff\xfe' $'\xc0\x80x' $'\x80'; check_report "bytes that are not UTF-8"
# Windows caps a whole command line at 32767 UTF-16 units; stay under it.
mapfile -t many < <(seq 1 3000)
run "${many[@]}";                   check_report "3000 arguments"
finish
