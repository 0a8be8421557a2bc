#!/bin/bash
# Two builds of the checked-out commit give the same packages byte for
# byte: the Linux .tar.gz (x86_64 and aarch64) and .deb, the Windows .zip,
# and their SHA-256 files. The two builds differ in all that a builder may
# bring: the clone's folder and its length, the time, the umask (022, then
# 027) and, for the Linux packages, the user (root, then an unprivileged
# one). The first clone lies under a folder named build; the source package
# made from it holds exactly what git tracks.
#
# It builds what is committed: uncommitted changes take no part.
# Needs root (for the second user), git, CMake, Ninja, GCC, the MinGW-w64
# and aarch64 cross compilers and dpkg-dev.
# Usage: tests/reproducible.sh
set -euo pipefail
source=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
[ "$(id -u)" = 0 ] || { echo "run it as root: the second build is an unprivileged user's" >&2; exit 2; }

# build CLONE AS PRESET...: makes PRESET's packages in CLONE, as the user AS
# (root, or nobody under umask 027).
build() {
    local clone=$1 as=$2 preset
    shift 2
    for preset in "$@"; do
        local steps="cmake --preset $preset && cmake --build --preset $preset && cpack --preset $preset"
        if [ "$as" = root ]; then
            (cd "$clone" && bash -c "$steps") >"$clone.$preset.log" 2>&1
        else
            chown -R nobody:nogroup "$clone"
            (cd "$clone" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
                env HOME="$clone" bash -c "umask 027 && $steps") >"$clone.$preset.log" 2>&1
        fi || {
            cat "$clone.$preset.log"
            exit 1
        }
    done
}
first=$work/build/first
second=$work/second-clone-in-a-longer-folder
mkdir "$work/build"
git clone -q "$source" "$first"
git clone -q "$source" "$second"
build "$first" root package windows aarch64-gcc
sleep 2 # a later second, so that any time that leaks into a package shows
# The .zip records its builder's numeric user and group (fields that
# Windows does not read), so its second build is root's too, under 027.
(umask 027 && build "$second" root windows)
build "$second" nobody package aarch64-gcc

status=0
packages=0
for package in "$first"/build/{package,windows,aarch64-gcc}/*.{tar.gz,zip,deb,sha256}; do
    [ -e "$package" ] || continue
    packages=$((packages + 1))
    name=${package#"$first"/}
    if cmp -s "$package" "$second/$name"; then
        echo "ok   same bytes: $name"
    else
        echo "FAIL differs: $name"
        status=1
    fi
done
# .tar.gz and .deb for x86_64 Linux, .zip for Windows, .tar.gz for aarch64
# Linux, each with its .sha256.
if [ "$packages" -ne 8 ]; then
    echo "FAIL expected 8 package files, found $packages"
    status=1
fi

# The source package: git's files, and nothing a build left behind, though
# the checkout lies under a folder named build.
(cd "$first" && cpack --config build/package/CPackSourceConfig.cmake -B "$work/source") \
    >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
archive=$(find "$work/source" -maxdepth 1 -name '*.tar.gz')
cmake -E tar tf "$archive" | grep -v '/$' | cut -d / -f 2- | sort >"$work/packaged"
git -C "$first" ls-files | sort >"$work/tracked"
if cmp -s "$work/tracked" "$work/packaged"; then
    echo "ok   the source package holds exactly the tracked files"
else
    echo "FAIL the source package (< tracked, > packaged):"
    diff "$work/tracked" "$work/packaged" | head -n 20 | sed 's/^/    /'
    status=1
fi
exit $status
