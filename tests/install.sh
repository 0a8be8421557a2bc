# `cmake --install --strip` puts the program, its manual, the README and
# the LICENSE where users look for them, and nothing else; the installed
# program is stripped and writes the report.
. "$(dirname "$0")/lib.sh"

launcher=("${program[@]:0:${#program[@]}-1}")
name=$(basename "$binary")
installed_files >"$work/want-files"

if ! "$cmake" --install "$build_dir" --strip \
    --config "$(record .build_type)" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    echo "FAIL cmake --install:"
    sed 's/^/    /' "$work/install.log"
    exit 1
fi
(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
if cmp -s "$work/want-files" "$work/installed"; then
    pass "cmake --install installs the program, manual, README and LICENSE"
else
    fail "cmake --install's files (< expected, > found):"
    diff "$work/want-files" "$work/installed" | sed 's/^/    /'
fi
installed=$work/prefix/$(grep -x "\(bin/\)\?$name" "$work/want-files")
require "$objdump" "$readelf"
if stripped "$installed"; then
    pass "the installed program is stripped"
else
    fail "the installed program keeps its symbol table"
fi
program=("${launcher[@]}" "$installed")
run
check_report "the installed program writes the report"
finish
