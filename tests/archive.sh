# The archive that the packages test made (.tar.gz, or .zip for Windows)
# holds the installed files under one top folder, named as the archive,
# with the program stripped; its entries are reproducible (modes, owner
# 0/0, the packages' date, name order); a SHA-256 file beside it checks
# out; its bill of materials is true to it; and the static program carries
# the notices of the code that the link put into it, exactly those that
# its link map shows. The Windows .exe carries a version resource made
# from the project's version; the .zip's README.txt names the files
# beside it.
. "$(dirname "$0")/lib.sh"

require jq ninja
name=$(basename "$binary")
installed_files >"$work/want-files"
archive=$(packaged archive) || exit $?
# Its name says what it holds: the Windows .zip, or the .tar.gz of the
# program's processor, as readelf reads it.
if [ "$(binary_format)" = pe ]; then
    suffix=-win64.zip
else
    suffix=-Linux-$("$readelf" -h "$binary" | grep -q AArch64 && echo aarch64 || echo x86_64).tar.gz
fi
if [[ $archive == *"$suffix" ]]; then
    pass "$(basename "$archive") is named for what it holds, *$suffix"
else
    fail "$(basename "$archive") holds a program for *$suffix"
fi
top=$(basename "$archive" | sed 's/\.tar\.gz$//; s/\.zip$//')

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

require "$objdump" "$readelf" strings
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
    grep -A1 -x ProductVersion "$work/resource" | grep -qx "$(record .version)" ||
        fail "the resource's ProductVersion is not the project's version, $(record .version)"
    # The README for Windows: every line ends in CR LF, as Notepad shows
    # them, and each size in bytes that it gives is the report's on
    # Windows, CR LF and all.
    readme=$work/unpacked/$top/README.txt
    if [ -s "$readme" ] && ! grep -qv $'\r$' "$readme"; then
        pass "README.txt's lines end in CR LF"
    else
        fail "README.txt has lines that do not end in CR LF"
    fi
    # Its "In this folder" names each file and folder at the top of the
    # .zip but itself, and nothing else; Windows writes a folder with a \
    # after it.
    listed=$(awk '{ sub(/\r$/, "") } /^-+$/ { section = (previous == "In this folder"); next } { previous = $0 }
        section && match($0, /^[^ ]+  +/) { name = $1; gsub(/\\/, "/", name); print name }' "$readme" | sort)
    present=$(cd "$work/unpacked/$top" && for entry in *; do
        [ -d "$entry" ] && echo "$entry/" || [ "$entry" = README.txt ] || echo "$entry"
    done | sort)
    if [ -n "$listed" ] && [ "$listed" = "$present" ]; then
        pass "README.txt names what its folder holds: $(echo $listed)"
    else
        fail "README.txt names $(echo $listed) in its folder, which holds $(echo $present) beside it"
    fi
    size=$(wc -c <"$(expected report.txt)")
    sizes=$(grep -oE '[0-9]+ bytes' "$readme" | sort -u | tr '\n' ' ')
    if [ "$sizes" = "$size bytes " ]; then
        pass "README.txt gives the report's size on Windows, $size bytes"
    else
        fail "README.txt gives the sizes ${sizes:-none}, where the report is $size bytes on Windows"
    fi
fi
check_entries "$archive"
check_checksum "$archive"
case $archive in
*.tar.gz) archive_tools='tar|gzip' c_library='musl-dev' ;;
*) archive_tools='zip' c_library='mingw-w64-x86-64-dev' ;;
esac
check_bom "$archive" "$archive_tools" "$packaged_binary"
# debian_owner FILE: the Debian package that holds FILE, as NAME:ARCH
# where dpkg has it for more than one architecture.
debian_owner() { dpkg-query -S "$(realpath "$1")" 2>/dev/null | sed -E 's/(, |: ).*//'; }
# The files that the link took code from, as the linker itself says, not
# its map, which the packaging reads: the program linked again by the
# build's own command (as Ninja has it), with --trace given twice, names
# each object file that it loaded, and each archive member that it took,
# as (ARCHIVE)MEMBER.
[ "$(record .generator)" = Ninja ] || skip "the link is read back from Ninja's commands, and this build is $(record .generator)'s"
link=$(cd "$build_dir" && ninja -t commands trapezoid_report | tail -n 1)
link=${link#: && } link=${link% && :}
(cd "$build_dir" && bash -c "${link/-Wl,-Map=*.map /} -Wl,--trace,--trace -o $(printf %q "$work/relinked")") >"$work/trace" 2>&1 ||
    { fail "the program does not link again by the build's command:"; sed 's/^/    /' "$work/trace"; }
{ sed -n 's/^(\(\/[^)]*\)).*/\1/p' "$work/trace"; grep -E '^/.*\.o$' "$work/trace"; } | sort -u >"$work/linked"
check_notices "$(dirname "$packaged_binary")/$([ "$(binary_format)" = pe ] || echo ../share/doc/trapezoid_report)" \
    "$archive" "$c_library"
# The bill of materials names each Debian package that holds such a file,
# of its own architecture, and no other library.
want=$(while read -r file; do
    package=$(debian_owner "$file")
    if [ -n "$package" ]; then dpkg-query -W -f '${Package}:${Architecture}\n' "$package"; else echo "none:$file"; fi
done <"$work/linked" | sort -u)
got=$(jq -r '.components[] | select(.type == "library") | .name + ":" + (.purl | capture("arch=(?<a>[^&]*)").a)' \
    "$archive.cdx.json" | sort)
if [ -s "$work/linked" ] && [ "$want" = "$got" ]; then
    pass "$(basename "$archive").cdx.json names the libraries that the linker took code from: $(echo $want)"
else
    fail "$(basename "$archive").cdx.json names the libraries $(echo $got), where the linker took code from $(echo $want)"
fi
# The README, in its Installing section, names each file of the
# compiler's own that the linker took code from (its libraries without
# .a: libgcc, libssp; its start files: crtbeginS.o), beside the C
# library; the .zip's own README names each of those libraries.
sed -n '/^## Installing/,/^### Installing the \.deb/p' "$source_dir/README.md" >"$work/installing"
while read -r file; do
    [[ $(debian_owner "$file") =~ ^($c_library)(:|$) ]] && continue
    file=$(basename "$file" .a)
    documents=("$work/installing") named="the README's Installing section"
    if [[ $file == lib* && "$(binary_format)" == pe ]]; then
        documents+=("$work/unpacked/$top/README.txt") named+=" and README.txt"
    fi
    if [ "$(grep -lw -- "$file" "${documents[@]}" | wc -l)" = ${#documents[@]} ]; then
        pass "$file, which the program holds code from, is named in $named"
    else
        fail "$file, which the program holds code from, is not named in $named"
    fi
done <"$work/linked"
# The static Linux program is musl's: it takes nothing from glibc (libc6's
# packages), nor from the C++ library, which is built for glibc; and so it
# is small, 100 KiB at the most (glibc's static programs are some 700).
if [[ $archive == *.tar.gz ]]; then
    size=$(wc -c <"$packaged_binary")
    if [ "$size" -le 102400 ]; then
        pass "the packaged program is $size bytes, at most 100 KiB"
    else
        fail "the packaged program is $size bytes, over 100 KiB"
    fi
    foreign=$(grep -E '^(libc6|libstdc\+\+)' <<<"$want" | tr '\n' ' ')
    if [ -s "$work/linked" ] && [ -z "$foreign" ]; then
        pass "the program takes nothing from glibc or libstdc++"
    else
        fail "the program takes code from ${foreign:-nothing, as the linker traced it}"
    fi
fi
finish
