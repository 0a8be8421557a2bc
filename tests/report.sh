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

# Windows: the README's way to save the report, its ```bat line as written,
# through Command Prompt's redirection, keeps its bytes (Windows
# PowerShell 5.1's would not).
# So does the same line in the .zip's own README.
windows_readme=${TRAPEZOID_REPORT_SOURCE_DIR:?}/packaging/windows/README.txt
if [ "$(binary_format)" = pe ]; then
    line=$(awk '/^```bat$/ { inside = 1; next } inside && /^```$/ { exit } inside' \
        "${TRAPEZOID_REPORT_README:?}")
    if [ "$line" != "$(sed -n 's/^    \(cmd \/c .*\)/\1/p' "$windows_readme")" ]; then
        fail "the .zip's README.txt does not save the report with the README's line, $line"
    fi
    if [[ $line =~ ^cmd\ /c\ \"([^\"]*>\ *([^\ \"]+))\"$ ]]; then
        command=${BASH_REMATCH[1]} output=${BASH_REMATCH[2]}
        mkdir "$work/folder"
        cp "$binary" "$work/folder/"
        (cd "$work/folder" && "${program[@]:0:${#program[@]}-1}" cmd /c "$command") \
            >"$work/stdout" 2>"$work/stderr"
        status=$?
        cp "$work/folder/$output" "$work/stdout" 2>/dev/null
        check_report "the README's $line saves the report"
    else
        fail "the README has no \`\`\`bat line cmd /c \"... > FILE\" to save the report: '$line'"
    fi
fi
finish
