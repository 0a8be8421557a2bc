#!/bin/bash
# Two builds of the checked-out commit, from clones in folders of different
# names and at different times, give the same packages byte for byte: the
# Linux .tar.gz and .deb, the Windows .zip, and their SHA-256 files. The
# source package holds exactly what git tracks.
#
# It builds what is committed: uncommitted changes take no part.
# Needs git, CMake, Ninja, GCC, MinGW-w64 and dpkg-dev.
# Usage: tests/reproducible.sh
set -euo pipefail
source=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build CLONE: clones the commit into CLONE and makes every package there.
build() {
    git clone -q "$source" "$1"
    local preset
    for preset in package windows; do
        (cd "$1" && cmake --preset "$preset" && cmake --build --preset "$preset" &&
            cpack --preset "$preset") >"$1.log" 2>&1 || {
            cat "$1.log"
            exit 1
        }
    done
}
build "$work/first"
sleep 2 # a later second, so that any time that leaks into a package shows
build "$work/second-clone-in-a-longer-folder"

status=0
packages=0
for first in "$work"/first/build/{package,windows}/*.{tar.gz,zip,deb,sha256}; do
    [ -e "$first" ] || continue
    packages=$((packages + 1))
    second=$work/second-clone-in-a-longer-folder/${first#"$work"/first/}
    if cmp -s "$first" "$second"; then
        echo "ok   same bytes: ${first#"$work"/first/}"
    else
        echo "FAIL differs: ${first#"$work"/first/}"
        status=1
    fi
done
# .tar.gz and .deb on Linux, .zip for Windows, each with its .sha256.
if [ "$packages" -ne 6 ]; then
    echo "FAIL expected 6 package files, found $packages"
    status=1
fi

# The source package: git's files, and nothing a build left behind.
(cd "$work/first" && cpack --config build/package/CPackSourceConfig.cmake -B "$work/source") \
    >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
archive=$(find "$work/source" -maxdepth 1 -name '*.tar.gz')
cmake -E tar tf "$archive" | grep -v '/$' | cut -d / -f 2- | sort >"$work/packaged"
git -C "$work/first" ls-files | sort >"$work/tracked"
if cmp -s "$work/tracked" "$work/packaged"; then
    echo "ok   the source package holds exactly the tracked files"
else
    echo "FAIL the source package (< tracked, > packaged):"
    diff "$work/tracked" "$work/packaged" | head -n 20 | sed 's/^/    /'
    status=1
fi
exit $status
