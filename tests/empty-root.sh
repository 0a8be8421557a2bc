# An optimised Linux build needs nothing from the system it runs on: in a
# root that holds only the program (a chroot), it writes the exact report.
# Under an emulator the root also holds the emulator, which must be static.
. "$(dirname "$0")/lib.sh"

[ "$(binary_format)" = elf ] || skip "$binary is not a Linux (ELF) executable"
[ "${TRAPEZOID_REPORT_LINKAGE:-dynamic}" = static ] ||
    skip "only optimised builds are static; this build links dynamically"
[ "$(id -u)" = 0 ] || missing "root" "chroot needs root: run the tests as root"
require chroot readelf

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

launch=(chroot "$root")
program=("${inside[@]}")
run
check_report "the report, in a root that holds only the program"
finish
