#!/bin/bash
# gather.sh RELEASE BUILD...: the packages in each BUILD/packages/, with
# their .sha256 and bills of materials, into the folder RELEASE, with one
# SHA256SUMS (README.md, "Making a release"). All it knows of a package it
# reads from its bill, as hostile input.
# Exit status: 0 gathered; 1 refused, RELEASE untouched; 2 a usage error,
# or no such build (a BUILD without packages/).
set -Eeuo pipefail
trap 'echo "gather: failed, at line $LINENO: $BASH_COMMAND" >&2' ERR
export LC_ALL=C
shopt -s nullglob dotglob
refuse() { echo "gather: $*" >&2; exit 1; }
[ $# -ge 2 ] || { echo "usage: packaging/gather.sh RELEASE BUILD..." >&2; exit 2; }
command -v jq >/dev/null || { echo "gather: jq is missing (Debian: apt-get install jq)" >&2; exit 2; }
release=$1 top=$(dirname "$0")/.. bills=() n=0
shift
package='(trapezoid_report-[A-Za-z0-9_.+~-]+\.(tar\.gz|zip)|trapezoid-report_[A-Za-z0-9_.+~-]+\.deb)' files=() commit="" epoch=""
# words BILL...: each bill's words, a line each, tab-separated (@tsv escapes any tab or line end), "-" for one
# that jq cannot read: in one jq run (each takes some 40 ms), or, where one is no JSON, in one run each.
words() {
    local i=0 args=() bill; for bill; do args+=(--slurpfile "b$((i++))" "$bill"); done
    jq -nr -L "$top/cmake/presets" --argjson n $i "${args[@]}" '
        include "releases"; releases as $releases | range($n) as $i | try ($ARGS.named["b\($i)"][0] |
        (.formulation[0].properties // [] | map({ key: .name, value: .value }) | from_entries) as $p |
        [.metadata.component.name, .metadata.component.hashes[0].content, $p["trapezoid_report:" + ("commit",
          "SOURCE_DATE_EPOCH", "preset", "build-type")], ($p["trapezoid_report:preset"] | IN($releases[]))] |
        map(tostring | if . == "" then "-" else . end) | @tsv) catch "-"' "$top/CMakePresets.json" "$top"/cmake/presets/*.json \
        2>/dev/null || if [ $# = 1 ]; then echo -; else for bill; do words "$bill"; done; fi
}
for build; do for file in "$build"/packages/*; do [[ ${file##*/} =~ ^$package$ ]] && bills+=("$file.cdx.json"); done; done
mapfile -t words < <([ ${#bills[@]} = 0 ] || words "${bills[@]}")
for build; do
    [ -d "$build/packages" ] || { echo "gather: $build has no packages/: no build that makes packages" >&2; exit 2; }
    [ ! "$release" -ef "$build/packages" ] || refuse "$release is $build's own packages/"
    for file in "$build"/packages/*; do
        name=${file##*/}
        [[ $name =~ ^$package$ ]] || continue
        IFS=$'\t' read -r named sum this this_epoch preset type released <<<"${words[n++]}"
        actual=$(sha256sum <"$file") actual=${actual%% *}
        [ "$named" = "$name" ] && [ "$sum" = "$actual" ] || refuse "$file is not the package that its bill of materials describes"
        [ -f "$file.sha256" ] && [ "$(<"$file.sha256")" = "$actual  $name" ] || refuse "$file.sha256 is not its SHA-256 and name alone"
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
[ ! -e "$release" ] || [ -d "$release" ] || refuse "$release is no folder"
for file in "$release"/*; do
    [[ -f $file && ! -L $file && ${file##*/} =~ ^($package(\.sha256|\.cdx\.json)?|SHA256SUMS)$ ]] ||
        refuse "$release holds ${file##*/}, which is no file of a release: gather into a new or empty folder"
done
rm -rf -- "$release"; mkdir -p "$release"
cp -- "${files[@]}" "$release/"
(cd "$release" && grep -v '\.sha256$' <<<"$names" | xargs sha256sum >SHA256SUMS)
echo "gathered the release of commit $commit: $(grep -vc '\.\(sha256\|cdx\.json\)$' <<<"$names") packages in $release"
