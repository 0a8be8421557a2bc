# The archive that the packages test made (.tar.gz, or .zip for Windows)
# holds the installed files under one top folder, named as the archive,
# with the program stripped; its entries are reproducible (modes, owner
# 0/0, the packages' date, name order); a SHA-256 file beside it checks
# out; its bill of materials is true to it; and a static program carries
# the notices of the code that the link put into it. The Windows .exe
# carries a version resource made from the project's version.
. "$(dirname "$0")/lib.sh"

name=$(basename "$binary")
installed_files >"$work/want-files"
if [ "$(binary_format)" = pe ]; then
    suffix=-win64.zip
else
    suffix=-Linux-$("${TRAPEZOID_REPORT_READELF:-readelf}" -h "$binary" | grep -q AArch64 && echo aarch64 || echo x86_64).tar.gz
fi
archive=$(packaged "$suffix") || exit 1
top=$(basename "$archive" | sed 's/\.tar\.gz$//; s/\.zip$//')

cmake=${TRAPEZOID_REPORT_CMAKE:?}
"$cmake" -E tar tf "$archive" >"$work/members"
if grep -qv "^$top/" "$work/members"; then
    fail "members outside $top/: $(grep -v "^$top/" "$work/members" | head -n 3 | tr '\n' ' ')"
else
    pass "$(basename "$archive") opens to one folder, $top/"
fi
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$archive")
# The notices of embedded code are checked below.
(cd "$work/unpacked/$top" && find . -type f ! -path '*/embedded-code/*' | sed 's|^\./||' | sort) >"$work/packaged"
if cmp -s "$work/want-files" "$work/packaged"; then
    pass "$(basename "$archive") holds the program, manual, README and LICENSE"
else
    fail "$(basename "$archive")'s files (< expected, > found):"
    diff "$work/want-files" "$work/packaged" | sed 's/^/    /'
fi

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
case $archive in
*.tar.gz) archive_tools='tar|gzip' c_library='libc6-dev(-[a-z0-9]+-cross)?' ;;
*) archive_tools='zip' c_library='mingw-w64-x86-64-dev' ;;
esac
check_bom "$archive" "$archive_tools" "$packaged_binary"
if [ "${TRAPEZOID_REPORT_LINKAGE:-}" = static ] || [ "$(binary_format)" = pe ]; then
    check_notices "$(dirname "$packaged_binary")/$([ "$(binary_format)" = pe ] || echo ../share/doc/trapezoid_report)" \
        "$archive" "$c_library"
fi
finish
