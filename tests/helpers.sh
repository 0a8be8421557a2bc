# The helpers of lib.sh on the input that each exists for. The comparison
# of every case, check, fails a program that differs from what is
# expected in its exit status alone, its stdout alone or its stderr alone
# (even by a byte moved from one stream to the other), by both of its
# means: a FAIL line that names the stream, and a FAIL verdict for the
# case; and it passes a program that differs in nothing. A missing tool
# skips, with status 77, but under CI fails. A licence expression is held
# whole to a copyright file: a licence that it does not grant, or the GPL
# with its exception dropped, is refused. A skip after a failed case
# fails; so does a file of this project that cannot be run, and a reading
# of the record that cannot give what it asks for (a field that is not
# there, a record that is not), even in a command substitution, while a
# false, an empty string or an empty list is read as such. The checkers of
# packages, on small packages of their own, each refuse the fault that
# they exist for: a missing package, a checksum that is another's or
# none, a tarball's entry of the wrong mode, owner or date, or out of
# order, or none; a bill of materials of another version of a library
# than dpkg has installed, of another package, of a tool that the build
# may not use, or with a bom-ref twice; the notices of an archive that do
# not name its C library or its version.
. "$(dirname "$0")/lib.sh"

printf 'out' >"$work/want-stdout"
printf 'err' >"$work/want-stderr"
# differ CASE COMMAND STREAM-ERE: check, on the stand-in COMMAND, says
# FAIL for STREAM-ERE and FAIL for the case, or (with STREAM-ERE "")
# passes it.
differ() {
    local before=$failures
    program=(bash -c "$2")
    run
    (check "$1" 0 "$work/want-stdout" "$work/want-stderr") >"$work/verdict"
    if [ -z "$3" ]; then
        if [ "$(cat "$work/verdict")" = "ok   $1" ]; then pass "check passes $1"; else fail "check does not pass $1:"; fi
    elif grep -Eq "^FAIL    ($3)" "$work/verdict" && grep -qx "FAIL $1" "$work/verdict"; then
        pass "check fails $1, by its line and by its verdict"
    else
        fail "check does not fail $1 by both means:"
    fi
    [ "$failures" = "$before" ] || sed 's/^/    /' "$work/verdict"
}
differ "a program that writes what is expected" 'printf out; printf err >&2' ""
differ "a program whose exit status differs" 'printf out; printf err >&2; exit 1' "exit status"
differ "a program whose stdout differs" 'printf ouT; printf err >&2' "stdout"
differ "a program whose stderr differs" 'printf out; printf err >&2; printf x >&2' "stderr"
differ "a program that writes a byte of stdout on stderr" 'printf ou; printf terr >&2' "stdout"

# missing_as CI-VALUE STATUS LINE-ERE: missing, with CI so set, exits with
# STATUS and says LINE.
missing_as() {
    (CI=$1 TRAPEZOID_REPORT_SKIPPED='' && missing "no-such-tool" "install it") >"$work/missing" 2>&1
    local got=$?
    if [ "$got" = "$2" ] && grep -Eq "$3" "$work/missing"; then
        pass "a missing tool, CI='$1': status $got"
    else
        fail "a missing tool, CI='$1': status $got, expected $2 and '$3':"
        sed 's/^/    /' "$work/missing"
    fi
}
missing_as "" 77 '^skipped: no-such-tool is missing: install it$'
missing_as true 1 '^FAIL skipped, and under CI no skip passes: no-such-tool is missing'

# A copyright file in Debian's words for libgcc's licence, and one for a
# permissive licence.
printf '%s\n' 'License: GPL-3+' ' either version 3, or (at your option) any later version.' \
    ' You should have received a copy of version 3.1 of the GCC Runtime Library Exception' >"$work/gcc.copyright"
printf '%s\n' 'Files: *' 'License: MIT' ' Permission is hereby granted' >"$work/mit.copyright"
while IFS='|' read -r expression file verdict; do
    if licence_in_copyright "$expression" "$work/$file.copyright"; then got=granted; else got=refused; fi
    if [ "$got" = "$verdict" ]; then
        pass "'$expression' against the $file copyright: $got"
    else
        fail "'$expression' against the $file copyright: $got, not $verdict"
    fi
done <<'CASES'
GPL-3.0-or-later WITH GCC-exception-3.1|gcc|granted
GPL-3.0-or-later|gcc|refused
MIT|mit|granted
MIT AND Unknown-1.0|mit|refused
BSD-2-Clause|mit|refused
CASES

# verdict CASE STATUS ERE COMMANDS: COMMANDS, run in a subshell of their
# own (whose failures count there alone, from none, with no skip noted)
# and ended by finish, exit with STATUS; and their FAIL lines and the
# lines that detail them (indented), on stdout or stderr, joined by " / ",
# are what ERE matches whole, or none where ERE is "".
verdict() {
    rm -f "$work/record-faults"
    (failures=0 TRAPEZOID_REPORT_SKIPPED='' && eval "$4"; finish) >"$work/verdict" 2>&1
    local got=$? faults
    faults=$(grep -E '^(FAIL|    )' "$work/verdict" | sed 's/^ *//' | paste -sd '\t' | sed 's:\t: / :g')
    if [ "$got" = "$2" ] && if [ -z "$3" ]; then [ -z "$faults" ]; else grep -Eqx -- "$3" <<<"$faults"; fi; then
        pass "$1: status $got${faults:+, $faults}"
    else
        fail "$1: status $got, not $2, or its faults not '$3':"
        sed 's/^/    /' "$work/verdict"
    fi
}

# The harness's own faults: a skip after a failed case, a file of this
# project that cannot be run, a record that cannot give what is asked.
printf '{ "off": false, "empty": "", "none": [] }' >"$work/record.json"
while IFS='|' read -r name status ere commands; do
    verdict "$name" "$status" "$ere" "$commands"
done <<CASES
a skip after a failed case|1|FAIL a case / FAIL 1 case\(s\) failed before this: a reason|CI= && fail "a case" && skip "a reason"
a file of this project that is missing|1|FAIL $source_dir/no-such-script, a file of this project, is missing or cannot be run|CI= && require "$source_dir/no-such-script"
a missing tool elsewhere|77||CI= && require /nonexistent/no-such-tool
a tool that is there|0||require sh
a record's false|0||TRAPEZOID_REPORT_RECORD="$work/record.json" && [ "\$(record .off)" = false ] || fail "not false"
a record's empty string|0||TRAPEZOID_REPORT_RECORD="$work/record.json" && [ -z "\$(record .empty)" ] || fail "not empty"
a record's empty list|0||TRAPEZOID_REPORT_RECORD="$work/record.json" && [ -z "\$(record '.none[]')" ] || fail "not empty"
a field that the record lacks, read in a command substitution|1|FAIL the build record $work/record.json does not give \.flags\.compile\[\]|TRAPEZOID_REPORT_RECORD="$work/record.json" && flags=\$(record '.flags.compile[]')
a field that the record lacks, then a skip|1|FAIL the build record .* does not give \.gone / FAIL 1 case\(s\) failed before this: a reason|TRAPEZOID_REPORT_RECORD="$work/record.json" && CI= && gone=\$(record .gone) ; skip "a reason"
a record that is not there|1|FAIL the build record $work/no-record.json does not give \.version|TRAPEZOID_REPORT_RECORD="$work/no-record.json" && version=\$(record .version)
the tests on a record that is not there|1|FAIL the build record $work/no-record.json does not give \.version, \.source_dir, .* / FAIL no build record to read at $work/no-record.json|TRAPEZOID_REPORT_RECORD="$work/no-record.json" bash -c '. "\$1"' - "$source_dir/tests/lib.sh" || exit
CASES

# The checkers of packages, on small packages: a record of their date and
# folder, a checksum file, tarballs of a program and a document, a bill of
# materials that names the C library as dpkg has it, and the notices of
# an archive.
epoch=1700000000
mkdir "$work/packages" "$work/no-checkout"
cat >"$work/record.json" <<RECORD
{ "commit": "none", "date": { "epoch": $epoch, "from": "release", "release": $epoch }, "preset": "",
  "package_dir": "$work/packages", "packages": { "deb": "a.deb", "archive": "gone.tar.gz" } }
RECORD
export TRAPEZOID_REPORT_RECORD="$work/record.json"
source_dir=$work/no-checkout
printf 'a package' >"$work/packages/a.deb"
printf 'another' >"$work/packages/b.deb"
(cd "$work/packages" && sha256sum a.deb >a.deb.sha256 && sha256sum a.deb | sed 's/a\.deb$/b.deb/' >b.deb.sha256)
mkdir -p "$work/tree/pkg/bin" "$work/tree/pkg/share/doc"
printf 'program' >"$work/tree/pkg/bin/trapezoid_report"
printf 'readme' >"$work/tree/pkg/share/doc/README.md"
# tarball NAME README-MODE PROGRAM-MODE TAR-OPTION...: a tarball of the
# tree, made as the packages are but for what the options change.
tarball() {
    find "$work/tree" -type d -exec chmod 0755 {} +
    chmod "$2" "$work/tree/pkg/share/doc/README.md"
    chmod "$3" "$work/tree/pkg/bin/trapezoid_report"
    local name=$1
    shift 3
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -czf "$work/packages/$name" -C "$work/tree" "$@"
}
tarball good.tar.gz 0644 0755 pkg
tarball mode.tar.gz 0664 0755 pkg
tarball program.tar.gz 0644 0644 pkg
tarball owner.tar.gz 0644 0755 --owner=1000 pkg
tarball date.tar.gz 0644 0755 --mtime=@$((epoch + 1)) pkg
tarball order.tar.gz 0644 0755 --no-recursion pkg pkg/share pkg/share/doc pkg/share/doc/README.md pkg/bin pkg/bin/trapezoid_report
tarball empty.tar.gz 0644 0755 --no-recursion -T /dev/null
date=$(TZ=UTC0 date -d "@$epoch" '+%F %T')
while IFS='|' read -r name status ere commands; do
    verdict "$name" "$status" "$ere" "$commands"
done <<CASES
a package that is there|0||packaged deb >/dev/null || exit 1
a package that is not there|1|FAIL no archive package, $work/packages/gone.tar.gz \(the make-packages test makes it\)|packaged archive >/dev/null || exit 1
a package of a kind that the record does not name|1|FAIL no source package, $work/packages/ \(the make-packages test makes it\)|packaged source >/dev/null || exit 1
a package that make-packages skipped, without CI|77||printf '  make-packages: zip is missing\\n' >"$work/skipped" && (CI= TRAPEZOID_REPORT_SKIPPED="$work/skipped" packaged archive) || exit \$?
a package and its checksum|0||check_checksum "$work/packages/a.deb"
a package whose checksum is another's|1|FAIL no b.deb.sha256, or sha256sum -c rejects it|check_checksum "$work/packages/b.deb"
a package without a checksum|1|FAIL no a.deb.sha256, or sha256sum -c rejects it|rm "$work/packages/a.deb.sha256" && check_checksum "$work/packages/a.deb"
a tarball made as the packages are|0||check_entries "$work/packages/good.tar.gz"
a document 0664|1|FAIL mode.tar.gz: modes, owners and dates of its entries / pkg/share/doc/README.md: mode -rw-rw-r--, expected -rw-r--r--|check_entries "$work/packages/mode.tar.gz"
a program 0644|1|FAIL program.tar.gz: modes, owners and dates of its entries / pkg/bin/trapezoid_report: mode -rw-r--r--, expected -rwxr-xr-x|check_entries "$work/packages/program.tar.gz"
entries owned by 1000|1|FAIL owner.tar.gz: modes, owners and dates of its entries( / pkg[^:]*: owner 1000/0, expected 0/0){6}|check_entries "$work/packages/owner.tar.gz"
entries a second late|1|FAIL date.tar.gz: modes, owners and dates of its entries( / pkg[^:]*: dated [-0-9]+ [:0-9]+, expected $date){6}|check_entries "$work/packages/date.tar.gz"
entries out of name order|1|FAIL order.tar.gz: entries out of name order: .*|check_entries "$work/packages/order.tar.gz"
a tarball of no entries|1|FAIL empty.tar.gz: no entries listed|check_entries "$work/packages/empty.tar.gz"
CASES

# A bill of materials of a.deb and of the program beside it, which names
# the C library at the version that dpkg has installed, made by tools
# that its build may use; and the notices of an archive that embeds it.
# Each case changes one fact of it (sed) and sees check_bom or
# check_notices refuse it.
require dpkg dpkg-query
arch=$(dpkg --print-architecture)
libc=$(dpkg-query -W -f '${Version}' "libc6:$arch")
purl="pkg:deb/debian/libc6@${libc//+/%2B}?arch=$arch&distro=debian"
cat >"$work/good.cdx.json" <<BOM
{ "metadata": { "component": { "name": "a.deb", "hashes": [ { "alg": "SHA-256", "content": "$(sha256sum <"$work/packages/a.deb" | cut -d' ' -f1)" } ] } },
  "components": [
    { "type": "application", "bom-ref": "program", "hashes": [ { "alg": "SHA-256", "content": "$(sha256sum <"$work/tree/pkg/bin/trapezoid_report" | cut -d' ' -f1)" } ] },
    { "type": "library", "name": "libc6", "version": "$libc", "purl": "$purl", "bom-ref": "$purl",
      "licenses": [ { "expression": "LGPL-2.1-or-later" } ] } ],
  "formulation": [ { "properties": [
      { "name": "trapezoid_report:SOURCE_DATE_EPOCH", "value": "$epoch" },
      { "name": "trapezoid_report:commit", "value": "none" },
      { "name": "trapezoid_report:preset", "value": "" } ],
    "components": [ { "name": "cmake" }, { "name": "g++-12" }, { "name": "dpkg" } ] } ] }
BOM
notices=$work/notices/embedded-code
mkdir -p "$notices"
cp /usr/share/doc/libc6/copyright "$notices/libc6.copyright"
cp /usr/share/common-licenses/LGPL-2.1 "$notices/"
printf '  libc6 %s %s\n    LGPL-2.1-or-later\n' "$libc" "$arch" >"$notices/README.txt"
while IFS='|' read -r name status ere change commands; do
    sed "$change" "$work/good.cdx.json" >"$work/packages/a.deb.cdx.json"
    verdict "$name" "$status" "$ere" "$commands"
done <<CASES
a bill as dpkg has it|0||s/^//|check_bom "$work/packages/a.deb" dpkg "$work/tree/pkg/bin/trapezoid_report"
a bill of another version of the C library|1|FAIL a\.deb\.cdx\.json: libc6 0\.0-0, licence 'LGPL-2\.1-or-later', purl 'pkg:deb/debian/libc6@0\.0-0\?arch=[a-z0-9]+&distro=debian': not what dpkg has installed, or no licence or purl|s/"$libc"/"0.0-0"/; s/${libc//+/%2B}/0.0-0/g|check_bom "$work/packages/a.deb" dpkg
a bill of another package|1|FAIL a\.deb\.cdx\.json does not name a\.deb with its SHA-256|s/"name": "a\.deb"/"name": "b.deb"/|check_bom "$work/packages/a.deb" dpkg
a bill of a tool that the build may not use|1|FAIL a\.deb\.cdx\.json names tools that made no part of it, or none: dpkg |s/^//|check_bom "$work/packages/a.deb" gzip
a bill whose bom-ref stands twice|1|FAIL a\.deb\.cdx\.json: a bom-ref stands twice|s/"bom-ref": "pkg[^"]*"/"bom-ref": "program"/|check_bom "$work/packages/a.deb" dpkg
the notices of what a bill names|0||s/^//|check_notices "$work/notices" "$work/packages/a.deb" libc6
the notices of an archive without its C library|1|FAIL a\.deb\.cdx\.json does not name the C library \(musl-dev\) that its static program embeds|s/^//|check_notices "$work/notices" "$work/packages/a.deb" musl-dev
the notices of another version|1|FAIL a\.deb lacks libc6's copyright file, or its note does not name libc6 0\.0-0|s/"$libc"/"0.0-0"/|check_notices "$work/notices" "$work/packages/a.deb" libc6
CASES
finish
