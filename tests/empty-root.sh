# The static Linux program needs nothing from the system it runs on: in a
# root that holds only the program (a chroot), it writes the exact report.
# Under an emulator the root also holds the emulator, which must be static.
. "$(dirname "$0")/lib.sh"

require chroot readelf
# chroot needs root, or a user namespace in which the user is root.
launch=(chroot)
if [ "$(id -u)" != 0 ]; then
    unshare --user --map-root-user true 2>/dev/null ||
        skip "chroot needs root, or user namespaces, and $(id -un) has neither"
    launch=(unshare --user --map-root-user chroot)
fi

root=$work/root
mkdir "$root"
cp "$binary" "$root/trapezoid_report"
inside=(/trapezoid_report)
if [ "${#program[@]}" -gt 1 ]; then
    emulator=$(command -v "${program[0]}")
    if readelf -lW "$emulator" | grep -q '^ *INTERP '; then
        missing "a static emulator" "$emulator is linked dynamically (Debian: apt-get install qemu-user-static on Debian 12, qemu-user from Debian 13 on)"
    fi
    cp "$emulator" "$root/emulator"
    inside=(/emulator /trapezoid_report)
fi

launch+=("$root")
program=("${inside[@]}")
run
check_report "the report, in a root that holds only the program"
finish
