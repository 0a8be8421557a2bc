# The .deb for Debian and Ubuntu: named trapezoid-report, it installs the
# dynamically linked program, its compressed manual, a machine-readable
# copyright, the Debian changelog and a lintian override, and nothing else;
# its fields are complete, its Depends is computed (the C library alone),
# its program is stripped, a SHA-256 file stands beside it, and lintian
# reports nothing above info; what it does report, and the size of the
# .comment section that it notes, are what HACKING.md says.
. "$(dirname "$0")/lib.sh"

require dpkg-deb lintian
make_package DEB
deb=$package
check_named "$deb"
name=$(basename "$deb")

# field NAME PATTERN: the control field NAME matches PATTERN.
field() {
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    if [[ $value =~ $2 ]]; then pass "$1: ${value%%$'\n'*}"; else fail "$1: '$value'"; fi
}
[[ $name =~ ^trapezoid-report_[0-9.]+-1_[a-z0-9]+\.deb$ ]] && pass "$name" || fail "file name $name"
field Package '^trapezoid-report$'
field Section '^math$'
field Priority '^optional$'
field Maintainer '^[^<>]+ <[^@<> ]+@[^@<> ]+>$'
field Depends '^libc6 \(>= [0-9.]+\)$'
field Description $'^[^\n]{1,79}\n .*prints'

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$work/files"
printf '%s\n' ./usr/bin/trapezoid_report \
    ./usr/share/doc/trapezoid-report/changelog.Debian.gz \
    ./usr/share/doc/trapezoid-report/copyright \
    ./usr/share/lintian/overrides/trapezoid-report \
    ./usr/share/man/man1/trapezoid_report.1.gz | sort >"$work/want-files"
if cmp -s "$work/want-files" "$work/files"; then
    pass "the package holds the program, manual, copyright and changelog"
else
    fail "the package's files (< expected, > found):"
    diff "$work/want-files" "$work/files" | sed 's/^/    /'
fi

dpkg-deb -x "$deb" "$work/root"
if stripped "$work/root/usr/bin/trapezoid_report"; then
    pass "the packaged program is stripped"
else
    fail "the packaged program keeps its symbol table"
fi
check_checksum "$deb"
# cpack wrote the .deb's members with libarchive: its bill of materials
# names it among the tools, with dpkg-dev and file, which read the program.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
check_bom "$deb" "gzip|dpkg-dev|file|libarchive[0-9a-z]*" \
    "$work/unpacked/usr/bin/trapezoid_report"
if jq -r '.formulation[0].components[].name' "$deb.cdx.json" | grep -Eqx 'libarchive[0-9a-z]*'; then
    pass "$name.cdx.json names libarchive, which wrote the .deb's members"
else
    fail "$name.cdx.json does not name libarchive, which wrote the .deb's members"
fi
check_entries "$deb"
changelog=$(gzip -dc "$work/root/usr/share/doc/trapezoid-report/changelog.Debian.gz" | head -n 1)
if [[ $changelog == "trapezoid-report ($(dpkg-deb -f "$deb" Version)) "* ]]; then
    pass "the changelog's first entry is the package's version"
else
    fail "the changelog's first entry, '$changelog', is not version $(dpkg-deb -f "$deb" Version)"
fi

# lintian: nothing above info (pedantic and experimental tags are not
# shown), overrides shown; it fails on an error itself, and on a warning
# here. Running as root earns a remark that is no tag.
lintian --display-info --show-overrides "$deb" 2>&1 |
    grep -v 'running with root privileges' >"$work/lintian"
lintian_status=${PIPESTATUS[0]}
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EW]:' "$work/lintian"; then
    pass "lintian: nothing above info"
    sed 's/^/    /' "$work/lintian"
else
    fail "lintian (status $lintian_status):"
    sed 's/^/    /' "$work/lintian"
fi
# What lintian still reports (info) or was told to pass over (an override)
# is what HACKING.md's Packages section lists as remaining, a tag an item,
# for the package of a release built by GCC, as the package preset builds
# it. (A debug build adds the tags of an unoptimised program; Clang's
# build has no fortified functions, which glibc gives GCC alone, and
# Clang's strip leaves no .comment.)
hacking=${TRAPEZOID_REPORT_SOURCE_DIR:?}/HACKING.md
sed -n 's/^[IO]: trapezoid-report: \([a-z0-9-]*\).*/\1/p' "$work/lintian" | sort -u >"$work/tags"
awk '/^## / { inside = ($0 == "## Packages") } inside && /^- `[a-z0-9-]+/' "$hacking" |
    sed 's/^- `\([a-z0-9-]*\).*/\1/' | sort -u >"$work/listed-tags"
if [ -z "${TRAPEZOID_REPORT_OPTIMISED:-}" ] || [ "${TRAPEZOID_REPORT_CXX_COMPILER_ID:-}" != GNU ]; then
    echo "note: not a release built by GCC: lintian's tags are not compared with HACKING.md's"
elif [ -s "$work/tags" ] && cmp -s "$work/tags" "$work/listed-tags"; then
    pass "lintian's remaining tags are those that HACKING.md lists: $(tr '\n' ' ' <"$work/tags")"
else
    fail "lintian's remaining tags, and those that HACKING.md lists (< lintian, > HACKING.md):"
    diff "$work/tags" "$work/listed-tags" | sed 's/^/    /'
fi
# And the size that HACKING.md gives the .comment section, where the
# program was built by the compiler it names ("N bytes with Debian R's
# GCC"): the section's one line, GCC's, names its version and Debian's
# release.
readelf=${TRAPEZOID_REPORT_READELF:-readelf}
program_file=$work/root/usr/bin/trapezoid_report
read -r claimed_size claimed_release < <(tr -s ' \n' '  ' <"$hacking" |
    sed -n 's/.*They cost \([0-9]*\) bytes with Debian \([0-9]*\).s GCC.*/\1 \2/p')
"$readelf" -p .comment "$program_file" >"$work/comment" 2>&1 &&
    "$readelf" -SW "$program_file" >"$work/sections" 2>&1 || readelf_failed=yes
comment=$(sed -n 's/^ *\[ *[0-9a-f]*\]  //p' "$work/comment")
size=$(sed -n 's/.* \.comment  *[A-Z]*  *[0-9a-f]*  *[0-9a-f]*  *\([0-9a-f]*\) .*/\1/p' "$work/sections")
if [ -n "${readelf_failed:-}" ]; then
    fail "$readelf cannot read the packaged program: $(head -n 1 "$work/comment")"
elif [ -z "${claimed_size:-}" ]; then
    fail "HACKING.md gives no size of the .comment section (\"They cost N bytes with Debian R's GCC\")"
elif [[ $comment != *$'\n'* && $comment =~ ^GCC:\ \(Debian\ [0-9.]+-[0-9]+\+deb${claimed_release}u[0-9]+\) ]]; then
    if [ -n "$size" ] && [ "$((16#$size))" = "$claimed_size" ]; then
        pass "the .comment section is $claimed_size bytes, as HACKING.md says of Debian $claimed_release's GCC"
    else
        fail "the .comment section is $((16#${size:-0})) bytes, not HACKING.md's $claimed_size"
    fi
else
    echo "note: the program's .comment, '$comment', is not Debian $claimed_release's GCC's:" \
        "HACKING.md's size of it is not compared"
fi

# The other compressions: dpkg's own, each the same bytes twice; those
# that dpkg no longer builds, refused by cpack with a plain message and no
# package left behind.
cp "$deb" "$work/default.deb"
for compression in xz zstd bzip2 lzma; do
    made=()
    for pass_number in 1 2; do
        rm -rf "$work/package"
        if make_package DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=$compression 2>/dev/null; then
            cp "$package" "$work/$compression-$pass_number.deb"
            made+=("$work/$compression-$pass_number.deb")
        fi
    done
    case $compression in
    xz | zstd)
        if [ "${#made[@]}" = 2 ] && cmp -s "${made[@]}" &&
            dpkg-deb -c "${made[0]}" >/dev/null && ar t "${made[0]}" | grep -qx "data.tar.${compression/zstd/zst}" &&
            [ "$(dpkg-deb --fsys-tarfile "${made[0]}" | md5sum)" = "$(dpkg-deb --fsys-tarfile "$work/default.deb" | md5sum)" ]; then
            pass "compressed with $compression: a valid .deb of the same files, the same bytes twice"
        else
            fail "compressed with $compression: no valid .deb, or not the same bytes twice"
        fi
        ;;
    *)
        if [ "${#made[@]}" = 0 ] && grep -q "cannot be compressed with '$compression'" "$work/cpack.log" &&
            [ -z "$(find "$work/package" -name '*.deb' 2>/dev/null)" ]; then
            pass "compressed with $compression: refused, with a plain message"
        else
            fail "compressed with $compression: not refused"
        fi
        ;;
    esac
done
finish
