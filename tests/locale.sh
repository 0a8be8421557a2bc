# A locale whose decimal separator is a comma changes nothing: the report's
# numbers always use a point.
. "$(dirname "$0")/lib.sh"

# The case proves something only where the locale exists; CI must have it.
locale=de_DE.UTF-8
if [ "$(LC_ALL=$locale locale decimal_point 2>/dev/null)" != , ]; then
    why="locale $locale is missing (make it: localedef -i de_DE -f UTF-8 $locale)"
    if [ -n "${CI:-}" ]; then
        echo "FAIL $why"
        exit 1
    fi
    skip "$why"
fi

launch=(env LANG=$locale LC_ALL=$locale)
run; check_report "LANG and LC_ALL set to $locale"
finish
