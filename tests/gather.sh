# packaging/gather.sh gathers the packages of release builds of one commit
# into one release folder, with one SHA256SUMS over every package and bill
# of materials, which sha256sum -c accepts in a downloaded copy; what it
# knows of each package it reads from that package's bill of materials,
# whatever the build records beside it say. Each refusal has its case:
# status 1, one line on stderr, nothing on stdout, and the release folder
# untouched; a usage error or a folder that is no build, status 2. The
# builds here are fixtures: packages of a few bytes, each with its
# checksum and bill of materials.
. "$(dirname "$0")/lib.sh"

require sha256sum
gather=$source_dir/packaging/gather.sh
deb=trapezoid-report_1.0.0-1_amd64.deb src=trapezoid_report-1.0.0-Source.tar.gz zip=trapezoid_report-1.0.0-win64.zip
x86=trapezoid_report-1.0.0-Linux-x86_64.tar.gz

# bom PACKAGE NAME COMMIT EPOCH PRESET BUILD-TYPE: writes PACKAGE.cdx.json,
# a bill of materials that names NAME with PACKAGE's SHA-256 and how it
# was built, each value as written here (escapes and all) in its JSON.
bom() {
    printf '{ "metadata": { "component": { "name": "%s", "hashes": [ { "alg": "SHA-256", "content": "%s" } ] } },
  "formulation": [ { "properties": [ { "name": "trapezoid_report:commit", "value": "%s" },
    { "name": "trapezoid_report:SOURCE_DATE_EPOCH", "value": "%s" }, { "name": "trapezoid_report:preset", "value": "%s" },
    { "name": "trapezoid_report:build-type", "value": "%s" } ] } ] }\n' \
        "$2" "$(sha256sum <"$1" | cut -d' ' -f1)" "${@:3}" >"$1.cdx.json"
}
# build NAME PRESET BUILD-TYPE COMMIT EPOCH PACKAGE...: a build folder
# $work/NAME whose packages/ holds the PACKAGEs, each with its checksum and
# bill of materials.
build() {
    local folder=$work/$1/packages preset=$2 type=$3 commit=$4 epoch=$5 package
    shift 5
    mkdir -p "$folder"
    for package; do
        echo "$package of $commit" >"$folder/$package"
        (cd "$folder" && sha256sum "$package" >"$package.sha256")
        bom "$folder/$package" "$package" "$commit" "$epoch" "$preset" "$type"
    done
}
a=1111111111111111111111111111111111111111 b=2222222222222222222222222222222222222222
build one package Release "$a" 100 "$deb" "$src"
build two windows MinSizeRel "$a" 100 "$zip"
build other linux-x86_64 Release "$b" 100 "$x86"
build changed linux-x86_64 Release none 100 "$x86"
build later linux-x86_64 Release "$a" 200 "$x86"
build dev dev Debug "$a" 100 "$deb" "$src"
build debug package Debug "$a" 100 "$deb" "$src"
build again windows Release "$a" 100 "$zip"
mkdir -p "$work/none/packages" "$work/no-build"
# Beside one's packages, records of another build type and of a folder
# that has since moved, which name packages of another commit.
build elsewhere package Release "$b" 100 "$deb" "$src"
for type in Debug Release; do
    jq -n --arg folder "$work/elsewhere/packages" --arg deb "$deb" --arg src "$src" --arg commit "$b" \
        '{ commit: $commit, date: { epoch: "100" }, package_dir: $folder, packages: { deb: $deb, source: $src } }' \
        >"$work/one/record-$type.json"
done
# A package changed after its bill of materials was written: with the old
# checksum, with a new one, and with a checksum of another file in its
# place, which sha256sum -c would accept.
build tampered linux-x86_64 Release "$a" 100 "$x86"
echo changed >>"$work/tampered/packages/$x86"
build resummed linux-x86_64 Release "$a" 100 "$x86"
echo changed >>"$work/resummed/packages/$x86"
(cd "$work/resummed/packages" && sha256sum "$x86" >"$x86.sha256")
build decoy linux-x86_64 Release "$a" 100 "$x86"
echo decoy >"$work/decoy/packages/decoy"
(cd "$work/decoy/packages" && sha256sum decoy >"$x86.sha256")
build unnamed linux-x86_64 Release "$a" 100 "$x86"
(cd "$work/unnamed/packages" && echo decoy >decoy && sha256sum decoy >>"$x86.sha256")
build no-sum linux-x86_64 Release "$a" 100 "$x86"
rm "$work/no-sum/packages/$x86.sha256"
build no-bom linux-x86_64 Release "$a" 100 "$x86"
rm "$work/no-bom/packages/$x86.cdx.json"
build not-json linux-x86_64 Release "$a" 100 "$x86"
echo '{' >"$work/not-json/packages/$x86.cdx.json"
# Bills of materials whose words are no commit, date or name of this
# release's: none may reach a command.
for hostile in commit epoch name preset; do build "hostile-$hostile" linux-x86_64 Release "$a" 100 "$x86"; done
bom "$work/hostile-commit/packages/$x86" "$x86" '$(touch pwned)' 100 linux-x86_64 Release
bom "$work/hostile-epoch/packages/$x86" "$x86" "$a" "100\\t$a" linux-x86_64 Release
bom "$work/hostile-name/packages/$x86" "../../$x86" "$a" 100 linux-x86_64 Release
bom "$work/hostile-preset/packages/$x86" "$x86" "$a" 100 'package\nlinux-x86_64' Release

# snapshot FOLDER: every entry under FOLDER, its kind, size, time and inode.
snapshot() { find "$1" -printf '%p %y %s %T@ %i\n' 2>/dev/null; }

# Two builds of one commit: one folder with each package, its checksum
# and bill of materials, as the builds made them, and SHA256SUMS over the
# packages and bills; in a downloaded copy, in a folder of its own,
# sha256sum -c accepts SHA256SUMS and each package's checksum.
bash "$gather" "$work/release" "$work/one" "$work/two" >"$work/stdout" 2>"$work/stderr"
status=$?
mkdir "$work/download"
cp "$work/release"/* "$work/download/"
if [ "$status" = 0 ] && [ ! -s "$work/stderr" ] &&
    [ "$(cat "$work/stdout")" = "gathered the release of commit $a: 3 packages in $work/release" ] &&
    [ "$(cut -c67- "$work/release/SHA256SUMS" | tr '\n' ' ')" = "$deb $deb.cdx.json $src $src.cdx.json $zip $zip.cdx.json " ] &&
    (cd "$work/download" && sha256sum -c --quiet --strict SHA256SUMS && for p in "$src" "$zip" "$deb"; do
        sha256sum -c --quiet --strict "$p.sha256" || exit 1
    done); then
    pass "two builds of one commit: one folder, SHA256SUMS over each package and bill, which a downloaded copy checks"
else
    fail "two builds of one commit are not gathered whole (status $status):"
    sed 's/^/    /' "$work/stdout" "$work/stderr"
fi
if (for p in "$deb" "$deb.sha256" "$deb.cdx.json" "$src" "$zip.cdx.json"; do
    cmp -s "$work/release/$p" "$work/$([[ $p == *win64* ]] && echo two || echo one)/packages/$p" || exit 1
done); then
    pass "the packages of the folders given, as they are, whatever the records beside them name"
else
    fail "the gathered packages are not those of the folders given"
fi
cp -a "$work/release" "$work/earlier"

# The release folders of the refusals.
mkdir "$work/foreign" "$work/isos" "$work/hidden" "$work/dotdot" "$work/subfolder" "$work/symlink"
for folder in foreign isos hidden dotdot subfolder symlink; do cp "$work/release/$deb" "$work/release/SHA256SUMS" "$work/$folder/"; done
touch "$work/foreign/notes.txt" "$work/hidden/.notes" "$work/dotdot/..data"
echo one >"$work/isos/a.iso"
echo two >"$work/isos/b.iso"
(cd "$work/isos" && rm "$deb" && sha256sum a.iso b.iso >SHA256SUMS)
mkdir "$work/subfolder/$zip"
ln -s "$work/two/packages/$zip" "$work/symlink/$zip"
touch "$work/a-file"

while IFS='|' read -r case release builds want message; do
    read -ra folders <<<"$builds"
    before=$(snapshot "$work/$release")
    (cd "$work" && bash "$gather" "$work/$release" "${folders[@]/#/$work/}") >"$work/stdout" 2>"$work/stderr"
    status=$?
    if [ "$status" = "$want" ] && [ ! -s "$work/stdout" ] && [ "$(wc -l <"$work/stderr")" = 1 ] &&
        grep -qE "^(gather: |usage: )$message" "$work/stderr" && [ "$(snapshot "$work/$release")" = "$before" ] &&
        [ ! -e "$work/pwned" ]; then
        pass "refused, status $want, $release untouched: $case"
    else
        fail "$case: status $status, not $want, or $release changed, or stderr is not one line /$message/:"
        sed 's/^/    /' "$work/stdout" "$work/stderr"
    fi
done <<CASES
two commits|earlier|one other|1|.*$x86 is of commit 2{40}, the others of 1{40}
no commit|earlier|one changed|1|.*$x86 is of no commit
two dates|earlier|one later|1|.*$x86 is dated 200, the others 100
a developer's build, by its preset|earlier|dev|1|.*$deb was made by the preset 'dev', which makes no release
a Debug build of a release preset|earlier|two debug|1|.*$deb is of a Debug build, not an optimised one
two builds of one package|earlier|two again|1|two builds made $zip
no packages|earlier|none|1|the builds made no packages
a package changed, its checksum old|earlier|tampered|1|.*$x86 is not the package that its bill of materials describes
a package changed, its checksum new|earlier|resummed|1|.*$x86 is not the package that its bill of materials describes
its .sha256 the checksum of another file|earlier|decoy|1|.*$x86\.sha256 is not its SHA-256 and name alone
its .sha256 naming another file too|earlier|unnamed|1|.*$x86\.sha256 is not its SHA-256
no .sha256|earlier|no-sum|1|.*$x86\.sha256 is not its SHA-256
no bill of materials|earlier|no-bom|1|.*$x86 is not the package that its bill of materials describes
a bill of materials that is no JSON|earlier|not-json|1|.*$x86 is not the package that its bill of materials describes
a bill of materials that is no JSON, after a good build's|earlier|one not-json|1|.*not-json/packages/$x86 is not the package that its bill
a bill whose commit is a command|earlier|hostile-commit|1|$x86\.cdx\.json names no commit and date
a bill whose date holds a tab|earlier|hostile-epoch|1|$x86\.cdx\.json names no commit and date
a bill that names another path|earlier|hostile-name|1|.*$x86 is not the package that
a bill whose preset spans two lines|earlier|hostile-preset|1|.*$x86 was made by the preset
a folder with another file|foreign|two|1|.*foreign holds notes\.txt, which is no file of a release
a folder of two .iso files and their own SHA256SUMS|isos|two|1|.*isos holds a\.iso, which is no file of a release
a folder with a hidden file|hidden|two|1|.*hidden holds \.notes, which is no file
a folder with a name that begins with ..|dotdot|two|1|.*dotdot holds \.\.data, which is no file
a folder in place of a package|subfolder|two|1|.*subfolder holds $zip, which is no file
a symbolic link in place of a package|symlink|two|1|.*symlink holds $zip, which is no file
a file in place of the folder|a-file|two|1|.*a-file is no folder
a build's own packages folder|one/packages|one|1|.*one/packages is .*one's own packages/
a folder that is no build|earlier|one no-build|2|.*no-build has no packages/
one argument|earlier||2|packaging/gather\.sh RELEASE BUILD
CASES

# An earlier release in the folder is replaced whole.
if bash "$gather" "$work/release" "$work/other" >"$work/log" 2>&1 &&
    [ "$(cd "$work/release" && ls -A | tr '\n' ' ')" = "SHA256SUMS $x86 $x86.cdx.json $x86.sha256 " ]; then
    pass "an earlier release in the folder is replaced whole"
else
    fail "an earlier release in the folder is not replaced whole: $(cd "$work/release" && ls -A | tr '\n' ' ')"
    sed 's/^/    /' "$work/log"
fi
finish
