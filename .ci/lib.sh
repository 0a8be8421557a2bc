# Sourced by the scripts of .ci/, which set strict mode themselves too. Any
# command that fails ends the script with its status, twice over: by
# errexit, and by this trap, which names it in a FAIL line. Nothing here
# keeps a verdict of its own: a check is a command that fails.
set -Eeuo pipefail
trap 'status=$?; echo "FAIL ${BASH_SOURCE[0]:-$0}:$LINENO: $BASH_COMMAND (status $status)" >&2; exit $status' ERR
export DEBIAN_FRONTEND=noninteractive

# document_lines FILE SECTION ERE: the lines of the ```sh blocks under
# FILE's "## SECTION" that match ERE, as written: what CI runs of the
# documents' commands. It fails where none matches, so that a command
# reworded in the document fails CI rather than drop out of it: callers
# take its lines into a variable first, where errexit sees the failure.
document_lines() {
    local lines
    lines=$(awk -v section="## $2" -v pattern="$3" '/^## / { in_section = ($0 == section) }
        in_section && /^```sh$/ { inside = 1; next } inside && /^```$/ { inside = 0 }
        inside && $0 ~ pattern' "$1")
    [ -n "$lines" ] || { echo "FAIL $1 has no command under \"## $2\" that matches $3" >&2; return 1; }
    printf '%s\n' "$lines"
}

# in_archive PACKAGE: apt's archive has PACKAGE, by that very name. (apt
# reads a name with "+" in it as a pattern, hence the list of names.)
in_archive() {
    apt-cache pkgnames "$1" | grep -xF "$1" >/dev/null
}
