# The report, exact to the byte, with nothing on stderr and status 0.
. "$(dirname "$0")/lib.sh"

# The expected file itself is held to the report's known figures, so that it
# cannot be silently regenerated from a broken program.
report=$expected_dir/report.txt
figure() {
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: '$2', expected '$3'"; fi
}
figure "expected report is 356 bytes" "$(wc -c <"$report")" 356
figure "line 1 is 331 bytes with its line end" "$(head -n 1 "$report" | wc -c)" 331
figure "line 1 holds 66 numbers" "$(head -n 1 "$report" | wc -w)" 66
figure "line 1 begins" "$(head -n 1 "$report" | cut -c 1-24)" "1.00 0.98 0.97 0.95 0.94"
figure "line 1 ends" "$(head -n 1 "$report" | tail -c 21 | head -c 20)" "0.38 0.37 0.37 39.77"
figure "line 2" "$(sed -n 2p "$report")" 0.6321334193
figure "line 3, with no line end" "$(tail -c 13 "$report" | od -An -c | tr -d ' \n')" '\n0.6321205588'

run
check_report "the program writes the expected report"
finish
