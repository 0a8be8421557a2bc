# The program holds no path of the folders that it was built in, the
# source and the build folder, not even in a debug build's debug
# information, so that two checkouts in different folders build the same
# bytes: -ffile-prefix-map maps them away, where they hold a space too.
# A short or common folder, such as /src, is the user's choice, and its
# name alone may stand in a library's own paths (musl's "./src/internal"):
# a folder leaks where a string is the folder itself, or holds it followed
# by one of its own entries (SOURCE/src/trapezoid_report.cpp).
. "$(dirname "$0")/lib.sh"

# leaks FOLDER AS STRINGS: the lines of the file STRINGS that hold the
# path FOLDER, whose entries are those of the folder AS.
leaks() {
    local entries quoted
    entries=$(cd "$2" && ls -A | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')
    quoted=$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1")
    grep -E "^$quoted\$|$quoted/($entries)(\$|/)" "$3"
}

# A checkout at /src, whose name stands in musl's paths; the three last
# strings are what a build in it without -ffile-prefix-map holds.
printf '%s\n' ./src/internal /usr/src /src/internal/syscall.h /srcs/src \
    /src/src/trapezoid_report.cpp /src/src /src >"$work/at-src"
if [ "$(leaks /src "$source_dir" "$work/at-src" | tr '\n' ' ')" = "/src/src/trapezoid_report.cpp /src/src /src " ]; then
    pass "a checkout at /src: the strings that name its own files are leaks, and musl's ./src/internal none"
else
    fail "a checkout at /src: leaks found: $(leaks /src "$source_dir" "$work/at-src" | tr '\n' ' ')"
fi

require strings
source_dir=$(realpath "$source_dir") build_dir=$(realpath "$build_dir")
strings -a "$binary" >"$work/strings"
for folder in "$source_dir" "$build_dir"; do
    leaks "$folder" "$folder" "$work/strings" >"$work/found"
    found=$(wc -l <"$work/found")
    if [ "$found" = 0 ]; then
        pass "the program holds no '$folder'"
    else
        fail "the program holds '$folder' $found time(s):"
        head -n 5 "$work/found" | sed 's/^/    /'
    fi
done
finish
