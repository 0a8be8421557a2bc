# Shared by the test scripts, which are bash scripts run by CTest.
#
# A script's arguments are the command that runs the program: the binary
# itself, or a launcher (Wine, valgrind) followed by the binary.
# Environment from CTest:
#   TRAPEZOID_REPORT_RECORD    the build record (cmake/record.cmake), which
#                              the tests read every fact of the build from
#   TRAPEZOID_REPORT_EXPECTED  the folder of expected outputs, written with "\n"
#   TRAPEZOID_REPORT_TOOLS     commands that the launcher needs (wine)
# Each case prints "ok" or "FAIL" and its name; the script exits 1 if any
# case failed, 77 (reported by CTest as skipped) if it cannot apply here.
#
# A missing prerequisite (a tool, a locale, a device) skips the test with a
# line that says what is missing and how to get it; under CI (CI set) it
# fails instead, so that CI never passes by skipping.

set -u
# The tests read what objdump, readelf, tar and the like print, which
# speaks the user's language: the tests themselves run in C.UTF-8. The
# program runs in the caller's locale (`run`), which it must not heed;
# where that locale is not on this machine (as over ssh from another one),
# a launcher that is a script would warn of it on stderr ("setlocale:
# LC_ALL: cannot change locale"), so the program too runs in C.UTF-8.
caller_locale=(env)
if [ -n "$(bash -c : 2>&1)" ]; then
    echo "note: the locale ${LC_ALL:-${LC_CTYPE:-${LANG:-}}} is not on this machine: the tests run in C.UTF-8"
    caller_locale+=(LC_ALL=C.UTF-8)
elif [ -n "${LC_ALL+set}" ]; then
    caller_locale+=("LC_ALL=$LC_ALL")
else
    caller_locale+=(-u LC_ALL)
fi
export LC_ALL=C.UTF-8
unset LANGUAGE
program=("$@")
binary=${program[-1]}
expected_dir=${TRAPEZOID_REPORT_EXPECTED:?}
# Nothing is written before the work folder exists: where it cannot be
# made, the test stops.
work=$(mktemp -d) && [ -d "$work" ] || {
    echo "FAIL cannot make a temporary folder in ${TMPDIR:-/tmp}"
    exit 1
}
trap 'rm -rf "$work"' EXIT
failures=0

# pass CASE, fail CASE: one case's verdict, counted by finish.
pass() {
    echo "ok   $1"
}
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# binary_format [FILE]: pe or elf, read from the magic number of FILE
# (default: the program binary).
binary_format() {
    case $(head -c 4 "${1:-$binary}" | od -An -c | tr -d ' ') in
    MZ*) echo pe ;;
    177ELF) echo elf ;;
    *) echo unknown ;;
    esac
}

# stripped FILE: FILE has no symbol table (an ELF .symtab section, or a PE
# COFF symbol table).
stripped() {
    if [ "$(binary_format "$1")" = pe ]; then
        "$objdump" -t "$1" 2>&1 | grep -q 'no symbols'
    else
        ! "$readelf" -SW "$1" | grep -q ' \.symtab '
    fi
}

# skip WHY: the test cannot apply here, for a reason that the build did
# not choose (a test that cannot apply to a build is not registered
# there). Under CI no skip passes: it fails. A test that has already
# failed a case fails, whatever it finds after.
skip() {
    count_record_faults
    if [ -n "${CI:-}" ]; then
        echo "FAIL skipped, and under CI no skip passes: $*"
        exit 1
    fi
    if [ "$failures" -ne 0 ]; then
        echo "FAIL $failures case(s) failed before this: $*"
        exit 1
    fi
    echo "skipped: $*"
    [ -z "${TRAPEZOID_REPORT_SKIPPED:-}" ] ||
        echo "  ${TRAPEZOID_REPORT_TEST:-$(basename "$0" .sh)}: $*" >>"$TRAPEZOID_REPORT_SKIPPED"
    exit 77
}

# missing WHAT HOW: a prerequisite is missing; HOW says how to get it.
missing() {
    skip "$1 is missing: $2"
}

# debian_package COMMAND: the Debian package of a command that the tests
# use, or nothing.
debian_package() {
    case $1 in
    bc | git | mandoc | lintian | valgrind | strace | zip | unzip | gdb | make) echo "$1" ;;
    gnuplot) echo gnuplot-nox ;;
    wine) echo "wine wine64" ;;
    qemu-*) echo "qemu-user-static on Debian 12, qemu-user from Debian 13 on" ;;
    dpkg-deb | dpkg-query) echo dpkg ;;
    dpkg-gencontrol) echo dpkg-dev ;;
    jq) echo jq ;;
    ninja) echo ninja-build ;;
    readelf | objdump | strings | *-readelf | *-objdump) echo binutils ;;
    script) echo bsdutils ;;
    chroot) echo coreutils ;;
    esac
}

# required_tools: the tools that the scripts of tests/ ask for with require,
# one a line.
required_tools() {
    grep -ho 'require [a-z][-a-z0-9 ]*' "$(dirname "${BASH_SOURCE[0]}")"/*.sh | sed 's/^require //' |
        tr ' ' '\n' | grep -vx '' | sort -u
}

# require COMMAND...: each command is on PATH (or, with a slash, a file that
# can be run). A file of this project's that cannot be run is a fault of
# the project, not a missing tool: the test fails.
require() {
    local command package
    for command in "$@"; do
        if [[ $command == */* ]]; then
            [ -x "$command" ] && continue
            if [[ $command == "${source_dir:-/nonexistent}"/* ]]; then
                echo "FAIL $command, a file of this project, is missing or cannot be run"
                exit 1
            fi
        else
            command -v "$command" >/dev/null && continue
        fi
        package=$(debian_package "${command##*/}")
        missing "$command" "install it (Debian: apt-get install ${package:-the package that apt-file search bin/${command##*/} names})"
    done
}

# The build record, which every test reads with jq.
require jq
# record FILTER: what the build record says, as jq's FILTER reads it. A
# record that cannot be read, or that lacks what FILTER asks for (a null),
# fails the test, though the reading may stand in a command substitution,
# which can count no failure of its own: a FAIL line, and a line in
# record-faults, which skip and finish count.
record() {
    jq -r "($1) | if . == null then error(\"no such field\") else . end" "${TRAPEZOID_REPORT_RECORD:?}" && return
    echo "FAIL the build record ${TRAPEZOID_REPORT_RECORD} does not give $(tr -s ' ' <<<"${1//$'\n'/ }")" >&2
    echo "$1" >>"$work/record-faults"
    return 1
}
# count_record_faults: the record's failed readings, counted as failed
# cases.
count_record_faults() {
    [ ! -f "$work/record-faults" ] || failures=$((failures + $(wc -l <"$work/record-faults")))
    rm -f "$work/record-faults"
}
# A record that cannot be read is a fault of the build: no test runs on
# facts that are not there. (One jq run reads them all: each takes some
# 50 ms.)
if ! { read -r version && read -r source_dir && read -r build_dir && read -r newline && read -r cmake &&
    read -r readelf && read -r objdump; } < <(record '.version, .source_dir, .build_dir, .newline, .tools.cmake,
        (.tools.readelf | if . == "" then "readelf" else . end), (.tools.objdump | if . == "" then "objdump" else . end)') ||
    ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "FAIL no build record to read at ${TRAPEZOID_REPORT_RECORD:-}"
    exit 1
fi
# git as the packaging runs it (cmake/gitconfig); the cases that hold the
# packaging to the caller's own configuration set theirs.
export GIT_CONFIG_GLOBAL=$source_dir/cmake/gitconfig GIT_CONFIG_NOSYSTEM=1

# The launcher (an emulator, valgrind) and what it needs.
if [ "${#program[@]}" -gt 1 ]; then
    require "${program[0]}"
fi
# shellcheck disable=SC2086
[ -z "${TRAPEZOID_REPORT_TOOLS:-}" ] || require ${TRAPEZOID_REPORT_TOOLS}

# expected NAME: the path of expected output NAME (a file of the expected
# folder, or any path) in the target's line-end form.
expected() {
    local source=$1 name
    [[ $source == */* ]] || source=$expected_dir/$source
    if [ "$newline" = crlf ]; then
        name=$work/expected-$(basename "$source")
        local text
        text=$(
            cat "$source"
            echo .
        )
        text=${text%.}
        printf '%s' "${text//$'\n'/$'\r\n'}" >"$name"
        echo "$name"
    else
        echo "$source"
    fi
}

# run [ARG...]: runs the program with the caller's standard input, locale
# and the given arguments, behind the commands in the array `launch` (such
# as env -i); keeps stdout and stderr in files and the exit status.
launch=()
run() {
    "${caller_locale[@]}" "${launch[@]}" "${program[@]}" "$@" >"$work/stdout" 2>"$work/stderr"
    status=$?
}

# check CASE STATUS STDOUT-FILE STDERR-FILE: compares the last run with what
# is expected, byte for byte, by two means that share no line: each of the
# exit status, stdout and stderr on its own, where a mismatch is a FAIL
# line of its own; and the three together, sizes and all, for the case's
# verdict. So no one changed line here can let a mismatch pass (the
# helpers test plants one in each stream).
check() {
    local name=$1 want_status=$2 want_stdout=$3 want_stderr=$4 ok=true
    if [ "$status" != "$want_status" ]; then
        echo "FAIL    exit status $status, expected $want_status"
        ok=false
    fi
    local stream want
    for stream in stdout stderr; do
        if [ $stream = stdout ]; then want=$want_stdout; else want=$want_stderr; fi
        if ! cmp -s "$want" "$work/$stream"; then
            echo "FAIL    $stream differs from $want (< expected, > actual):"
            diff <(od -An -c "$want") <(od -An -c "$work/$stream") | head -n 12 | sed 's/^/    /'
            ok=false
        fi
    done
    if cmp -s <(echo "$want_status"; wc -c <"$want_stdout"; cat "$want_stdout" "$want_stderr") \
        <(echo "$status"; wc -c <"$work/stdout"; cat "$work/stdout" "$work/stderr") && $ok; then
        pass "$name"
    else
        fail "$name"
    fi
}

# installed_files: the files that an install holds, sorted, as
# expected/installed-files.txt lists them for Unix; on Windows one folder
# holds everything, with a README of its own.
installed_files() {
    if [ "$(binary_format)" = pe ]; then
        sed "s|.*/||; s|^trapezoid_report\$|$(basename "$binary")|; s|^README.md\$|README.txt|" \
            "$expected_dir/installed-files.txt"
    else
        cat "$expected_dir/installed-files.txt"
    fi | sort
}

# packaged KIND: the path of the build's package of KIND (archive, deb,
# source), as the record names it, made by the make-packages test; fails,
# with a FAIL line, where it is not there.
packaged() {
    local dir="" file="" path
    { IFS= read -r dir && IFS= read -r file; } < <(record ".package_dir, (.packages.$1 // \"\")")
    path=$dir/$file
    if [ ! -f "$path" ]; then
        # Where make-packages skipped, for a tool that it lacks, so does
        # every test of its packages, for the same reason.
        grep -q '^  make-packages: ' "${TRAPEZOID_REPORT_SKIPPED:-/dev/null}" 2>/dev/null &&
            skip "no $1 package: $(sed -n 's/^  make-packages: //p' "$TRAPEZOID_REPORT_SKIPPED" | head -n 1)"
        echo "FAIL no $1 package, $path (the make-packages test makes it)" >&2
        return 1
    fi
    echo "$path"
}

# check_checksum FILE: FILE.sha256 stands beside FILE, and sha256sum -c
# accepts it.
check_checksum() {
    local name
    name=$(basename "$1")
    if [ -f "$1.sha256" ] && (cd "$(dirname "$1")" && sha256sum -c --status "$name.sha256"); then
        pass "$name.sha256 checks out"
    else
        fail "no $name.sha256, or sha256sum -c rejects it"
    fi
}

# bom_property BOM NAME: the value of the property trapezoid_report:NAME
# that BOM records of the package's making.
bom_property() {
    jq -r --arg name "trapezoid_report:$2" '.formulation[0].properties[] | select(.name == $name) | .value' "$1"
}

# licence_in_copyright EXPRESSION FILE: each licence that the SPDX
# EXPRESSION names is one that the Debian copyright FILE grants, in its
# own words; a licence without such words here is not granted. And the
# expression is whole: where the file grants the GPL 3 with the GCC
# Runtime Library Exception, it names the two together.
licence_in_copyright() {
    local text id
    text=$(tr -s ' \n\t' '   ' <"$2")
    if [[ $text == *"version 3.1 of the GCC Runtime Library Exception"* &&
        " $1 " != *" GPL-3.0-or-later WITH GCC-exception-3.1 "* ]]; then
        return 1
    fi
    for id in $(sed -E 's/\(|\)//g; s/ (AND|OR|WITH) / /g' <<<"$1"); do
        case $id in
        LGPL-2.1-or-later) [[ $text == *"GNU Lesser General Public License"*"version 2.1 of the License, or (at your option) any later version"* ]] ;;
        GPL-3.0-or-later) [[ $text == *"version 3, or (at your option) any later"* ]] ;;
        GCC-exception-3.1) [[ $text == *"version 3.1 of the GCC Runtime Library Exception"* ]] ;;
        # Debian's short names, as musl's copyright file spells them.
        ZPL-2.1 | MIT | ISC | BSD-2-Clause | BSD-3-Clause) [[ ${text,,} == *"license: ${id,,} "* ]] ;;
        LicenseRef-*) [[ $text == *"License: ${id#LicenseRef-} "* ]] ;;
        *) false ;;
        esac || return 1
    done
}

# check_bom PACKAGE TOOLS [PROGRAM]: PACKAGE.cdx.json, its bill of
# materials (whose schema CI checks: .ci/run), names PACKAGE with its
# SHA-256, and the time and commit that it was made from; its build used
# no tool but cmake, the compiler and binutils, and those whose Debian
# packages TOOLS (an extended regular expression) names; each library in
# it is at the version that dpkg has installed, with a licence and a
# package URL. With PROGRAM, the program in the package: its SHA-256 is
# the program's.
check_bom() {
    local package=$1 tools=$2 packaged_program=${3:-} bom=$1.cdx.json name library version arch
    name=$(basename "$package")
    require jq dpkg-query
    if [ ! -f "$bom" ]; then
        fail "no bill of materials beside $name"
        return
    fi
    # What the bill says of the package, of its making and of its
    # libraries ("NAME VERSION PURL LICENCE" a line), and the record's
    # facts, each read by one jq run (each takes some 50 ms).
    local bom_name="" bom_hash="" program_hash="" epoch="" commit="" preset="" used="" unique="" libraries=() entry
    {
        read -r bom_name && read -r bom_hash && read -r program_hash && read -r epoch && read -r commit &&
            read -r preset && read -r unique && read -r used && mapfile -t libraries
    } < <(jq -r '(.metadata.component | .name, .hashes[0].content),
        ([.components[] | select(."bom-ref" == "program") | .hashes[0].content] | first // ""),
        ([.formulation[0].properties[] | {key: .name, value}] | from_entries |
            .["trapezoid_report:SOURCE_DATE_EPOCH"], .["trapezoid_report:commit"], .["trapezoid_report:preset"] | . // ""),
        ([.. | objects | ."bom-ref" // empty] | length == (unique | length)),
        ([.formulation[0].components[].name] | join(" ")),
        (.components[] | select(.type == "library") |
            .name + " " + .version + " " + (.purl // "") + " " + (.licenses[0].expression // ""))' "$bom")
    local record_epoch="" record_commit="" record_preset="" record_from="" record_release=""
    { read -r record_epoch && read -r record_commit && read -r record_preset && read -r record_from && read -r record_release; } < <(
        record '.date.epoch, .commit, .preset, .date.from, .date.release')
    if [ "$bom_name $bom_hash" = "$name $(sha256sum <"$package" | cut -d' ' -f1)" ]; then
        pass "$name.cdx.json names the package and its SHA-256"
    else
        fail "$name.cdx.json does not name $name with its SHA-256"
    fi
    if [ -n "$packaged_program" ]; then
        if [ "$program_hash" = "$(sha256sum <"$packaged_program" | cut -d' ' -f1)" ]; then
            pass "$name.cdx.json names the program in it with its SHA-256"
        else
            fail "$name.cdx.json does not give the program's SHA-256"
        fi
    fi
    if [ "$epoch" = "$record_epoch" ] && [ "$commit" = "$record_commit" ] &&
        dated_by_git "$record_commit" "$record_epoch" "$record_from" "$record_release"; then
        pass "$name.cdx.json: SOURCE_DATE_EPOCH $epoch, commit $commit, as git says"
    else
        fail "$name.cdx.json: SOURCE_DATE_EPOCH $epoch and commit $commit, where the record has $record_epoch and $record_commit, and git $(sources_commit)"
    fi
    # The preset that built it is the one whose build folder this is (the
    # presets' binaryDir); a build that no preset configured names none.
    local want=""
    [ -z "$record_preset" ] || want=$(basename "$build_dir")
    if [ "$preset" = "$want" ]; then
        pass "$name.cdx.json: built by the preset '$preset'"
    else
        fail "$name.cdx.json names the preset '$preset', not '$want', the build folder's"
    fi
    local extra
    extra=$(tr ' ' '\n' <<<"$used" | grep -v '^$' |
        grep -Evx "cmake|(g\+\+|gcc|cpp|clang|lld|llvm)(-.*)?|binutils(-.*)?|$tools" | tr '\n' ' ')
    if [ -z "$extra" ] && [ -n "$used" ]; then
        pass "$name.cdx.json: its build used $used"
    else
        fail "$name.cdx.json names tools that made no part of it, or none: ${extra:-none named}"
    fi
    for entry in "${libraries[@]}"; do
        read -r library version purl licence <<<"$entry"
        # Of the architecture that the package URL gives, where dpkg has
        # the library for more than one.
        arch=${purl#*\?arch=} arch=${arch%%&*}
        if [ "$version" = "$(dpkg-query -W -f '${Version}' "$library:$arch" 2>/dev/null)" ] && [ -n "$licence" ] &&
            [[ $purl == pkg:deb/debian/"${library//+/%2B}@${version//+/%2B}?"* && $purl != *+* ]]; then
            pass "$name.cdx.json: $library $version, $licence, $purl"
        else
            fail "$name.cdx.json: $library $version, licence '$licence', purl '$purl': not what dpkg has installed, or no licence or purl"
        fi
        if licence_in_copyright "$licence" "/usr/share/doc/$library/copyright"; then
            pass "$name.cdx.json: $library's copyright file grants $licence"
        else
            fail "$name.cdx.json: $library's copyright file does not grant $licence"
        fi
    done
    if [ "$unique" = true ]; then
        pass "$name.cdx.json: every bom-ref is unique"
    else
        fail "$name.cdx.json: a bom-ref stands twice"
    fi
}

# check_notices FOLDER PACKAGE C-LIBRARY: FOLDER, where PACKAGE's unpacked
# static program stands with its documents, holds the notices of the code
# it embeds: embedded-code/README.txt, and each library's Debian copyright
# file as that package has it installed, for each library in its bill of
# materials, which names the C library (an ERE for its Debian package).
check_notices() {
    local folder=$1 name library version libraries expressions facts
    name=$(basename "$2")
    # Its libraries and its licence expressions, read by one jq run.
    facts=$(jq -r '(.components[] | select(.type == "library") | "library " + .name + " " + .version),
        (.components[].licenses[]?.expression // empty | "expression " + .)' "$2.cdx.json")
    libraries=$(sed -n 's/^library //p' <<<"$facts")
    expressions=$(sed -n 's/^expression //p' <<<"$facts")
    if cut -d' ' -f1 <<<"$libraries" | grep -Eqx "$3"; then
        pass "$name.cdx.json names the C library that its static program embeds"
    else
        fail "$name.cdx.json does not name the C library ($3) that its static program embeds"
    fi
    while read -r library version; do
        if cmp -s "/usr/share/doc/$library/copyright" "$folder/embedded-code/$library.copyright" &&
            grep -qF "  $library $version " "$folder/embedded-code/README.txt"; then
            pass "$name holds the licence of the embedded $library $version, and names it"
        else
            fail "$name lacks $library's copyright file, or its note does not name $library $version"
        fi
    done < <(grep . <<<"$libraries")
    # The full text of each GNU licence that an expression names.
    local text
    for text in LGPL-2.1 GPL-3; do
        grep -q "${text/3/3.0}" <<<"$expressions" || continue
        if cmp -s "/usr/share/common-licenses/$text" "$folder/embedded-code/$text"; then
            pass "$name holds the full text of the $text"
        else
            fail "$name lacks the full text of the $text, or it is not Debian's"
        fi
    done
}

# own_checkout FOLDER: FOLDER is the top of its own git repository, not a
# folder inside some other one (git trusting it, whoever owns it).
own_checkout() {
    local top
    top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null) &&
        [ "$(realpath "$top")" = "$(realpath "$1")" ]
}

# sources_commit: the commit that the sources are, as git says: HEAD where
# they are the top of their git repository and no tracked file differs
# from it, else none.
sources_commit() {
    if own_checkout "$source_dir" &&
        [ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
        git -C "$source_dir" rev-parse HEAD
    else
        echo none
    fi
}

# dated_by_git COMMIT EPOCH FROM RELEASE: the record's commit, COMMIT, is
# the one that git says the sources are, and its date, EPOCH, is that
# commit's (or the caller's SOURCE_DATE_EPOCH, or, with no commit, the
# release's, RELEASE), as the record says where it came from, FROM.
dated_by_git() {
    local commit=$1 epoch=$2 from=$3 release=$4
    [ "$commit" = "$(sources_commit)" ] || return 1
    case $from in
    SOURCE_DATE_EPOCH) [ "$epoch" = "${SOURCE_DATE_EPOCH:-}" ] ;;
    commit) [ "$epoch" = "$(git -C "$source_dir" log -1 --format=%ct "$commit")" ] ;;
    release) [ "$commit" = none ] && [ "$epoch" = "$release" ] ;;
    *) false ;;
    esac
}

# list_entries PACKAGE: one line for each entry of the .tar.gz, .zip or
# .deb (its files), as "MODE OWNER DATE TIME PATH", the time in UTC. A
# .zip has no owner; it shows as 0/0 where it holds no builder's ids.
list_entries() {
    case $1 in
    *.zip)
        require unzip
        local owner=0/0
        # Info-ZIP's and CPack's Unix extra fields carry the builder's ids.
        unzip -Zv "$1" | grep -q 'UID/GID' && owner=builder
        TZ=UTC0 unzip -ZT "$1" | awk -v owner="$owner" '$1 ~ /^[-d][-r][-w][-x]/ {
            d = $7; print $1, owner, substr(d, 1, 4) "-" substr(d, 5, 2) "-" substr(d, 7, 2),
                substr(d, 10, 2) ":" substr(d, 12, 2) ":" substr(d, 14, 2), $NF }'
        ;;
    *.deb) dpkg-deb --fsys-tarfile "$1" | TZ=UTC0 tar --numeric-owner --full-time -tv | awk '{ print $1, $2, $4, $5, $6 }' ;;
    *) TZ=UTC0 tar --numeric-owner --full-time -tvzf "$1" | awk '{ print $1, $2, $4, $5, $6 }' ;;
    esac
}

# check_entries PACKAGE: every entry of PACKAGE is owned by 0/0, dated by
# the record (to the even second at or above it in a .zip, whose DOS times
# count in twos), the program 0755 and every other file 0644, every
# folder 0755; the entries come in name order.
check_entries() {
    local name epoch
    name=$(basename "$1")
    epoch=$(record .date.epoch)
    [[ $1 == *.zip ]] && epoch=$((epoch + epoch % 2))
    list_entries "$1" >"$work/entries"
    if [ ! -s "$work/entries" ]; then
        fail "$name: no entries listed"
        return
    fi
    awk -v date="$(TZ=UTC0 date -d "@$epoch" '+%F %T')" '
        { want = "-rw-r--r--" }
        $1 ~ /^d/ { want = "drwxr-xr-x" }
        $5 ~ /(^|\/)bin\/trapezoid_report$|trapezoid_report\.exe$/ { want = "-rwxr-xr-x" }
        $1 != want { print "    " $5 ": mode " $1 ", expected " want }
        $2 != "0/0" { print "    " $5 ": owner " $2 ", expected 0/0" }
        $3 " " $4 != date { print "    " $5 ": dated " $3 " " $4 ", expected " date }
    ' "$work/entries" >"$work/entry-faults"
    if [ -s "$work/entry-faults" ]; then
        fail "$name: modes, owners and dates of its entries"
        cat "$work/entry-faults"
    else
        pass "$name: programs 0755, files 0644, folders 0755, owned by 0/0, dated $(TZ=UTC0 date -d "@$epoch" '+%F %T')"
    fi
    awk '{ print $5 }' "$work/entries" >"$work/entry-names"
    if LC_ALL=C sort -c "$work/entry-names" 2>/dev/null; then
        pass "$name: entries in name order"
    else
        fail "$name: entries out of name order: $(LC_ALL=C sort -c "$work/entry-names" 2>&1)"
    fi
}

# check_report CASE: the last run wrote the report, nothing else, status 0.
check_report() {
    check "$1" 0 "$(expected report.txt)" /dev/null
}

finish() {
    count_record_faults
    if [ "$failures" -ne 0 ]; then
        echo "$failures case(s) failed"
        exit 1
    fi
    exit 0
}
