#!/bin/bash
# gather.sh RELEASE BUILD...: gathers the packages in each BUILD/packages/
# (each with its .sha256 and bill of materials) into the folder RELEASE,
# and writes SHA256SUMS over them all, once. What it knows of a package,
# it reads from the package's own bill of materials, as hostile input.
# A release is of one commit and one date, made by the release presets
# (the presets whose tests are a package build's, test-package) as an
# optimised build. Refused: packages of two commits, of none (a tree with
# changes) or of two dates; of another preset, or of another build type
# (a developer's build); a package that is not the one its bill of
# materials describes, or whose .sha256 is not its SHA-256 and name
# alone; two packages of one name; and a RELEASE that holds anything but
# this project's packages, their .sha256 and bills of materials, and
# SHA256SUMS (an earlier release, which is replaced whole).
#
# Exit status: 0 gathered; 1 refused, RELEASE untouched; 2 a usage
# error, or no such build (a BUILD without packages/).
set -Eeuo pipefail
trap 'echo "gather: failed, at line $LINENO: $BASH_COMMAND" >&2' ERR
export LC_ALL=C
shopt -s nullglob dotglob
refuse() { echo "gather: $*" >&2; exit 1; }
[ $# -ge 2 ] || { echo "usage: packaging/gather.sh RELEASE BUILD..." >&2; exit 2; }
command -v jq >/dev/null || { echo "gather: jq is missing (Debian: apt-get install jq)" >&2; exit 2; }
release=$1
shift
here=$(dirname "$0")/..
presets=("$here/CMakePresets.json" "$here"/cmake/presets/*.json)
package='(trapezoid_report-[A-Za-z0-9_.+~-]+\.(tar\.gz|zip)|trapezoid-report_[A-Za-z0-9_.+~-]+\.deb)'

files=() commit="" epoch=""
for build; do
    [ -d "$build/packages" ] || { echo "gather: $build has no packages/: no build that makes packages" >&2; exit 2; }
    [ ! "$release" -ef "$build/packages" ] || refuse "$release is $build's own packages/"
    for file in "$build"/packages/*; do
        name=${file##*/}
        [[ $name =~ ^$package$ ]] || continue
        # The bill of materials' words, a line of tab-separated fields, each
        # held to its grammar below; and whether its preset is a release's,
        # one whose tests are a package build's (test-package).
        IFS=$'\t' read -r named sum this this_epoch preset type released < <(jq -nr --slurpfile bom "$file.cdx.json" '
            [inputs.testPresets[]? | select([.inherits] | flatten | index("test-package")).configurePreset] as $releases |
            ($bom[0].formulation[0].properties // []) as $p |
            def prop($n): [$p[] | select(.name == "trapezoid_report:" + $n) | .value] | if length == 1 then .[0] else "" end;
            [$bom[0].metadata.component.name, $bom[0].metadata.component.hashes[0].content, prop("commit"),
             prop("SOURCE_DATE_EPOCH"), prop("preset"), prop("build-type"), (prop("preset") | IN($releases[]))] |
            map(tostring | if . == "" then "-" else . end) | @tsv' "${presets[@]}" 2>/dev/null || echo -) || true
        actual=$(sha256sum <"$file") actual=${actual%% *}
        [ "$named" = "$name" ] && [ "$sum" = "$actual" ] ||
            refuse "$file is not the package that $name.cdx.json describes, or that is missing or no bill of materials"
        [ -f "$file.sha256" ] && [ "$(<"$file.sha256")" = "$actual  $name" ] ||
            refuse "$file.sha256 is missing, or is not $name's SHA-256 and name alone"
        [ "$this" != none ] || refuse "$file is of no commit (its sources had changes, or were no checkout): a release is of one commit"
        [[ $this =~ ^[0-9a-f]{40}$ && $this_epoch =~ ^[0-9]+$ ]] || refuse "$name.cdx.json names no commit and date"
        [ "$released" = true ] || refuse "$file was made by the preset '$preset', which makes no release"
        [[ $type =~ ^(Release|RelWithDebInfo|MinSizeRel)$ ]] || refuse "$file is of a $type build, not an optimised one"
        [ -z "$commit" ] || [ "$commit" = "$this" ] || refuse "$file is of commit $this, the others of $commit"
        [ -z "$epoch" ] || [ "$epoch" = "$this_epoch" ] || refuse "$file is dated $this_epoch, the others $epoch"
        commit=$this epoch=$this_epoch
        files+=("$file" "$file.sha256" "$file.cdx.json")
    done
done
[ ${#files[@]} -gt 0 ] || refuse "the builds made no packages"
names=$(printf '%s\n' "${files[@]##*/}" | sort)
[ -z "$(uniq -d <<<"$names")" ] || refuse "two builds made $(uniq -d <<<"$names" | head -n 1)"

# What is in RELEASE goes only if it is all an earlier release's.
[ ! -e "$release" ] || [ -d "$release" ] || refuse "$release is no folder"
for file in "$release"/*; do
    [[ -f $file && ! -L $file && ${file##*/} =~ ^($package(\.sha256|\.cdx\.json)?|SHA256SUMS)$ ]] ||
        refuse "$release holds ${file##*/}, which is no file of a release: gather into a new or empty folder"
done
rm -rf -- "$release"
mkdir -p "$release"
cp -- "${files[@]}" "$release/"
cd "$release"
grep -v '\.sha256$' <<<"$names" | xargs sha256sum >SHA256SUMS
echo "gathered the release of commit $commit: $(grep -vc '\.\(sha256\|cdx\.json\)$' <<<"$names") packages in $release"
