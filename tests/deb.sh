# The .deb for Debian and Ubuntu that the packages test made: named
# trapezoid-report, it installs the build's program, stripped, its
# compressed manual, a machine-readable copyright, the Debian changelog and
# a lintian override, and nothing else; its fields are complete, its
# Depends is computed (the C library alone), its Installed-Size is what
# dpkg-gencontrol counts of its files, md5sum -c accepts its md5sums, which
# list every file, its program is stripped, its entries are reproducible,
# a SHA-256 file stands beside it, its bill of materials is true to it,
# and lintian reports nothing above info.
. "$(dirname "$0")/lib.sh"

require dpkg-deb lintian jq
deb=$(packaged deb) || exit $?
name=$(basename "$deb")

# field NAME PATTERN: the control field NAME matches PATTERN.
field() {
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    if [[ $value =~ $2 ]]; then pass "$1: ${value%%$'\n'*}"; else fail "$1: '$value'"; fi
}
[[ $name =~ ^trapezoid-report_[0-9.]+-1_[a-z0-9]+\.deb$ ]] && pass "$name" || fail "file name $name"
field Package '^trapezoid-report$'
field Version "^$version-1\$"
field Architecture "^$(dpkg --print-architecture)\$"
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
# It is this build's program, which the other tests check: the linker's
# build ID, which stripping keeps, is the same.
build_id() { "$readelf" -n "$1" | sed -n 's/^ *Build ID: //p'; }
id=$(build_id "$binary")
if [ -n "$id" ] && [ "$id" = "$(build_id "$work/root/usr/bin/trapezoid_report")" ]; then
    pass "the packaged program is the build's (build ID $id)"
else
    fail "the packaged program is not the build's (build ID '${id:-none}')"
fi
program=("${program[@]:0:${#program[@]}-1}" "$work/root/usr/bin/trapezoid_report")
run
check_report "the packaged program writes the report"
check_checksum "$deb"
check_bom "$deb" "gzip|dpkg|dpkg-dev" "$work/root/usr/bin/trapezoid_report"
# Its bill of materials names what the program needs at run time: the
# packages of the Depends field, of its architecture, at the versions
# installed here.
want=$(dpkg-deb -f "$deb" Depends | sed "s/ *([^)]*)//g; s/, */\n/g; s/\$/:$(dpkg-deb -f "$deb" Architecture)/" |
    xargs dpkg-query -W -f '${Package} ${Version}\n' | sort)
got=$(jq -r '.components[] | select(.type == "library") | .name + " " + .version' "$deb.cdx.json" | sort)
if [ -n "$want" ] && [ "$want" = "$got" ]; then
    pass "$name.cdx.json names what its program needs: $want"
else
    fail "$name.cdx.json names '$got', not the Depends field's '$want'"
fi
check_entries "$deb"
# Installed-Size as Debian's own dpkg-gencontrol counts it, from the files.
require dpkg-gencontrol
mkdir -p "$work/gencontrol/debian"
cp -a "$work/root" "$work/gencontrol/debian/trapezoid-report"
printf 'Source: trapezoid-report\nMaintainer: a <a@example.org>\n\nPackage: trapezoid-report\nArchitecture: any\nDescription: d\n d\n' \
    >"$work/gencontrol/debian/control"
printf 'trapezoid-report (%s) unstable; urgency=medium\n\n  * d\n\n -- a <a@example.org>  Thu, 01 Jan 1970 00:00:00 +0000\n' \
    "$(dpkg-deb -f "$deb" Version)" >"$work/gencontrol/debian/changelog"
size=$(cd "$work/gencontrol" && dpkg-gencontrol -ptrapezoid-report -Pdebian/trapezoid-report -O 2>/dev/null |
    sed -n 's/^Installed-Size: //p')
if [ -n "$size" ] && [ "$(dpkg-deb -f "$deb" Installed-Size)" = "$size" ]; then
    pass "Installed-Size: $size, as dpkg-gencontrol counts the files"
else
    fail "Installed-Size: $(dpkg-deb -f "$deb" Installed-Size), where dpkg-gencontrol counts ${size:-nothing}"
fi
changelog=$(gzip -dc "$work/root/usr/share/doc/trapezoid-report/changelog.Debian.gz" | head -n 1)
if [[ $changelog == "trapezoid-report ($(dpkg-deb -f "$deb" Version)) "* ]]; then
    pass "the changelog's first entry is the package's version"
else
    fail "the changelog's first entry, '$changelog', is not version $(dpkg-deb -f "$deb" Version)"
fi
# A maintainer whose name holds & or / (which sed would take for its own)
# is written as it is, in the control file and the changelog.
maintainer='Tom & Jerry / Hanna-Barbera <tom@example.org>'
jq --arg maintainer "$maintainer" --arg out "$work/maintainer" '.maintainer = $maintainer | .package_dir = $out |
    .packages |= { deb }' "$TRAPEZOID_REPORT_RECORD" >"$work/maintainer.json"
if bash "$source_dir/packaging/make-packages.sh" "$work/maintainer.json" >"$work/maintainer.log" 2>&1 &&
    other=$(find "$work/maintainer" -name '*.deb') && [ "$(dpkg-deb -f "$other" Maintainer)" = "$maintainer" ] &&
    dpkg-deb --fsys-tarfile "$other" | tar -xOf - ./usr/share/doc/trapezoid-report/changelog.Debian.gz | gzip -dc |
    grep -qxF " -- $maintainer  $(date -u -R -d "@$(record .date.release)")"; then
    pass "a maintainer named '$maintainer' stands as written in the control file and the changelog"
else
    fail "a maintainer named '$maintainer' does not stand as written:"
    sed 's/^/    /' "$work/maintainer.log"
fi
# Its md5sums, as md5sum -c reads them on the unpacked files, and what
# they list against the files that the package holds.
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./md5sums >"$work/md5sums"
if (cd "$work/root" && md5sum -c --strict "$work/md5sums") >"$work/md5sum-c" 2>&1 &&
    cmp -s "$work/files" <(sed 's|^[0-9a-f]\{32\}  |./|' "$work/md5sums" | sort); then
    pass "its md5sums list every file, and md5sum -c accepts each sum"
else
    fail "its md5sums do not list every file, or md5sum -c rejects a sum:"
    sed 's/^/    /' "$work/md5sum-c" "$work/md5sums"
fi

# lintian: nothing above info (pedantic and experimental tags are not
# shown); running as root earns a remark that is no tag.
lintian --fail-on error,warning --display-info "$deb" 2>&1 |
    grep -v 'running with root privileges' >"$work/lintian"
lintian_status=${PIPESTATUS[0]}
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EW]:' "$work/lintian"; then
    pass "lintian: nothing above info"
else
    fail "lintian (status $lintian_status):"
fi
sed 's/^/    /' "$work/lintian"
finish
