# Sourced by the scripts in .ci/, which run as root:
#
#   ci_setup            strict mode; a FAIL line for any command that fails;
#                       git allowed on a checkout that another user owns
#   at_exit COMMAND     runs COMMAND (a string) when the script exits, the
#                       last registered first
#   new_root RELEASE    debootstrap --variant=minbase RELEASE, from the
#                       mirror that apt uses here, into a folder made by
#                       mktemp -d; sets root; its removal is registered
#   mount_root          mounts /proc, /sys and /dev into the root, for chroot
#   in_root COMMAND...  runs COMMAND in the root, with a minimal environment

ci_cleanups=()
at_exit() {
    ci_cleanups=("$1" "${ci_cleanups[@]}")
}
ci_exit() {
    local cleanup
    for cleanup in "${ci_cleanups[@]}"; do eval "$cleanup"; done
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

new_root() {
    local release=$1 mirror box
    mirror=$(debian_mirror)
    box=$(mktemp -d "${TMPDIR:-/var/tmp}/trapezoid-report-$release.XXXXXX")
    at_exit "remove_root '$box'"
    # The root itself is 0755, so that its own unprivileged users (apt's
    # _apt, say) can reach its files; the folder around it stays root's.
    root=$box/root
    mkdir -m 755 "$root"
    echo "debootstrap --variant=minbase $release $root $mirror"
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" >"$box/debootstrap.log" 2>&1; then
        tail -n 30 "$box/debootstrap.log"
        echo "FAIL debootstrap $release"
        return 1
    fi
    # The root takes its packages from the same suites as this machine:
    # where this machine has -updates and -security, so does the root, and
    # the packages that both install are the archive's current ones.
    debian_sources "$release" >"$root/etc/apt/sources.list"
}

mount_root() {
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
}

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

# remove_root BOX: unmounts what mount_root mounted, then removes BOX, but
# only once nothing is mounted under it, and never beyond its own file
# system: a bound /dev that stayed would otherwise lose the host its
# devices.
remove_root() {
    local box=$1 point
    for point in dev sys proc; do
        if mountpoint -q "$box/root/$point"; then
            umount -R "$box/root/$point" 2>/dev/null || umount -lR "$box/root/$point"
        fi
    done
    # /proc/self/mounts writes a space in a path as \040.
    if awk -v box="${box// /\\040}/" 'index($2 "/", box) == 1 { found = 1 } END { exit !found }' \
        /proc/self/mounts; then
        echo "FAIL $box still has mounts under it; left in place"
        return 1
    fi
    rm -rf --one-file-system "$box"
}
