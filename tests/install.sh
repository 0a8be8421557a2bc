# `cmake --install` puts the program under bin/ and the README and LICENSE
# under share/doc/trapezoid_report/, and nothing else; the installed program
# writes the report. CPack's package (.tar.gz, or .zip for Windows) holds
# the same three files.
. "$(dirname "$0")/lib.sh"

cmake=${TRAPEZOID_CMAKE:?}
cpack=${TRAPEZOID_CPACK:?}
build=${TRAPEZOID_BUILD_DIR:?}
launcher=("${program[@]:0:${#program[@]}-1}")
name=$(basename "$binary")
printf '%s\n' "bin/$name" share/doc/trapezoid_report/LICENSE \
    share/doc/trapezoid_report/README.md >"$work/want-files"

# check_files CASE LISTING: LISTING names exactly the three files.
check_files() {
    sort "$2" >"$work/files"
    if cmp -s "$work/want-files" "$work/files"; then
        pass "$1"
    else
        fail "$1 (< expected, > found):"
        diff "$work/want-files" "$work/files" | sed 's/^/    /'
    fi
}

if "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    (cd "$work/prefix" && find . -type f | sed 's|^\./||') >"$work/installed"
    check_files "cmake --install installs the program, README and LICENSE" "$work/installed"
    program=("${launcher[@]}" "$work/prefix/bin/$name")
    run
    check_report "the installed program writes the report"
else
    fail "cmake --install:"
    sed 's/^/    /' "$work/install.log"
fi

if (cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.log" 2>&1; then
    # The archive's one top folder is the package's name; list below it.
    archive=$(find "$work/package" -maxdepth 1 -type f \( -name '*.tar.gz' -o -name '*.zip' \))
    python3 - "$archive" >"$work/packaged" <<'PY'
import sys, tarfile, zipfile
path = sys.argv[1]
if path.endswith(".zip"):
    names = [n for n in zipfile.ZipFile(path).namelist() if not n.endswith("/")]
else:
    names = [m.name for m in tarfile.open(path).getmembers() if m.isfile()]
for n in names:
    print(n.split("/", 1)[1])
PY
    check_files "cpack's $(basename "$archive") holds the program, README and LICENSE" "$work/packaged"
else
    fail "cpack:"
    sed 's/^/    /' "$work/cpack.log"
fi
finish
