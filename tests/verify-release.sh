# tools/verify-release trusts nothing that it reads: before it makes any
# root, it refuses a package that its bill of materials does not describe
# or that is of another commit than the release named (status 1), and a
# package or bill of materials that is missing (beside the package as
# named, a link or not), malformed or names what is no Debian package and
# version, packages whose bills of materials disagree, a release that this
# clone lacks, a tool that it needs missing, or a call without a package
# (status 2), each with a message that names the fault. No word of a
# refused bill of materials reaches a command: an injected command is
# never run, and mmdebstrap (a stand-in, here) never starts. Once the root
# is made, it passes only the same packages and bills of materials,
# rebuilt with the packages' date and versions (0); it fails on any
# difference in any one, on a package that the rebuild does not make, and
# on a failed rebuild (1); and it cannot try without the versions (2).
# tools/debian-root's statuses and refusals are held below. CI runs both
# for real.
. "$(dirname "$0")/lib.sh"

require git jq dpkg
own_checkout "$source_dir" || skip "the sources are not a git checkout of their own"
tarball=$(packaged deb) || exit $?
name=$(basename "$tarball")
commit=$(git -C "$source_dir" rev-parse HEAD)
source_package=$(packaged source) || exit 1
source_name=$(basename "$source_package")
# The cases' bills of materials: the package's, as a release's .deb made
# by the package preset has it, each edited by a filter of its own, in
# which property(NAME) is the value of the build's property
# trapezoid_report:NAME, and $injected a command that touches
# $work/injected (as apt would read NAME=VERSION: an option that runs it),
# in words that hold no space, which would end them. One jq run makes them
# all (each run takes some 40 ms).
# The refusals, CASE|STATUS|MESSAGE-ERE|FILTER: the package with its bill
# so edited, verify-release exits with STATUS and says MESSAGE.
read -rd '' refusals <<'CASES'
a package of another commit than the release|1|is of commit 0123456789abcdef0123456789abcdef01234567, not of the release|property("commit") = "0123456789abcdef0123456789abcdef01234567"
a tool named as an apt option that runs a command|2|names a tool that is no Debian package and version: '-oDpkg|.formulation[0].components[0] |= (.name = "-oDpkg::Pre-Invoke::" | .version = $injected)
a version with a command in it|2|names a tool that is no Debian package and version: '[a-z].* 1;touch|.formulation[0].components[0].version = "1;" + $injected
a bill of materials without its build|2|its commit is missing|del(.formulation)
a release that is no Debian suite|2|its release is missing, or not of the form|property("release") = "debian 12 (bookworm; id)"
a date that is no number|2|its SOURCE_DATE_EPOCH is missing, or not of the form|property("SOURCE_DATE_EPOCH") = "$(id)"
a preset that the commit does not have|2|names the preset no-such-preset, which [0-9a-f]{40} does not have|property("preset") = "no-such-preset"
its commit, valid, then a command|2|its commit is missing, or not of the form|property("commit") |= . + "$(" + $injected + ")"
its release, valid, then a command|2|its release is missing, or not of the form|property("release") |= . + "$(" + $injected + ")"
its SOURCE_DATE_EPOCH, valid, then a command|2|its SOURCE_DATE_EPOCH is missing, or not of the form|property("SOURCE_DATE_EPOCH") |= . + "$(" + $injected + ")"
its preset, valid, then a command|2|its preset is missing, or not of the form|property("preset") |= . + "$(" + $injected + ")"
a tool's name, valid, then more|2|names a tool that is no Debian package and version|.formulation[0].components[0].name |= . + ";id"
a version that ends in +, which apt reads as an action|2|names a tool that is no Debian package and version|.formulation[0].components[0].version |= . + "+"
a version that ends in -, which apt reads as an action|2|names a tool that is no Debian package and version|.formulation[0].components[0].version |= . + "-"
a tool whose package URL names no architecture|2|names a tool that is no Debian package and version|.formulation[0].components[0].purl |= sub("arch=[^&]*&?"; "")
a tool's architecture, valid, then more|2|names a tool that is no Debian package and version|.formulation[0].components[0].purl |= sub("arch=(?<a>[^&]*)"; "arch=\(.a);id")
a package's name that is no file's name|2|its package's name is missing, or no file's name|.metadata.component.name = "../../x.deb"
JSON that is no CycloneDX bill of materials|2|is not a CycloneDX bill of materials|.bomFormat = "SPDX"
a bill of materials whose components are no list|2|is not a CycloneDX bill of materials|.components = 1
a bill of materials that gives its commit twice|2|its commit is missing, or not of the form|.formulation[0].properties += [{ name: "trapezoid_report:commit", value: "0123456789abcdef0123456789abcdef01234567" }]
CASES
# The bills of the other cases, NAME|FILTER, edit NAME below.
read -rd '' edits <<'EDITS'
sid|property("release") = "debian unstable (sid)"
two releases|property("release") = "debian 99 (other)"
two dates|property("SOURCE_DATE_EPOCH") |= (tonumber + 1 | tostring)
two versions of gzip|(.formulation[0].components[] | select(.name == "gzip") | .version) = "1.0-1"
forged|(.components[] | select(.type == "library") | .licenses[0].expression) = "MIT"
arm64|(.components[] | select(.type == "library") | .purl) |= sub("arch=[^&]*"; "arch=arm64")
EDITS
# The package's commit, Debian release, date, the version of gzip that
# made it, and its libraries as NAME:arm64=VERSION; then a line of each
# bill's name and one of the bill, into bill[NAME]: the package's own as
# ".", the source package's, its preset the package preset's, as
# "source", each refusal's by its line's number.
preset=package
program='def property($name): .formulation[0].properties[] | select(.name == "trapezoid_report:" + $name) | .value;
    (.formulation[0] | ([.properties[] | { key: .name, value }] | from_entries |
        .["trapezoid_report:commit"], .["trapezoid_report:release"], .["trapezoid_report:SOURCE_DATE_EPOCH"]),
    ([.components[] | select(.name == "gzip") | .version] | join(" "))),
    ([.components[] | select(.type == "library") | .name + ":arm64=" + .version] | join(" ")),
    "source", ($source[0] | property("preset") = "package" | tojson),
    (property("preset") = $preset) as $bill | ".", ($bill | tojson)'
n=0
while IFS='|' read -r _ _ _ filter; do
    program+=", \"$n\", (\$bill | $filter | tojson)" n=$((n + 1))
done <<<"$refusals"
while IFS='|' read -r edit filter; do program+=", \"$edit\", (\$bill | $filter | tojson)"; done <<<"$edits"
declare -A bill=()
{
    read -r made_of && read -r release && read -r epoch && read -r gzip_version && read -r foreign &&
        while IFS= read -r edit && IFS= read -r json; do bill[$edit]=$json; done
} < <(jq -r --arg preset "$preset" --arg injected "touch\${IFS}$work/injected" --slurpfile source "$source_package.cdx.json" \
    "$program" "$tarball.cdx.json")
if [ ${#bill[@]} != $((n + 8)) ]; then
    echo "FAIL the cases' bills of materials: jq made ${#bill[@]}, not $((n + 8))"
    exit 1
fi
[ "$made_of" = "$commit" ] ||
    skip "the package is not of the checkout's commit (it changed since the package was made)"

mkdir "$work/bin" "$work/case" "$work/rebuilt"
# A stand-in for mmdebstrap, which keeps its arguments and does as
# $work/mode says: refuse (it should not have been run at all), gone (the
# archive lacks a version: no root, no hook), fail (the build fails),
# rebuild, or after (it rebuilds, then fails once it has synced out). It
# says what it does in a progress line, as mmdebstrap does. It runs the customize hooks in order, as mmdebstrap does, on a
# root of its own, $work/root: a sync hook copies between a folder outside
# and one under that root (the sources without their .git, which nothing
# in this root reads, and which would cost more to copy than all the
# rest); any other hook is a shell command, given the
# root, whose chroot is a stand-in too. That one keeps the command that it
# would run in the root, its last argument, leaves the packages of
# $work/rebuilt in the root's /work/build/PRESET/packages/, whatever the mode, and
# passes in rebuild and after modes alone. Of the folder that it syncs in, it notes
# the modes of it and of the folder that holds it, and any file that git
# checked out with a CR.
# The preset whose build folder the rebuild leaves the packages in is the
# one that every case's bill of materials names, $preset.
cat >"$work/bin/mmdebstrap" <<STANDIN
#!/bin/bash
printf '%s\n' "\$@" >"$work/mmdebstrap-args"
read -r mode <"$work/mode"
echo "I: a progress line" >&2
[ "\$mode" != refuse ] || { touch "$work/mmdebstrap-ran"; exit 1; }
[ "\$mode" != gone ] || exit 1
root="$work/root"
rm -rf "\$root" && mkdir "\$root" || exit 1
[ ! -d "$work/archives" ] || { mkdir -p "\$root/var/cache/apt" && cp -a "$work/archives" "\$root/var/cache/apt/"; } || exit 1
for arg; do
    hook=\${arg#--customize-hook=}
    [ "\$hook" != "\$arg" ] || continue
    read -r verb from to <<<"\$hook"
    case \$verb in
    sync-in)
        stat -c %a "\${from%/*}" "\$from" >"$work/modes"
        grep -rlI \$'\r' "\$from" --exclude-dir=.git >"$work/crlf"
        tar -C "\$from" --exclude=./.git -cf - . | tar -C "\$root\$to" -xf - ;;
    sync-out) cp -a "\$root\$from/." "\$to" ;;
    *) sh -c "\$hook" exec "\$root" ;;
    esac || exit 1
done
[ "\$mode" != after ]
STANDIN
# diffoscope, which shows where a rebuild differs, a stand-in as well: its
# report is for people, and the real one takes a second to start.
printf '#!/bin/sh\necho "diffoscope $*"\n' >"$work/bin/diffoscope"
cat >"$work/bin/chroot" <<STANDIN
#!/bin/bash
printf '%s\n' "\${@: -1}" >"$work/command"
mkdir -p "\$1/work/build/$preset/packages" && cp "$work"/rebuilt/* "\$1/work/build/$preset/packages/"
grep -qxE 'rebuild|after' "$work/mode"
STANDIN
chmod +x "$work/bin/mmdebstrap" "$work/bin/chroot" "$work/bin/diffoscope"
# verify CASE STATUS MESSAGE-ERE [ARGUMENTS [MODE [PACKAGE...]]]:
# verify-release on the PACKAGEs (default: the case's), after ARGUMENTS
# (default: the commit; words apart at spaces), exits with STATUS and says
# MESSAGE; in MODE (default: refuse), and no injected command ran. The
# stand-ins come first in PATH, or PATH is $path where that is set.
verify() {
    rm -f "$work/mmdebstrap-ran" "$work/injected"
    echo "${5:-refuse}" >"$work/mode"
    local arguments packages=("${@:6}")
    read -ra arguments <<<"${4:-$commit}"
    [ ${#packages[@]} != 0 ] || packages=("$work/case/$name")
    PATH=${path:-$work/bin:$PATH} "$source_dir/tools/verify-release" "${arguments[@]}" "${packages[@]}" >"$work/out" 2>&1
    local got=$?
    if [ "$got" = "$2" ] && grep -Eq -- "$3" "$work/out" && [ ! -e "$work/mmdebstrap-ran" ] && [ ! -e "$work/injected" ]; then
        pass "$1: status $got"
    else
        fail "$1: status $got, expected $2 and '$3':"
        sed 's/^/    /' "$work/out"
        [ ! -e "$work/injected" ] || echo "    the injected command ran"
        [ ! -e "$work/mmdebstrap-ran" ] || echo "    mmdebstrap ran"
    fi
}
# edit NAME: the case is the package, with the bill NAME beside it.
edit() {
    cp "$tarball" "$work/case/$name"
    printf '%s\n' "${bill[$1]}" >"$work/case/$name.cdx.json"
}

n=0
while IFS='|' read -r case status message _; do
    edit "$n"
    verify "$case" "$status" "$message"
    n=$((n + 1))
done <<<"$refusals"
edit .
printf x >>"$work/case/$name"
verify "a package that is not the one its bill of materials describes" 1 "is not the package that $name.cdx.json describes"
verify "an archive that is no Debian archive's URL" 2 "not a Debian archive's URL" "--mirror http://example.org/x;id $commit"
edit sid
verify "a package of Debian unstable, whose os-release has no version" 2 "does not have every version named" "" gone
if grep -qx sid "$work/mmdebstrap-args"; then
    pass "Debian unstable's packages are rebuilt in a root of sid"
else
    fail "Debian unstable's packages are not rebuilt in a root of sid:"
    sed 's/^/    /' "$work/mmdebstrap-args"
fi
verify "a Debian archive's URL, then more" 2 "not a Debian archive's URL" "--mirror http://deb.debian.org/debian;id $commit"
edit .
rm "$work/case/$name.cdx.json"
verify "a package without its bill of materials" 2 "no $name.cdx.json beside it"
edit .
rm "$work/case/$name"
verify "a bill of materials without its package" 2 "$name: no such package, or no $name.cdx.json beside it"
edit .
echo '{ "bomFormat": "CycloneDX",' >"$work/case/$name.cdx.json"
verify "a bill of materials that is no JSON" 2 "is not a CycloneDX bill of materials"
# two WHAT EDIT MESSAGE: the package, and a copy of it elsewhere with the
# bill of materials EDIT, are refused together (2), with MESSAGE.
release=${release#*(} release=${release%)}
two() {
    edit "$2"
    rm -rf "$work/other" && mkdir "$work/other" && mv "$work/case/$name" "$work/case/$name.cdx.json" "$work/other/"
    edit .
    verify "two packages $1" 2 "$3" "" refuse "$work/case/$name" "$work/other/$name"
}
two "of two Debian releases" "two releases" "the packages are of Debian $release and other: verify them apart"
two "of two dates" "two dates" "the packages carry two dates: verify them apart"
two "that name two versions of gzip" "two versions of gzip" "the bills of materials name two versions of gzip"
edit .
verify "a release and no package" 2 "^usage: tools/verify-release" "--mirror http://deb.debian.org/debian"
# Without a tool that it needs, in a PATH that holds the others.
tools=(jq git mmdebstrap dpkg)
for tool in "${tools[@]}"; do
    rm -rf "$work/path" && mkdir "$work/path"
    for other in "${tools[@]}"; do
        [ "$other" = "$tool" ] || ln -s "$(PATH=$work/bin:$PATH command -v "$other")" "$work/path/"
    done
    path=$work/path verify "without $tool" 2 "^verify-release: $tool is missing \(Debian: apt-get install $tool\)$"
done
edit .
verify "a release that this clone does not have" 2 "this clone has no commit 'v0.0-no-such-tag'" v0.0-no-such-tag
verify "a release named by an option" 2 "this clone has no commit '--output=x'" --output=x

# After the root is made: what the rebuild gives is compared, package and
# bill of materials, with the package's own date and versions.
edit .
cp "$work/case/$name" "$work/case/$name.cdx.json" "$work/rebuilt/"
verify "the same package and bill of materials, rebuilt" 0 "^ok   $name: rebuilt on Debian" "" rebuild
if grep -q "^set -e; export SOURCE_DATE_EPOCH=$epoch;" "$work/command" && grep -q "^--include=.*,gzip=$gzip_version\(,\|\$\)" "$work/mmdebstrap-args" &&
    grep -q "; cmake --preset $preset >/dev/null; cmake --build --preset $preset --target trapezoid_report_packages\$" "$work/command"; then
    pass "the rebuild takes the package's SOURCE_DATE_EPOCH, $epoch, gzip $gzip_version, the version it names, and its preset, $preset, alone"
else
    fail "the rebuild does not take SOURCE_DATE_EPOCH=$epoch, gzip=$gzip_version and the preset $preset alone:"
    sed 's/^/    /' "$work/mmdebstrap-args" "$work/command"
fi
if [ "$(cat "$work/modes" 2>/dev/null | tr '\n' ' ')" = "711 700 " ]; then
    pass "its work folder lets mmdebstrap's ids through, and the clone in it is the user's alone (711, 700)"
else
    fail "its work folder and clone have the modes $(cat "$work/modes" 2>/dev/null | tr '\n' ' '), not 711 and 700"
fi
# The caller's git configuration stays out of the rebuild's sources.
printf '[core]\n\tautocrlf = true\n' >"$work/gitconfig"
GIT_CONFIG_GLOBAL=$work/gitconfig verify "the same package, with core.autocrlf set for the caller" 0 "^ok   $name" "" rebuild
if [ -f "$work/crlf" ] && [ ! -s "$work/crlf" ]; then
    pass "with core.autocrlf set for the caller, the sources are checked out as committed"
else
    fail "with core.autocrlf set for the caller, the sources are checked out with CR: $(head -n 3 "$work/crlf" 2>/dev/null | tr '\n' ' ')"
fi
mkdir "$work/a tmp"
TMPDIR="$work/a tmp" verify "the same package, with a space in TMPDIR" 0 "^note: TMPDIR holds a space, which mmdebstrap's hooks cannot take" "" rebuild
# The source package alone: its bill of materials names git and gzip, and
# its preset, package, needs dpkg-dev beside them to make it.
mkdir "$work/source"
cp "$source_package" "$work/rebuilt/"
printf '%s\n' "${bill[source]}" | tee "$work/rebuilt/$source_name.cdx.json" >"$work/source/$source_name.cdx.json"
cp "$source_package" "$work/source/"
echo rebuild >"$work/mode"
if PATH=$work/bin:$PATH "$source_dir/tools/verify-release" "$commit" "$work/source/$(basename "$source_package")" >"$work/out" 2>&1 &&
    grep -q "^ok   $(basename "$source_package")" "$work/out" && grep -q '^--include=.*,dpkg-dev\(,\|$\)' "$work/mmdebstrap-args"; then
    pass "the source package alone: its preset's root has dpkg-dev"
else
    fail "the source package alone:"
    sed 's/^/    /' "$work/out" "$work/mmdebstrap-args"
fi
# Two packages, of which one is rebuilt the same and the other not.
printf x >>"$work/rebuilt/$source_name"
verify "the .deb and the source package, rebuilt, the source package not the same" 1 "^FAIL $source_name: rebuilt on Debian .* it differs" \
    "" rebuild "$work/case/$name" "$work/source/$source_name"
if grep -q "^ok   $name: rebuilt on Debian" "$work/out"; then
    pass "of the .deb and the source package, the .deb, rebuilt the same, passes"
else
    fail "of the .deb and the source package, the .deb, rebuilt the same, does not pass:"
    sed 's/^/    /' "$work/out"
fi

# A package named by a path relative to the caller's folder.
cp "$work/case/$name" "$work/case/$name.cdx.json" "$work/rebuilt/"
echo rebuild >"$work/mode"
if (cd "$work/case" && PATH=$work/bin:$PATH "$source_dir/tools/verify-release" "$commit" "./$name") >"$work/out" 2>&1 &&
    grep -q "^ok   $name" "$work/out"; then
    pass "a package named by a relative path"
else
    fail "a package named by a relative path:"
    sed 's/^/    /' "$work/out"
fi
# A package named by a link, under a name of its own: its bill of
# materials is the one beside the link, and the rebuild's package the one
# that it names.
mkdir "$work/elsewhere"
mv "$work/case/$name" "$work/case/$name.cdx.json" "$work/elsewhere/"
ln -s "$work/elsewhere/$name" "$work/case/latest.deb"
verify "a link to a package, with no bill of materials beside the link" 2 "latest.deb: no such package, or no latest.deb.cdx.json beside it" \
    "" refuse "$work/case/latest.deb"
mv "$work/elsewhere/$name.cdx.json" "$work/case/latest.deb.cdx.json"
verify "a link to a package, its bill of materials beside the link" 0 "^ok   latest.deb: rebuilt on Debian" "" rebuild "$work/case/latest.deb"
rm -r "$work/elsewhere" "$work/case/latest.deb" "$work/case/latest.deb.cdx.json"
edit .
verify "a snapshot archive: its release, updates and security suites" 0 "^ok   $name" "--mirror http://snapshot.example.org/archive/debian/20261214T000000Z $commit" rebuild
# suites ARCHIVE SECURITY-ARCHIVE: the suites that the root reads, as
# mmdebstrap takes them: the release, its updates and its security suite;
# Debian unstable has neither of the last two, and reads sid alone.
suites() {
    if [ "$release" = sid ]; then
        echo "deb $1 sid main"
    else
        printf 'deb %s %s main\n' "$1" "$release" "$1" "$release-updates" "$2" "$release-security"
    fi
}
snapshot=http://snapshot.example.org/archive
if [ "$(grep '^deb ' "$work/mmdebstrap-args")" = "$(suites "$snapshot/debian/20261214T000000Z" "$snapshot/debian-security/20261214T000000Z")" ]; then
    pass "with --mirror, the root reads $release's suites, and no other, from the snapshot"
else
    fail "with --mirror, the root does not read $release's suites from the snapshot:"
    sed 's/^/    /' "$work/mmdebstrap-args"
fi
verify "a security archive's URL, then more" 2 "not a Debian security archive's URL" \
    "--mirror http://deb.example.org/debian --security-mirror http://security.example.org/debian-security;id $commit"
verify "an archive with a security archive of its own" 0 "^ok   $name" \
    "--mirror http://deb.example.org/debian --security-mirror http://security.example.org/debian-security $commit" rebuild
if [ "$(grep '^deb ' "$work/mmdebstrap-args")" = "$(suites http://deb.example.org/debian http://security.example.org/debian-security)" ]; then
    pass "with --security-mirror, the root reads $release's suites, and no other, from the archives named"
else
    fail "with --security-mirror, the root does not read $release's suites from the archives named:"
    sed 's/^/    /' "$work/mmdebstrap-args"
fi
edit forged
verify "a genuine package whose bill of materials is forged" 1 "^FAIL $name: rebuilt on Debian .* it differs" "" rebuild
edit .
printf x >>"$work/rebuilt/$name"
verify "a package that its commit does not make" 1 "^FAIL $name: rebuilt on Debian .* it differs" "" rebuild
mv "$work/rebuilt" "$work/made" && mkdir "$work/rebuilt"
verify "a package that the rebuild does not make" 1 "^FAIL $name: rebuilt on Debian .* it differs" "" rebuild
rmdir "$work/rebuilt" && mv "$work/made" "$work/rebuilt"
verify "versions that the archive does not have" 2 "does not have every version named" "" gone
# A library of another architecture than this machine's (the aarch64
# program's C library) is installed as NAME:ARCH, that architecture added.
edit arm64
verify "libraries of another architecture, at versions that the archive does not have" 2 "does not have every version named" "" gone
if grep -qx -- "--architectures=$(dpkg --print-architecture),arm64" "$work/mmdebstrap-args" &&
    [ -z "$(grep -vxFf <(sed -n 's/^--include=//p' "$work/mmdebstrap-args" | tr , '\n') <<<"${foreign// /$'\n'}")" ]; then
    pass "the root adds arm64, and installs $foreign"
else
    fail "the root does not add arm64 and install $foreign:"
    sed 's/^/    /' "$work/mmdebstrap-args"
fi
verify "a rebuild that fails" 1 "^FAIL the rebuild of $commit failed" "" fail

# tools/debian-root MODE STATUS FOLDER OUTPUT, with the stand-in in MODE,
# exits with STATUS and says OUTPUT, without mmdebstrap's progress: the
# command reaches the root's shell as written, quotes and all, and what
# the root left comes back to FOLDER, whether the command passed or
# failed, without the file of its status; a folder that is none, or that
# holds whitespace or quotes, which the hooks would take apart, is
# refused before mmdebstrap. The folders lie where no space is, whatever
# TMPDIR holds.
roots=$(mktemp -d /tmp/debian-root.XXXXXX)
trap 'rm -rf "$work" "$roots"' EXIT
mkdir "$roots/a folder" "$roots/a'quote" "$roots/a\"quote" "$roots/a\\backslash"
touch "$roots/a-file"
command="printf '%s\\n' \"it's\" >made"
rebuilt=$(cd "$work/rebuilt" && find . -type f | sed "s|^\./|./build/$preset/packages/|" | sort | tr '\n' ' ')
refused="is no folder, or holds whitespace or quotes, which mmdebstrap's hooks take apart"
while IFS='|' read -r mode status folder output; do
    rm -rf "$roots/folder" "$work/command" "$work/mmdebstrap-ran" && mkdir "$roots/folder"
    echo "$mode" >"$work/mode"
    PATH=$work/bin:$PATH "$source_dir/tools/debian-root" bookworm "$roots/$folder" "$command" >"$work/out" 2>&1
    got=$? came=$(cd "$roots/$folder" 2>/dev/null && find . -type f | sort | tr '\n' ' ') ran=$(cat "$work/command" 2>/dev/null)
    want=("$rebuilt" "$command")
    [ "$status" != 2 ] || want=('' '')
    if [ "$got" = "$status" ] && [ "$came" = "${want[0]}" ] && [ "$ran" = "${want[1]}" ] && [ ! -e "$work/mmdebstrap-ran" ] &&
        [ "$(cat "$work/out")" = "$output" ]; then
        pass "tools/debian-root, mmdebstrap in $mode mode, on '$folder': status $got"
    else
        fail "tools/debian-root, mmdebstrap in $mode mode, on '$folder': status $got, expected $status and '$output'; came back: $came; ran: $ran"
        sed 's/^/    /' "$work/out"
    fi
done <<CASES
rebuild|0|folder|
fail|1|folder|debian-root: the command failed in the root of Debian bookworm (status 1; mmdebstrap's 0)
after|1|folder|debian-root: the command failed in the root of Debian bookworm (status 0; mmdebstrap's 1)
gone|2|folder|debian-root: mmdebstrap could not make the root of Debian bookworm (status 1)
refuse|2|a folder|debian-root: '$roots/a folder' $refused
refuse|2|a'quote|debian-root: '$roots/a'quote' $refused
refuse|2|a"quote|debian-root: '$roots/a"quote' $refused
refuse|2|a\backslash|debian-root: '$roots/a\backslash' $refused
refuse|2|no-such-folder|debian-root: '$roots/no-such-folder' $refused
refuse|2|a-file|debian-root: '$roots/a-file' $refused
CASES
# A cache of packages for the release's roots: the root takes them in
# (sync-in, before apt runs), and what the root's apt downloaded joins
# them, the packages alone, with nothing left beside the cache; a cache
# whose path the hooks would take apart is refused before mmdebstrap.
mkdir -p "$roots/cache/bookworm" "$roots/spaced cache/bookworm" "$work/archives/partial"
touch "$roots/cache/bookworm/old_1_amd64.deb" "$work/archives/new_1_amd64.deb" "$work/archives/lock"
rm -rf "$roots/folder" && mkdir "$roots/folder" && echo rebuild >"$work/mode"
TRAPEZOID_REPORT_DEB_CACHE=$roots/cache PATH=$work/bin:$PATH "$source_dir/tools/debian-root" bookworm "$roots/folder" true >"$work/out" 2>&1
got=$? cached=$(cd "$roots/cache" && find . | sort | tr '\n' ' ')
if [ "$got" = 0 ] && [ "$cached" = ". ./bookworm ./bookworm/new_1_amd64.deb ./bookworm/old_1_amd64.deb " ] &&
    grep -qxF -- "--setup-hook=sync-in $roots/cache/bookworm /var/cache/apt/archives/" "$work/mmdebstrap-args"; then
    pass "tools/debian-root with a cache: the root takes its packages, and what it downloaded joins them"
else
    fail "tools/debian-root with a cache: status $got, the cache holds $cached, or the root did not take it in:"
    sed 's/^/    /' "$work/out" "$work/mmdebstrap-args"
fi
rm -rf "$work/archives" "$work/mmdebstrap-ran"
echo refuse >"$work/mode"
TRAPEZOID_REPORT_DEB_CACHE="$roots/spaced cache" PATH=$work/bin:$PATH "$source_dir/tools/debian-root" bookworm "$roots/folder" true >"$work/out" 2>&1
got=$?
if [ "$got" = 2 ] && [ "$(cat "$work/out")" = "debian-root: the cache '$roots/spaced cache/bookworm' holds whitespace or quotes" ] &&
    [ ! -e "$work/mmdebstrap-ran" ]; then
    pass "tools/debian-root with a cache whose path holds a space: refused, status 2, before mmdebstrap"
else
    fail "tools/debian-root with a cache whose path holds a space: status $got, not 2, or another message, or mmdebstrap ran:"
    sed 's/^/    /' "$work/out"
fi
# Its usage, whatever else it is given: status 2, before mmdebstrap.
while read -ra arguments; do
    rm -f "$work/mmdebstrap-ran"
    echo refuse >"$work/mode"
    PATH=$work/bin:$PATH "$source_dir/tools/debian-root" "${arguments[@]}" >"$work/out" 2>&1
    got=$?
    if [ "$got" = 2 ] && grep -q '^usage: tools/debian-root ' "$work/out" && [ ! -e "$work/mmdebstrap-ran" ]; then
        pass "tools/debian-root ${arguments[*]}: its usage, status 2"
    else
        fail "tools/debian-root ${arguments[*]}: status $got, not 2 with its usage:"
        sed 's/^/    /' "$work/out"
    fi
done <<CASES

bookworm $roots/folder
bookworm $roots/folder true more
--include x bookworm $roots/folder
--no-such-option x bookworm $roots/folder true
-v $roots/folder true
CASES
finish
