# A locale whose decimal separator is a comma changes nothing: the report's
# numbers always use a point.
. "$(dirname "$0")/lib.sh"

# The case proves something only where the locale exists.
locale=de_DE.UTF-8
if [ "$(LC_ALL=$locale locale decimal_point 2>/dev/null)" != , ]; then
    missing "the locale $locale" \
        "make it (Debian: grep -qx '$locale UTF-8' /etc/locale.gen || echo '$locale UTF-8' >>/etc/locale.gen; locale-gen)"
fi

launch=(env LANG=$locale LC_ALL=$locale)
run; check_report "LANG and LC_ALL set to $locale"
finish
