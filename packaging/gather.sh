#!/bin/bash
# gather.sh RELEASE BUILD...: gathers the packages of the builds in the
# BUILD folders (each package with its .sha256 and bill of materials, as
# the build's record names them) into the folder RELEASE, and writes
# SHA256SUMS over them all, once. A release is of one commit: builds of
# another commit, or of none (a tree with changes), or of another date,
# are refused, as is a package whose checksum fails. RELEASE must be new,
# empty, or an earlier release that this made (the files of its
# SHA256SUMS, and that), which is replaced whole.
#
# Exit status: 0 gathered; 1 refused; 2 a usage error, or no such build.
set -Eeuo pipefail
trap 'echo "gather: failed, at line $LINENO: $BASH_COMMAND" >&2' ERR
export LC_ALL=C
refuse() { echo "gather: $*" >&2; exit 1; }
[ $# -ge 2 ] || { echo "usage: packaging/gather.sh RELEASE BUILD..." >&2; exit 2; }
command -v jq >/dev/null || { echo "gather: jq is missing (Debian: apt-get install jq)" >&2; exit 2; }
release=$1
shift

files=() commit="" epoch=""
for build; do
    records=("$build"/record-*.json)
    [ -f "${records[0]}" ] || { echo "gather: $build holds no build record (record-CONFIG.json)" >&2; exit 2; }
    for record in "${records[@]}"; do
        read -r count this this_epoch folder < <(jq -r '"\(.packages | length) \(.commit) \(.date.epoch) \(.package_dir)"' "$record")
        [ "$count" != 0 ] || continue
        [ "$this" != none ] || refuse "$record is of no commit (its sources had changes, or were no checkout): a release is of one commit"
        [ -z "$commit" ] || [ "$commit" = "$this" ] || refuse "$record is of commit $this, the others of $commit"
        [ -z "$epoch" ] || [ "$epoch" = "$this_epoch" ] || refuse "$record is dated $this_epoch, the others $epoch"
        commit=$this epoch=$this_epoch
        while read -r name; do
            (cd "$folder" && sha256sum --status -c "$name.sha256") 2>/dev/null ||
                refuse "$folder/$name is missing, or its checksum fails: make the packages again"
            files+=("$folder/$name" "$folder/$name.sha256" "$folder/$name.cdx.json")
        done < <(jq -r '.packages[]' "$record")
    done
done
[ ${#files[@]} -gt 0 ] || refuse "the builds made no packages"

# Nothing of another release may stay beside this one.
if [ -d "$release" ] && [ -n "$(ls -A "$release")" ]; then
    listed=$(cut -c67- "$release/SHA256SUMS" 2>/dev/null) || listed=""
    for file in "$release"/* "$release"/.[!.]*; do
        [ -e "$file" ] || continue
        name=$(basename "$file")
        [ "$name" = SHA256SUMS ] && [ -n "$listed" ] || grep -qxF -- "${name%.sha256}" <<<"$listed" ||
            refuse "$release holds $name, which no release gathered here holds: gather into a new or empty folder"
    done
    rm -rf -- "$release"
fi
mkdir -p "$release"
names=$(for file in "${files[@]}"; do basename "$file"; done | sort)
[ -z "$(uniq -d <<<"$names")" ] || refuse "two builds made $(uniq -d <<<"$names" | head -n 1)"
cp -- "${files[@]}" "$release/"
cd "$release"
grep -v '\.sha256$' <<<"$names" | xargs sha256sum >SHA256SUMS
echo "gathered the release of commit $commit: $(grep -vc '\.\(sha256\|cdx\.json\)$' <<<"$names") packages in $release"
