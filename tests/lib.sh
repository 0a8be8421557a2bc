# Shared by the test scripts, which are bash scripts run by CTest.
#
# A script's arguments are the command that runs the program: the binary
# itself, or a launcher (Wine, valgrind) followed by the binary.
# Environment from CTest:
#   TRAPEZOID_EXPECTED  the folder of expected outputs, written with "\n"
#   TRAPEZOID_NEWLINE   lf, or crlf where the target writes text-mode "\r\n"
# Each case prints "ok" or "FAIL" and its name; the script exits 1 if any
# case failed, 77 (reported by CTest as skipped) if it cannot apply here.

set -u
program=("$@")
binary=${program[-1]}
expected_dir=${TRAPEZOID_EXPECTED:?}
newline=${TRAPEZOID_NEWLINE:-lf}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# pass CASE, fail CASE: one case's verdict, counted by finish.
pass() {
    echo "ok   $1"
}
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# binary_format: pe or elf, read from the program binary's magic number.
binary_format() {
    case $(head -c 4 "$binary" | od -An -c | tr -d ' ') in
    MZ*) echo pe ;;
    177ELF) echo elf ;;
    *) echo unknown ;;
    esac
}

skip() {
    echo "skipped: $*"
    exit 77
}

# expected NAME: the path of expected output NAME (a file of the expected
# folder, or any path) in the target's line-end form.
expected() {
    local source=$1 name
    [[ $source == */* ]] || source=$expected_dir/$source
    if [ "$newline" = crlf ]; then
        name=$work/expected-$(basename "$source")
        perl -pe 's/\n/\r\n/' "$source" >"$name"
        echo "$name"
    else
        echo "$source"
    fi
}

# run [ARG...]: runs the program with the caller's standard input and the
# given arguments, behind the commands in the array `launch` (such as
# env -i); keeps stdout and stderr in files and the exit status.
launch=()
run() {
    "${launch[@]}" "${program[@]}" "$@" >"$work/stdout" 2>"$work/stderr"
    status=$?
}

# check CASE STATUS STDOUT-FILE STDERR-FILE: compares the last run with what
# is expected, byte for byte.
check() {
    local name=$1 want_status=$2 want_stdout=$3 want_stderr=$4 ok=true
    if [ "$status" != "$want_status" ]; then
        echo "    exit status $status, expected $want_status"
        ok=false
    fi
    local stream want
    for stream in stdout stderr; do
        if [ $stream = stdout ]; then want=$want_stdout; else want=$want_stderr; fi
        if ! cmp -s "$want" "$work/$stream"; then
            echo "    $stream differs from $want (< expected, > actual):"
            diff <(od -An -c "$want") <(od -An -c "$work/$stream") | head -n 12 | sed 's/^/    /'
            ok=false
        fi
    done
    if $ok; then pass "$name"; else fail "$name"; fi
}

# check_report CASE: the last run wrote the report, nothing else, status 0.
check_report() {
    check "$1" 0 "$(expected report.txt)" /dev/null
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures case(s) failed"
        exit 1
    fi
    exit 0
}
