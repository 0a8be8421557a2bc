# Fresh Debian roots, for the tests and CI stages that need a system with
# nothing installed: sourced by tests/deb-fresh-root.sh and .ci/debian-stage.
#
#   make_root RELEASE DIR   debootstrap --variant=minbase RELEASE into DIR,
#                           from the mirror that apt uses on this machine
#   mount_root DIR          mount /proc, /sys and /dev into DIR (for chroot)
#   unmount_root DIR        undo mount_root; safe to call more than once
#
# All of them need root.

# debian_mirror: the Debian archive that apt uses here (its main component
# of a release, not of -updates or -security), else deb.debian.org.
debian_mirror() {
    local mirror
    mirror=$(apt-cache policy 2>/dev/null |
        awk '$3 ~ /^[a-z]+\/main$/ && $2 !~ /security/ { print $2; exit }')
    echo "${mirror:-http://deb.debian.org/debian}"
}

make_root() {
    local release=$1 root=$2 mirror
    mirror=$(debian_mirror)
    # A root made by mktemp -d is 0700: its users other than root could
    # reach nothing in it.
    mkdir -p "$root" && chmod 755 "$root" || return 1
    echo "debootstrap --variant=minbase $release $root $mirror"
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
        tail -n 30 "$root.debootstrap.log"
        rm -f "$root.debootstrap.log"
        return 1
    fi
    rm -f "$root.debootstrap.log"
}

mount_root() {
    local root=$1
    mount -t proc proc "$root/proc" &&
        mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" &&
        mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
}

unmount_root() {
    local root=$1 point
    for point in dev sys proc; do
        if mountpoint -q "$root/$point"; then
            umount -R "$root/$point" 2>/dev/null || umount -lR "$root/$point"
        fi
    done
}
