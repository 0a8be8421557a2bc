# The archive that the packages test made (.tar.gz, or .zip for Windows)
# holds the installed files under one top folder, named as the archive,
# with the program stripped; its entries are reproducible (modes, owner
# 0/0, the packages' date, name order); a SHA-256 file beside it checks
# out; its bill of materials is true to it; and a static program carries
# the notices of the code that the link put into it, and what the C
# library's licence asks. The Windows .exe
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
*.tar.gz) archive_tools='tar|gzip|glibc-source' c_library='libc6-dev' ;;
*) archive_tools='zip' c_library='mingw-w64-x86-64-dev' ;;
esac
check_bom "$archive" "$archive_tools" "$packaged_binary"
# debian_owner FILE: the Debian package that holds FILE, as NAME:ARCH
# where dpkg has it for more than one architecture.
debian_owner() { dpkg-query -S "$(realpath "$1")" 2>/dev/null | sed -E 's/(, |: ).*//'; }
# The files that the link took code from, as the program's map shows:
# archives that it took members of, start files that it loaded.
map=$binary.map
{ sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$map"; sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$map"; } 2>/dev/null | sort -u >"$work/linked"
if [ "${TRAPEZOID_REPORT_LINKAGE:-}" = static ] || [ "$(binary_format)" = pe ]; then
    check_notices "$(dirname "$packaged_binary")/$([ "$(binary_format)" = pe ] || echo ../share/doc/trapezoid_report)" \
        "$archive" "$c_library"
    # The bill of materials names each Debian package that holds such a
    # file, of its own architecture, and no other library.
    want=$(while read -r file; do
        package=$(debian_owner "$file")
        if [ -n "$package" ]; then dpkg-query -W -f '${Package}:${Architecture}\n' "$package"; else echo "none:$file"; fi
    done <"$work/linked" | sort -u)
    got=$(jq -r '.components[] | select(.type == "library") | .name + ":" + (.purl | capture("arch=(?<a>[^&]*)").a)' \
        "$archive.cdx.json" | sort)
    if [ -s "$work/linked" ] && [ "$want" = "$got" ]; then
        pass "$(basename "$archive").cdx.json names the libraries that the link map shows: $(echo $want)"
    else
        fail "$(basename "$archive").cdx.json names the libraries $(echo $got), where the link map shows $(echo $want)"
    fi
fi

# A program linked with the static GNU C Library, under the LGPL 2.1's
# section 6: the release carries the library's exact source, Debian's
# glibc-source of the glibc that built the C library package that the link
# map shows; and the notice's command links the packaged object file,
# against the C library's files copied into another folder, into the very
# program that the build made.
libc_file=$(sed -n '/^\/[^(]*\/libc\.a(/{s/(.*//p;q}' "$map")
if [ "$(binary_format)" = elf ] && [ -n "$libc_file" ]; then
    notes=$work/unpacked/$top/share/doc/trapezoid_report/embedded-code
    libc_package=$(debian_owner "$libc_file")
    read -r source glibc < <(dpkg-query -W -f '${source:Package} ${source:Version}\n' "$libc_package")
    glibc_source=${TRAPEZOID_REPORT_PACKAGE_DIR:?}/glibc-$glibc-source.tar.gz
    mkdir "$work/glibc"
    if [ "$source" = glibc ] && [ "$(dpkg-query -W -f '${Version}' glibc-source 2>/dev/null)" = "$glibc" ] &&
        [ -f "$glibc_source" ] && tar -xzf "$glibc_source" -C "$work/glibc" &&
        (cd "$work/glibc/glibc-$glibc-source" && find . -type f | sed 's|^\./|usr/src/glibc/|' | sort) |
        cmp -s - <(cut -c35- /var/lib/dpkg/info/glibc-source.md5sums | grep '^usr/src/glibc/' | sort) &&
        (cd "$work/glibc/glibc-$glibc-source" && sed -n 's|^\([0-9a-f]*\)  usr/src/glibc/|\1  |p' \
            /var/lib/dpkg/info/glibc-source.md5sums | md5sum -c --quiet --strict) &&
        grep -qF "glibc-$glibc-source.tar.gz" "$notes/README.txt" &&
        cut -c67- "$TRAPEZOID_REPORT_PACKAGE_DIR/SHA256SUMS" | grep -qxF "glibc-$glibc-source.tar.gz"; then
        pass "the release carries the source of $libc_package's glibc, $glibc: glibc-source's files as dpkg has them, named in the notice and in SHA256SUMS"
    else
        fail "the release lacks glibc-$glibc-source.tar.gz, or it is not glibc-source $glibc's files, or the notice or SHA256SUMS do not name it ($libc_package is of $source $glibc)"
    fi
    mkdir -p "$work/relink/LIBC"
    while read -r file; do
        [ "$(debian_owner "$file")" = "$libc_package" ] || continue
        echo "$file" >>"$work/libc-files"
        name=$(basename "$file")
        cp "$file" "$work/relink/LIBC/${name/%-[0-9.]*.a/.a}"
    done <"$work/linked"
    cp "$notes/trapezoid_report.o" "$work/relink/"
    relink=$(sed -n 's/^    \(.* -B LIBC\/ .*\)$/\1/p' "$notes/README.txt")
    if [ -n "$relink" ] && (cd "$work/relink" && bash -c "$relink -Wl,-Map=relink.map") >"$work/relink.log" 2>&1 &&
        cmp -s "$work/relink/trapezoid_report" "$binary"; then
        pass "the notice's command links the packaged trapezoid_report.o into the very program: $relink"
    else
        fail "the notice's command ($relink) does not link the packaged object into the program that the build made:"
        sed 's/^/    /' "$work/relink.log"
    fi
    if [ -f "$work/relink/relink.map" ] && ! grep -qFf "$work/libc-files" "$work/relink/relink.map" &&
        grep -q '^LIBC/libc\.a(' "$work/relink/relink.map"; then
        pass "it takes every file of $libc_package from LIBC: $(cd "$work/relink/LIBC" && echo *)"
    else
        fail "the notice's command still takes files of $libc_package from where the build found them"
    fi
fi
finish
