# The program holds no path of the folders that it was built in, the
# source and the build folder, not even in a debug build's debug
# information, so that two checkouts in different folders build the same
# bytes: -ffile-prefix-map maps them away, where they hold a space too.
. "$(dirname "$0")/lib.sh"

require strings
source_dir=$(realpath "$source_dir") build_dir=$(realpath "$build_dir")
for folder in "$source_dir" "$build_dir"; do
    found=$(strings -a "$binary" | grep -cF "$folder")
    if [ "$found" = 0 ]; then
        pass "the program holds no '$folder'"
    else
        fail "the program holds '$folder' $found time(s)"
    fi
done
finish
