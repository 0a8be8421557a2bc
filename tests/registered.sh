# Every script of tests/ is registered as a test wherever the sources lie,
# also in a folder whose name holds what a glob reads as its own ([, ? or
# *): tests/CMakeLists.txt, in a project that holds nothing else, registers
# the same tests there as in a plain folder, and none from a folder that
# such a name would match as a pattern (ab, beside a?).
. "$(dirname "$0")/lib.sh"

# registered FOLDER: the tests that tests/CMakeLists.txt registers from a
# copy of these scripts in FOLDER/tests, as ctest lists them.
registered() {
    mkdir -p "$1/tests"
    cp "$source_dir/tests/CMakeLists.txt" "$source_dir/tests/"*.sh "$1/tests/"
    cat >"$1/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
enable_testing()
add_executable(trapezoid_report IMPORTED)
set_target_properties(trapezoid_report PROPERTIES IMPORTED_LOCATION /bin/true)
add_subdirectory(tests)
CMAKE
}
folders=(plain 'a[1]' 'a?' 'a*')
for folder in "${folders[@]}"; do registered "$work/$folder"; done
mkdir -p "$work/ab/tests" && touch "$work/ab/tests/beside.sh"
generator=$(record .generator)
for folder in "${folders[@]}"; do
    "$cmake" -S "$work/$folder" -B "$work/$folder/build" -G "$generator" >"$work/log" 2>&1 &&
        "${cmake%/*}/ctest" --test-dir "$work/$folder/build" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$work/$folder.tests" ||
        { echo "    configure in $folder failed:"; tail -n 12 "$work/log" | sed 's/^/    /'; }
done
if grep -qx report "$work/plain.tests"; then
    pass "in a plain folder, the tests are registered: $(tr '\n' ' ' <"$work/plain.tests")"
else
    fail "in a plain folder, the tests are not registered: '$(tr '\n' ' ' <"$work/plain.tests")'"
fi
for folder in "${folders[@]:1}"; do
    if [ -s "$work/$folder.tests" ] && cmp -s "$work/plain.tests" "$work/$folder.tests"; then
        pass "in a folder named $folder, the same tests are registered"
    else
        fail "in a folder named $folder, the tests registered are not those of a plain folder: '$(tr '\n' ' ' <"$work/$folder.tests" 2>/dev/null)'"
    fi
done
finish
