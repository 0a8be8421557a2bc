# A report that cannot be written ends in status 1 and one line on stderr,
# never in success.
. "$(dirname "$0")/lib.sh"

: >"$work/stdout"
"${program[@]}" >/dev/full 2>"$work/stderr"
status=$?
check "stdout is /dev/full" 1 /dev/null "$(expected write-error-full.txt)"

"${program[@]}" >&- 2>"$work/stderr"
status=$?
check "stdout closed" 1 /dev/null "$(expected write-error-closed.txt)"
finish
