#!/bin/bash
# The .deb as a user meets it, on a fresh root of this machine's Debian
# release (debootstrap --variant=minbase, from the mirror that apt uses
# here): apt-get installs it and pulls in nothing beyond the C library;
# trapezoid_report prints the report; man shows the manual; apt-get purge
# leaves none of its files.
#
# Needs root, debootstrap and the Debian archive; takes a minute or two.
# Usage: tests/deb-fresh-root.sh [BUILD-DIR]   (default: build/package,
# after cmake --workflow --preset package)
set -uo pipefail
cd "$(dirname "$0")/.."
. tests/fresh-root.sh
build=${1:-build/package}
deb=$(find "$build" -maxdepth 1 -name 'trapezoid-report_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "no .deb in $build: make it with cmake --workflow --preset package" >&2; exit 2; }
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || { echo "cannot tell this machine's Debian release" >&2; exit 2; }

root=$(mktemp -d /var/tmp/trapezoid-root.XXXXXX)
cleanup() {
    unmount_root "$root"
    rm -rf "$root"
}
trap cleanup EXIT
status=0
verdict() { # verdict OK NAME
    if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; status=1; return 1; fi
}

make_root "$release" "$root" || exit 1
mount_root "$root" || exit 1
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

installed() { in_root dpkg-query -W -f '${binary:Package}\n' | sed 's/:.*//' | sort; }
installed >"$root/tmp/before"
in_root apt-get install -y --no-install-recommends "/tmp/$name" >"$root/tmp/install.log" 2>&1 ||
    { cat "$root/tmp/install.log"; exit 1; }
installed | comm -13 "$root/tmp/before" - >"$root/tmp/added"
[ "$(cat "$root/tmp/added")" = trapezoid-report ]
verdict $? "apt-get install ./$name adds trapezoid-report alone ($(tr '\n' ' ' <"$root/tmp/added"))"

in_root trapezoid_report >"$root/tmp/stdout" 2>"$root/tmp/stderr"
[ $? = 0 ] && cmp -s tests/expected/report.txt "$root/tmp/stdout" && [ ! -s "$root/tmp/stderr" ]
verdict $? "trapezoid_report prints the 356-byte report, status 0, nothing on stderr"

# man-db is not in a minbase root; install it as a user would.
in_root apt-get update >/dev/null 2>&1 &&
    in_root apt-get install -y --no-install-recommends man-db >/dev/null 2>&1
in_root man -P cat trapezoid_report >"$root/tmp/man" 2>/dev/null
grep -q '^ *trapezoid_report .* approximate the integral' "$root/tmp/man" &&
    grep -q '^EXIT STATUS' "$root/tmp/man"
verdict $? "man trapezoid_report shows the manual" ||
    head -n 12 "$root/tmp/man" | sed 's/^/    /'


in_root dpkg-query -L trapezoid-report >"$root/tmp/files"
in_root apt-get purge -y trapezoid-report >/dev/null 2>&1
left=$(while read -r path; do
    # Shared folders such as /usr/bin stay; the package's own go.
    if [ -e "$root$path" ] && { [ ! -d "$root$path" ] || [[ $path == */trapezoid-report ]]; }; then
        echo "$path"
    fi
done <"$root/tmp/files")
[ -z "$left" ] && ! in_root dpkg-query -W trapezoid-report >/dev/null 2>&1
verdict $? "apt-get purge trapezoid-report leaves none of its files${left:+: $left}"
exit $status
