# Built inside another project (add_subdirectory, as FetchContent does), it
# configures and builds beside targets and functions of the parent's that
# would clash with unprefixed names; it installs only the program, its
# manual and its documents, under its own name, whatever the parent's doc
# folder; and it adds no test, no packages and no cache
# entry without its prefix.
. "$(dirname "$0")/lib.sh"

parent=$work/parent
mkdir "$parent"
echo "the parent's README" >"$parent/README.md"
cat >"$parent/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(parent LANGUAGES CXX)
include(GNUInstallDirs)
function(probe)
endfunction()
function(add_program_test)
endfunction()
add_custom_target(format-check)
add_custom_target(format-fix)
add_custom_target(deb-files)
enable_testing()
add_test(NAME parent-test COMMAND \${CMAKE_COMMAND} -E true)
install(FILES README.md DESTINATION \${CMAKE_INSTALL_DOCDIR})
add_subdirectory("$source_dir" trapezoid_report)
CMAKE

# The parent builds the configuration under test, with its generator and
# compiler.
build=$parent/build
{ read -r config && read -r generator && read -r compiler; } < <(record '.build_type, .generator, .compiler.path')
if "$cmake" -S "$parent" -B "$build" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$config" >"$work/log" 2>&1 &&
    "$cmake" --build "$build" --config "$config" >>"$work/log" 2>&1; then
    pass "configures and builds inside a parent project"
else
    fail "configure or build inside a parent project:"
    tail -n 20 "$work/log" | sed 's/^/    /'
    finish
fi

# Every cache entry that it adds carries its prefix: a parent's cache holds
# only CMake's entries (its modules' begin with _), the parent's own, and
# trapezoid_report's.
sed -n 's/^\([A-Za-z_][^:#]*\):.*/\1/p' "$build/CMakeCache.txt" |
    grep -vE '^(CMAKE_|_|parent_|TRAPEZOID_REPORT_|trapezoid_report_)' >"$work/unprefixed"
if [ -s "$work/unprefixed" ]; then
    fail "adds cache entries without its prefix: $(tr '\n' ' ' <"$work/unprefixed")"
else
    pass "adds no cache entry without its prefix"
fi

# A multi-config generator puts the program in a folder of its config.
built=$(find "$build/trapezoid_report" -maxdepth 2 -type f -name trapezoid_report | head -n 1)
program=("${program[@]:0:${#program[@]}-1}" "$built")
run
check_report "the program built there writes the report"

tests=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
if [ "$tests" = "parent-test " ]; then pass "adds no tests"; else fail "tests: $tests"; fi
# No packages target, nor a build record, in the generated build files.
if grep -rqsE 'trapezoid_report_(packages|record)' "$build"/build*.ninja "$build"/Makefile "$build"/trapezoid_report/Makefile; then
    fail "sets up packages, or a build record"
else
    pass "sets up no packages, nor a build record"
fi

"$cmake" --install "$build" --config "$config" --prefix "$work/prefix" >"$work/log" 2>&1 || {
    fail "cmake --install:"
    sed 's/^/    /' "$work/log"
}
(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
{ cat "$expected_dir/installed-files.txt"; echo share/doc/parent/README.md; } | sort >"$work/want"
if cmp -s "$work/want" "$work/installed"; then
    pass "installs its own files under its own name, beside the parent's"
else
    fail "installed files (< expected, > found):"
    diff "$work/want" "$work/installed" | sed 's/^/    /'
fi
finish
