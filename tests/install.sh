# `cmake --install` puts the program, its manual, the README and the
# LICENSE where users look for them, and nothing else; the installed
# program writes the report. CPack's archive (.tar.gz, or .zip for Windows)
# holds the same files under one top folder, with the program stripped, and
# a SHA-256 file beside it that sha256sum accepts. The Windows .exe
# carries a version resource made from the project's version.
. "$(dirname "$0")/lib.sh"

cmake=${TRAPEZOID_REPORT_CMAKE:?}
build=${TRAPEZOID_REPORT_BUILD_DIR:?}
launcher=("${program[@]:0:${#program[@]}-1}")
name=$(basename "$binary")
# expected/installed-files.txt lists them as installed on Unix; on
# Windows one folder holds everything.
if [ "$(binary_format)" = pe ]; then
    sed "s|.*/||; s|^trapezoid_report\$|$name|" "$expected_dir/installed-files.txt"
else
    cat "$expected_dir/installed-files.txt"
fi | sort >"$work/want-files"

# check_files CASE LISTING: LISTING names exactly the expected files.
check_files() {
    sort "$2" >"$work/files"
    if cmp -s "$work/want-files" "$work/files"; then
        pass "$1"
    else
        fail "$1 (< expected, > found):"
        diff "$work/want-files" "$work/files" | sed 's/^/    /'
    fi
}

if "$cmake" --install "$build" ${TRAPEZOID_REPORT_BUILD_TYPE:+--config "$TRAPEZOID_REPORT_BUILD_TYPE"} --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    (cd "$work/prefix" && find . -type f | sed 's|^\./||') >"$work/installed"
    check_files "cmake --install installs the program, manual, README and LICENSE" "$work/installed"
    program=("${launcher[@]}" "$work/prefix/$(grep -x "\(bin/\)\?$name" "$work/want-files")")
    run
    check_report "the installed program writes the report"
else
    fail "cmake --install:"
    sed 's/^/    /' "$work/install.log"
fi

make_package "${TRAPEZOID_REPORT_ARCHIVE_GENERATOR:?}"
archive=$package
top=$(basename "$archive" | sed 's/\.tar\.gz$//; s/\.zip$//')
"$cmake" -E tar tf "$archive" >"$work/members"
# Every member lies under the one top folder, named as the archive.
if grep -qv "^$top/" "$work/members"; then
    fail "members outside $top/: $(grep -v "^$top/" "$work/members" | head -n 3 | tr '\n' ' ')"
else
    pass "$(basename "$archive") opens to one folder, $top/"
fi
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$archive")
# The notices of embedded code are checked below.
(cd "$work/unpacked/$top" && find . -type f ! -path '*/embedded-code/*' | sed 's|^\./||') >"$work/packaged"
check_files "$(basename "$archive") holds the program, manual, README and LICENSE" "$work/packaged"

require "${TRAPEZOID_REPORT_OBJDUMP:-objdump}" "${TRAPEZOID_REPORT_READELF:-readelf}" strings
packaged_binary=$work/unpacked/$top/$(grep -x "\(bin/\)\?$name" "$work/want-files")
if stripped "$packaged_binary"; then
    pass "the packaged program is stripped"
else
    fail "the packaged program keeps its symbol table"
fi
if [ "$(binary_format)" = pe ]; then
    # The version resource, whose strings are UTF-16: what Windows
    # shows in the file's Properties.
    strings -el "$packaged_binary" >"$work/resource"
    for key in ProductName ProductVersion FileDescription LegalCopyright; do
        value=$(grep -A1 -x "$key" "$work/resource" | sed -n 2p)
        if [ -n "$value" ]; then pass "version resource: $key $value"; else fail "no $key in the version resource"; fi
    done
    grep -A1 -x ProductVersion "$work/resource" | grep -qx "${TRAPEZOID_REPORT_VERSION:?}" ||
        fail "the resource's ProductVersion is not the project's version, $TRAPEZOID_REPORT_VERSION"
fi
check_entries "$archive"
check_checksum "$archive"
check_named "$archive"
# The bill of materials; a static program carries the C library, whose
# licence, like that of all else it carries, the package holds.
case $TRAPEZOID_REPORT_ARCHIVE_GENERATOR in
TGZ) archive_tools='tar|gzip' c_library='libc6-dev(-[a-z0-9]+-cross)?' ;;
*) archive_tools='zip' c_library='mingw-w64-x86-64-dev' ;;
esac
check_bom "$archive" "cmake|(g\+\+|gcc|cpp|clang|lld|llvm)(-.*)?|binutils(-.*)?|$archive_tools" "$packaged_binary"
if [ "${TRAPEZOID_REPORT_LINKAGE:-}" = static ] || [ "$(binary_format)" = pe ]; then
    check_notices "$(dirname "$packaged_binary")/$([ "$(binary_format)" = pe ] || echo ../share/doc/trapezoid_report)" \
        "$archive" "$c_library"
fi

# The archive's own tool refusing (a tar that knows no --sort, as GNU tar
# before 1.28; a zip that fails) fails cpack, and leaves no package: the
# package scripts are run with the tool's path swapped for a stand-in.
build_dir=${TRAPEZOID_REPORT_BUILD_DIR:?}
case $TRAPEZOID_REPORT_ARCHIVE_GENERATOR in
TGZ) tool_variable=TRAPEZOID_REPORT_TAR ;;
*) tool_variable=TRAPEZOID_REPORT_ZIP ;;
esac
tool=$(sed -n "s/^$tool_variable:FILEPATH=//p" "$build_dir/CMakeCache.txt")
if [ -x "$tool" ]; then
    printf '#!/bin/sh\n[ "$1" != --version ] || { echo "%s (GNU tar) 1.26"; exit 0; }\n%s\n' \
        "${tool##*/}" 'echo "unrecognized option --sort=name" >&2; exit 64' >"$work/refusing-tool"
    chmod +x "$work/refusing-tool"
    sed "s|\"$tool\"|\"$work/refusing-tool\"|g" "$build_dir/package-normalise.cmake" \
        >"$work/package-normalise.cmake"
    sed "s|$build_dir/package-normalise.cmake|$work/package-normalise.cmake|g" \
        "$build_dir/CPackConfig.cmake" >"$work/CPackConfig.cmake"
    if (cd "$work" && "${TRAPEZOID_REPORT_CPACK:?}" -G "$TRAPEZOID_REPORT_ARCHIVE_GENERATOR" \
        ${TRAPEZOID_REPORT_BUILD_TYPE:+-C "$TRAPEZOID_REPORT_BUILD_TYPE"} \
        --config "$work/CPackConfig.cmake" -B "$work/refused") >"$work/refused.log" 2>&1; then
        fail "cpack succeeded with a ${tool##*/} that refuses"
    else
        pass "cpack fails when ${tool##*/} refuses"
    fi
    left=$(find "$work/refused" -maxdepth 1 -type f -name "$top*" 2>/dev/null)
    if [ -z "$left" ]; then
        pass "a refusing ${tool##*/} leaves no package"
    else
        fail "a refusing ${tool##*/} leaves $(basename -a $left | tr '\n' ' ')"
    fi
fi
finish
