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
