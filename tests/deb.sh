# The .deb for Debian and Ubuntu: named trapezoid-report, it installs the
# dynamically linked program, its compressed manual, a machine-readable
# copyright, the Debian changelog and a lintian override, and nothing else;
# its fields are complete, its Depends is computed (the C library alone),
# its program is stripped, a SHA-256 file stands beside it, and lintian
# reports nothing above info.
. "$(dirname "$0")/lib.sh"

require dpkg-deb lintian
make_package DEB
deb=$package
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

# lintian: nothing above info (pedantic and experimental tags are not
# shown). Running as root earns a remark that is no tag.
lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' >"$work/lintian"
lintian_status=${PIPESTATUS[0]}
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EW]:' "$work/lintian"; then
    pass "lintian: nothing above info"
    sed 's/^/    /' "$work/lintian"
else
    fail "lintian (status $lintian_status):"
    sed 's/^/    /' "$work/lintian"
fi
finish
