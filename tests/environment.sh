# An emptied environment changes nothing.
. "$(dirname "$0")/lib.sh"

launch=(env -i)
run; check_report "an emptied environment"
finish
