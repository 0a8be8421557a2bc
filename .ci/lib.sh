# Sourced by the scripts in .ci/, which run as root:
#
#   ci_setup            strict mode; a FAIL line for any command that fails;
#                       git allowed on a checkout that another user owns
#   at_exit COMMAND     runs COMMAND (a string) when the script exits, the
#                       last registered first
#   new_root RELEASE    debootstrap --variant=minbase RELEASE, from the
#                       mirror that apt uses here, into a folder made by
#                       mktemp -d, with the certificate authorities that
#                       this machine adds; sets root; its removal is
#                       registered
#   in_root COMMAND...  runs COMMAND in the root, with a minimal environment,
#                       and /proc, /sys and /dev mounted in a mount
#                       namespace of its own, which they leave with it
#   verdict NAME COMMAND...   one check: "ok   NAME" where COMMAND
#                       succeeds, else "FAIL NAME", what COMMAND printed,
#                       and ci_status 1, with which the script exits
#   in_archive PACKAGE  apt's archive has PACKAGE, by that very name
#   document_lines FILE SECTION ERE   the lines of the ```sh blocks under
#                       FILE's "## SECTION" that match ERE, as written:
#                       what CI runs of the documents' commands
#
# No mount that these make is ever seen outside the command that needs it,
# so nothing is ever unmounted, and removing a root (remove_root) cannot
# reach through a mount or a symlink into the machine.

ci_cleanups=()
at_exit() {
    ci_cleanups=("$1" "${ci_cleanups[@]}")
}
ci_exit() {
    local cleanup
    for cleanup in "${ci_cleanups[@]}"; do eval "$cleanup"; done
}

ci_status=0
verdict() {
    local name=$1 log
    shift
    log=$(mktemp)
    if "$@" >"$log" 2>&1; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        sed 's/^/    /' "$log"
        ci_status=1
    fi
    rm -f "$log"
}

# apt reads a name with "+" in it as a pattern, so a name is looked up in
# the list of package names first. (grep reads all its input: with
# pipefail, a grep -q that stops early would fail the pipe.)
in_archive() {
    apt-cache pkgnames "$1" | grep -xF "$1" >/dev/null
}

document_lines() {
    awk -v section="## $2" -v pattern="$3" '/^## / { in_section = ($0 == section) }
        in_section && /^```sh$/ { inside = 1; next } inside && /^```$/ { inside = 0 }
        inside && $0 ~ pattern' "$1"
}

ci_setup() {
    set -Eeuo pipefail
    trap 'echo "FAIL ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND (status $?)" >&2' ERR
    trap ci_exit EXIT
    # As root on a tree that another user owns, git refuses to work
    # ("dubious ownership") unless safe.directory allows it. A global
    # configuration of this run's own allows it, for git log and git clone
    # alike, and leaves everyone's own untouched.
    local config_dir
    config_dir=$(mktemp -d)
    at_exit "rm -rf '$config_dir'"
    printf '[include]\n\tpath = %s/.gitconfig\n[safe]\n\tdirectory = *\n' "$HOME" \
        >"$config_dir/gitconfig"
    export GIT_CONFIG_GLOBAL=$config_dir/gitconfig
}

# debian_mirror: the Debian archive that apt uses here (its main component
# of a release, not of -updates or -security), else deb.debian.org.
debian_mirror() {
    local mirror
    mirror=$(apt-cache policy 2>/dev/null |
        awk '$3 ~ /^[a-z]+\/main$/ && $2 !~ /security/ { print $2; exit }')
    echo "${mirror:-http://deb.debian.org/debian}"
}

# debian_sources RELEASE: apt's sources for RELEASE, from the Debian suites
# that apt uses here (the release, and its -updates and -security where
# this machine has them), each from the same mirror.
debian_sources() {
    local release=$1 here
    here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    apt-cache policy 2>/dev/null | awk -v here="$here" -v release="$release" '
        $3 ~ ("^" here "(-updates|-security)?/main$") {
            suite = $3; sub(/\/main$/, "", suite)
            line = "deb " $2 " " release substr(suite, length(here) + 1) " main"
            if (!(line in seen)) { seen[line] = 1; print line }
        }' | grep . || echo "deb $(debian_mirror) $release main"
}

# in_namespace ROOT COMMAND...: runs COMMAND in a new mount namespace where
# ROOT is a private mount of its own, so that what COMMAND mounts under
# ROOT stays in that namespace and ends with it. (Where / is no mount point,
# as in a chroot, it cannot be made private itself; the namespace is then
# as private as the one it came from, and ROOT's own mount still is.)
in_namespace() {
    unshare --mount --propagation unchanged -- /bin/bash -euc '
        root=$1
        shift
        mount --make-rprivate / 2>/dev/null || true
        mount --bind "$root" "$root"
        mount --make-rprivate "$root"
        exec "$@"' in_namespace "$@"
}

new_root() {
    local release=$1 mirror box
    mirror=$(debian_mirror)
    # debootstrap cannot work under a path with a space in it ("Failure
    # trying to run: chroot"): refuse before anything is made.
    if [[ ${TMPDIR:-/var/tmp} == *[[:space:]]* ]]; then
        echo "FAIL a fresh root cannot be made under TMPDIR='$TMPDIR': debootstrap fails" \
            "under a path with a space; set TMPDIR to a folder without one"
        return 1
    fi
    box=$(mktemp -d "${TMPDIR:-/var/tmp}/trapezoid-report-$release.XXXXXX")
    at_exit "remove_root '$box'"
    # The root itself is 0755, so that its own unprivileged users (apt's
    # _apt, say) can reach its files; the folder around it stays root's.
    root=$box/root
    mkdir -m 755 "$root"
    echo "debootstrap --variant=minbase $release $root $mirror"
    # debootstrap mounts /proc and /sys in the root while it works; in a
    # namespace of its own, those mounts end with it, whatever its end.
    if ! in_namespace "$root" debootstrap --variant=minbase "$release" "$root" "$mirror" \
        >"$box/debootstrap.log" 2>&1; then
        tail -n 30 "$box/debootstrap.log"
        echo "FAIL debootstrap $release"
        return 1
    fi
    # The root takes its packages from the same suites as this machine:
    # where this machine has -updates and -security, so does the root, and
    # the packages that both install are the archive's current ones.
    debian_sources "$release" >"$root/etc/apt/sources.list"
    # The certificate authorities that this machine adds to Debian's own
    # (those of a proxy between it and the npm registry, say): when the
    # root installs ca-certificates, it trusts them too.
    local authority
    for authority in /usr/local/share/ca-certificates/*.crt; do
        [ -f "$authority" ] || continue
        mkdir -p "$root/usr/local/share/ca-certificates"
        cp "$authority" "$root/usr/local/share/ca-certificates/"
    done
}

in_root() {
    local point
    # A mount follows a symlink: a root whose /proc leads elsewhere (a
    # package, or a failed debootstrap, may leave one) is refused.
    for point in proc sys dev; do
        if [ -L "$root/$point" ] || [ ! -d "$root/$point" ]; then
            echo "FAIL $root/$point is not a folder of the root: nothing is mounted there" >&2
            return 1
        fi
    done
    in_namespace "$root" /bin/bash -euc '
        root=$1
        shift
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
    ' in_root "$root" "$@"
}

# mounts_under FOLDER: the mount points at or under FOLDER, one a line, as
# /proc/self/mounts has them, where a space is \040 (and a tab \011, a
# line end \012, a backslash \134): each is decoded before it is compared.
mounts_under() {
    awk -v folder="$1" '
        function decode(path,   out, code) {
            out = ""
            while (match(path, /\\[0-7][0-7][0-7]/)) {
                code = substr(path, RSTART + 1, 3)
                out = out substr(path, 1, RSTART - 1) \
                    sprintf("%c", substr(code, 1, 1) * 64 + substr(code, 2, 1) * 8 + substr(code, 3, 1))
                path = substr(path, RSTART + 4)
            }
            return out path
        }
        { point = decode($2) }
        point == folder || index(point, folder "/") == 1 { print point }' /proc/self/mounts
}

# remove_root BOX: removes BOX, but only once nothing is mounted under it,
# and never beyond its own file system. rm does not follow symlinks, and
# nothing here unmounts: no mount of the root's is ever seen here.
remove_root() {
    local box=$1 mounted
    mounted=$(mounts_under "$box")
    if [ -n "$mounted" ]; then
        echo "FAIL $box still has mounts under it; left in place: $mounted"
        return 1
    fi
    rm -rf --one-file-system "$box"
}
