# packaging/gather.sh gathers the packages of builds of one commit into one
# release folder, with one SHA256SUMS over every package and bill of
# materials that sha256sum -c accepts; it refuses builds of two commits, of
# no commit or of two dates, a package whose checksum fails, and a folder
# that holds what no release of its own holds (status 1, the folder
# untouched), and replaces an earlier release whole. The builds here are
# fixtures: a record and packages of a few bytes each.
. "$(dirname "$0")/lib.sh"

require sha256sum
gather=$source_dir/packaging/gather.sh

# build NAME COMMIT EPOCH PACKAGE...: a build folder $work/NAME whose record
# names the PACKAGEs, each made with its checksum and bill of materials.
build() {
    local folder=$work/$1 commit=$2 epoch=$3 package
    shift 3
    mkdir -p "$folder/packages"
    for package; do
        echo "$package" >"$folder/packages/$package"
        echo "{}" >"$folder/packages/$package.cdx.json"
        (cd "$folder/packages" && sha256sum "$package" >"$package.sha256")
    done
    jq -n --arg commit "$commit" --arg epoch "$epoch" --arg folder "$folder/packages" '$ARGS.positional as $names |
        { commit: $commit, date: { epoch: $epoch }, package_dir: $folder,
          packages: ([range($names | length)] | map({ key: "p\(.)", value: $names[.] }) | from_entries) }' \
        --args "$@" >"$folder/record-Release.json"
}
a=1111111111111111111111111111111111111111 b=2222222222222222222222222222222222222222
build one "$a" 100 p.deb p-Source.tar.gz
build two "$a" 100 p.zip
build other "$b" 100 q.tar.gz
build changed none 100 q.tar.gz
build later "$a" 200 q.tar.gz
build broken "$a" 100 q.tar.gz
echo tampered >>"$work/broken/packages/q.tar.gz"

if bash "$gather" "$work/release" "$work/one" "$work/two" >"$work/log" 2>&1 &&
    [ "$(cut -c67- "$work/release/SHA256SUMS" | tr '\n' ' ')" = \
        "p-Source.tar.gz p-Source.tar.gz.cdx.json p.deb p.deb.cdx.json p.zip p.zip.cdx.json " ] &&
    (cd "$work/release" && sha256sum -c --quiet --strict SHA256SUMS && sha256sum -c --quiet p.zip.sha256); then
    pass "two builds of one commit: one folder, SHA256SUMS over each package and bill of materials"
else
    fail "two builds of one commit are not gathered whole:"
    sed 's/^/    /' "$work/log"
fi

mkdir "$work/foreign"
touch "$work/foreign/notes.txt"
while IFS='|' read -r case release builds message; do
    before=$(ls -A "$work/$release" 2>/dev/null)
    read -ra folders <<<"$builds"
    bash "$gather" "$work/$release" "${folders[@]/#/$work/}" >"$work/log" 2>&1
    status=$?
    if [ "$status" = 1 ] && grep -qE "$message" "$work/log" && [ "$(ls -A "$work/$release" 2>/dev/null)" = "$before" ]; then
        pass "refused, status 1, the folder untouched: $case"
    else
        fail "$case: status $status, not 1, or the folder changed, or no message /$message/:"
        sed 's/^/    /' "$work/log"
    fi
done <<'CASES'
two commits|new|one other|is of commit 2{40}, the others of 1{40}
no commit|new|changed|is of no commit
two dates|new|one later|is dated 200, the others 100
a checksum that fails|new|broken|q\.tar\.gz is missing, or its checksum fails
a folder with another file|foreign|one|holds notes\.txt, which no release gathered here holds
CASES

# An earlier release in the folder is replaced whole.
if bash "$gather" "$work/release" "$work/other" >"$work/log" 2>&1 &&
    [ "$(cd "$work/release" && ls | tr '\n' ' ')" = "SHA256SUMS q.tar.gz q.tar.gz.cdx.json q.tar.gz.sha256 " ]; then
    pass "an earlier release in the folder is replaced whole"
else
    fail "an earlier release in the folder is not replaced whole: $(cd "$work/release" && ls | tr '\n' ' ')"
    sed 's/^/    /' "$work/log"
fi
mkdir "$work/empty"
bash "$gather" "$work/release" "$work/empty" >"$work/log" 2>&1
if [ $? = 2 ] && grep -q 'holds no build record' "$work/log"; then
    pass "a folder with no build record: status 2"
else
    fail "a folder with no build record is not refused with status 2: $(cat "$work/log")"
fi
finish
