# The source package of a git checkout is the commit's tracked files and
# nothing else, whatever their names, with git's modes, owned by 0/0 and
# dated by the commit; and the same bytes whoever makes it: another time
# zone and umask, or root on a checkout that another user owns. It is made
# from a clone of these sources, with files that git does not track beside
# them, named as git ls-files would quote them.
. "$(dirname "$0")/lib.sh"

require git jq
own_checkout "$source_dir" ||
    skip "the sources are not a git checkout of their own, so their source package is the tree itself"
clone="$work/a clone"
git clone -q --no-hardlinks "$source_dir" "$clone"
# The clone's commit is these sources as they are now, committed or not;
# it was written in 2001, and committed now: packages take the commit's date.
git -C "$source_dir" ls-files -z |
    tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$clone" -xf -
git -C "$clone" add -A
GIT_AUTHOR_DATE=@1000000000 git -C "$clone" -c user.name=test -c user.email=test@example.org \
    commit -q --allow-empty -m "as they are"
touch "$clone/notes-é.txt" "$clone/a"$'\t'"tab" "$clone/untracked.txt"
mkdir "$clone/an untracked folder" && touch "$clone/an untracked folder/file"

# source_package DIR [ENV...]: makes the source package of the clone in DIR
# as a build does: the clone's cmake/record.cmake writes the record of its
# commit and date, from this build's facts with the source package alone
# and the folder DIR (facts-DIR.json, below), and the clone's packaging
# script makes it; both run under env ENV.... Sets `package` to its path.
{ read -r facts && read -r release_epoch && read -r top; } < <(record '.facts, .date.release, .packages.source')
top=${top%.tar.gz}
source_package() {
    local out=$1 facts=$work/facts-$(basename "$1").json
    shift
    if ! (cd "$work" && env "$@" "$cmake" -Dsources="$clone" -Drelease_epoch="$release_epoch" \
        -Dfacts="$facts" -Drecord="$work/record.json" -P "$clone/cmake/record.cmake" &&
        env "$@" bash "$clone/packaging/make-packages.sh" "$work/record.json") >"$work/packaging.log" 2>&1; then
        echo "FAIL making the source package ($*):"
        sed 's/^/    /' "$work/packaging.log"
        exit 1
    fi
    package=$(find "$out" -maxdepth 1 -name '*-Source.tar.gz')
}
# The facts of each folder that source_package makes a package in, in one
# jq run (each takes some 40 ms): of the clone, or for from-unpacked, of
# the source package unpacked.
while IFS= read -r out && IFS= read -r json; do printf '%s\n' "$json" >"$work/facts-$out.json"; done < <(
    jq -r --arg work "$work" --arg clone "$clone" --arg unpacked "$work/unpacked/$top" '
        . as $facts | ("first", "dated", "crlf", "dirty", "from-unpacked", "second", "third") as $out |
        $out, ($facts | .source_dir = (if $out == "from-unpacked" then $unpacked else $clone end) |
            .package_dir = "\($work)/\($out)" | .facts = "\($work)/facts-\($out).json" | .packages |= { source } | tojson)' "$facts")
source_package "$work/first" TZ=UTC0
first=$package
top=$(basename "$first" .tar.gz)
# A run that succeeds says what it made, and nothing of a failure.
if [ "$(cat "$work/packaging.log")" = "made $first" ]; then
    pass "the packaging says what it made, and nothing else"
else
    fail "the packaging says more than what it made:"
    sed 's/^/    /' "$work/packaging.log"
fi

# The entries, their names taken as NUL-separated, against git ls-files -z.
git -C "$clone" ls-files -z -s | tr '\0' '\n' | awk -F '\t' '{ split($1, f, " "); print f[1] "\t" $2 }' |
    sed 's/^100644/-rw-r--r--/; s/^100755/-rwxr-xr-x/' | LC_ALL=C sort >"$work/tracked"
# files_of PACKAGE: its files, "MODE<tab>PATH" under its top folder, sorted,
# in $work/packaged; its whole listing in $work/listing.
files_of() {
    TZ=UTC0 tar --numeric-owner --full-time -tvzf "$1" >"$work/listing"
    awk '$1 !~ /^d/ { path = $0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +/, "", path); sub(/^[^\/]*\//, "", path); print $1 "\t" path }' \
        "$work/listing" | LC_ALL=C sort >"$work/packaged"
}
files_of "$first"
if cmp -s "$work/tracked" "$work/packaged"; then
    pass "the source package holds exactly the tracked files, with git's modes ($(wc -l <"$work/tracked") files)"
else
    fail "the source package is not the tracked files with git's modes (< tracked, > packaged):"
    diff "$work/tracked" "$work/packaged" | head -n 40 | sed 's/^/    /'
fi
commit_time=$(TZ=UTC0 git -C "$clone" log -1 --format=%cd --date=format-local:'%F %T')
awk -v top="$top/" -v date="$commit_time" '
    $2 != "0/0" { print "    " $NF ": owner " $2 }
    $4 " " $5 != date { print "    " $NF ": dated " $4 " " $5 }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "    " $NF ": mode " $1 }
    index($6, top) != 1 { print "    " $NF ": outside " top }' "$work/listing" >"$work/faults"
if [ -s "$work/faults" ]; then
    fail "the source package's owners, dates and folders:"
    head -n 12 "$work/faults"
else
    pass "every entry lies under $top/, is owned by 0/0 and dated by the commit, $commit_time"
fi

# The bill of materials' date is the commit's, not the author's (2001);
# git and gzip alone made the package.
{ read -r recorded && read -r tools; } < <(jq -r '(.formulation[0].properties[] | select(.name == "trapezoid_report:SOURCE_DATE_EPOCH") | .value),
    ([.formulation[0].components[].name] | join(" "))' "$first.cdx.json")
if [ "$recorded" = "$(git -C "$clone" log -1 --format=%ct)" ]; then
    pass "the bill of materials' SOURCE_DATE_EPOCH is the commit's time, $recorded"
else
    fail "the bill of materials' SOURCE_DATE_EPOCH is ${recorded:-missing}, not the commit's time"
fi
if [ "$tools" = "git gzip" ]; then
    pass "the bill of materials names the tools that made it: $tools"
else
    fail "the bill of materials names ${tools:-no tools}, not git and gzip alone"
fi

# A record older than the sources, by a commit or by SOURCE_DATE_EPOCH set
# since: the packaging refuses, says how to remake both, and leaves the
# package folder as it was.
was=$(git -C "$clone" rev-parse HEAD) before=$(ls -l --full-time "$work/first")
want="make-packages: the build record (commit $was, dated $(git -C "$clone" log -1 --format=%ct)) is older than the sources or SOURCE_DATE_EPOCH: build again, by cmake --build $build_dir --target trapezoid_report_packages"
for since in "a commit" SOURCE_DATE_EPOCH; do
    env=()
    if [ "$since" = "a commit" ]; then
        git -C "$clone" -c user.name=test -c user.email=test@example.org commit -q --allow-empty -m "since"
    else
        env=(SOURCE_DATE_EPOCH=1234567890)
    fi
    (cd "$work" && env "${env[@]}" bash "$clone/packaging/make-packages.sh" "$work/record.json") >"$work/stdout" 2>"$work/stderr"
    status=$?
    git -C "$clone" reset -q --soft "$was"
    if [ "$status" = 1 ] && [ ! -s "$work/stdout" ] && [ "$(cat "$work/stderr")" = "$want" ] &&
        [ "$(ls -l --full-time "$work/first")" = "$before" ]; then
        pass "a record older than $since: refused, status 1, with the command that remakes both"
    else
        fail "a record older than $since: status $status, not 1, or the folder changed, or stderr is not '$want':"
        sed 's/^/    /' "$work/stdout" "$work/stderr"
    fi
done

# SOURCE_DATE_EPOCH set by the caller: git's archive, its entries dated
# as the bill of materials says, by SOURCE_DATE_EPOCH.
source_package "$work/dated" TZ=UTC0 SOURCE_DATE_EPOCH=1234567890
files_of "$package"
faults=$(awk '$4 " " $5 != "2009-02-13 23:31:30" || $2 != "0/0" { print $NF }' "$work/listing" | head -n 3)
if cmp -s "$work/tracked" "$work/packaged" && [ -z "$faults" ] &&
    [ "$(jq -r '[.formulation[0].properties[] | { key: .name, value }] | from_entries |
        .["trapezoid_report:SOURCE_DATE_EPOCH"] + " " + .["trapezoid_report:commit"]' "$package.cdx.json")" = "1234567890 $was" ]; then
    pass "SOURCE_DATE_EPOCH=1234567890: the tracked files, every entry dated by it, as the bill of materials says"
else
    fail "SOURCE_DATE_EPOCH=1234567890: not the tracked files, or an entry not so dated (${faults:-none}), or the bill says otherwise:"
    diff "$work/tracked" "$work/packaged" | head -n 10 | sed 's/^/    /'
fi

# The caller's git configuration stays out, the user's own and the
# checkout's: with core.autocrlf set in both, which git archive would
# follow, the same bytes.
printf '[core]\n\tautocrlf = true\n' >"$work/gitconfig"
git -C "$clone" config core.autocrlf true
source_package "$work/crlf" TZ=UTC0 GIT_CONFIG_GLOBAL="$work/gitconfig"
git -C "$clone" config --unset core.autocrlf
if cmp -s "$first" "$work/crlf/$(basename "$first")" &&
    tar -xOzf "$first" "$top/README.md" | cmp -s - <(git -C "$clone" show HEAD:README.md); then
    pass "made with core.autocrlf set for the caller and in the checkout: the same bytes, the files' as committed"
else
    fail "made with core.autocrlf set for the caller and in the checkout, the source package differs"
fi

# A tracked file changed and another deleted, not committed: the packages
# are of no commit, the source package is the tracked files with the
# change, without the deleted one (and none that git does not track), and
# the packaging warns.
cp -a "$clone/README.md" "$work/README.md"
echo "an edit" >>"$clone/README.md"
rm "$clone/LICENSE"
source_package "$work/dirty" TZ=UTC0
files_of "$package"
if [ "$(bom_property "$package.cdx.json" commit)" = none ] &&
    tar -xOzf "$package" "$top/README.md" | tail -n 1 | grep -qx "an edit" &&
    [ "$(cut -f2 "$work/packaged")" = "$(cut -f2 "$work/tracked" | grep -vx LICENSE)" ] &&
    grep -q 'warning: the sources have changes that are not committed' "$work/packaging.log"; then
    pass "a tree with a change and a deletion not committed: packaged as no commit, as it is, and a warning"
else
    fail "a tree with a change and a deletion not committed is packaged as its commit, or not as it is, or silently:"
    sed 's/^/    /' "$work/packaging.log"
fi
cp -a "$work/README.md" "$clone/README.md"
git -C "$clone" checkout -q -- LICENSE

# Unpacked, the source package is no git checkout: configure says so,
# where the user reads it, and that its packages will name no commit (by
# the module that configure includes, run alone); a clone, it does not.
mkdir "$work/unpacked"
tar -xzf "$first" -C "$work/unpacked"
configure_note() { "$cmake" -Dsources="$1" -Dnote=ON -P "$1/cmake/record.cmake" 2>&1; }
note='trapezoid_report: the sources are no git checkout of their own: the packages will name no commit'
if configure_note "$work/unpacked/$top" | grep -qF "$note" && ! configure_note "$clone" | grep -qF "$note"; then
    pass "configure says that the unpacked source package is no git checkout, and of a clone says nothing"
else
    fail "configure does not say that the unpacked source package is no git checkout, or says it of a clone"
fi

# Its source package holds no build tree, whatever the build folder is
# called: not the program, its record or its packages.
sources=$work/unpacked/$top
mkdir -p "$sources/out/packages" "$sources/build/dev"
touch "$sources/out/CMakeCache.txt" "$sources/out/trapezoid_report" "$sources/out/record-Release.json" \
    "$sources/out/packages/$(basename "$first")" "$sources/build/dev/CMakeCache.txt"
if (clone=$sources && source_package "$work/from-unpacked" TZ=UTC0 && files_of "$package" &&
    cmp -s "$work/tracked" "$work/packaged"); then
    pass "no git checkout, built in out/: its source package is the files of the source package, no build tree"
else
    fail "no git checkout, built in out/: its source package holds more or less than the files of the source package:"
    diff "$work/tracked" "$work/packaged" | head -n 10 | sed 's/^/    /'
fi

# A tool that it needs is missing: it says which, and how to get it, and
# exits 77, which CTest reports as a skip; under CI, 1.
mkdir "$work/no-jq"
for tool in bash dpkg-query gzip tar git; do ln -s "$(command -v "$tool")" "$work/no-jq/"; done
for ci in "" true; do
    (cd "$work" && CI=$ci PATH=$work/no-jq bash "$clone/packaging/make-packages.sh" "$work/record.json") >"$work/no-jq.log" 2>&1
    status=$?
    want=77
    [ -z "$ci" ] || want=1
    if [ "$status" = "$want" ] && grep -qx 'make-packages: jq is missing (Debian: apt-get install jq)' "$work/no-jq.log"; then
        pass "without jq, CI='$ci': status $want, and it says what is missing and how to get it"
    else
        fail "without jq, CI='$ci': status $status, not $want:"
        sed 's/^/    /' "$work/no-jq.log"
    fi
done

# dpkg's database cannot be read: the packaging fails, and says what dpkg
# said, not that no package holds the tools.
mkdir "$work/dpkg"
echo garbage >"$work/dpkg/status"
(cd "$work" && DPKG_ADMINDIR=$work/dpkg bash "$clone/packaging/make-packages.sh" "$work/record.json") >"$work/dpkg.log" 2>&1
status=$?
if [ "$status" != 0 ] && grep -q "^dpkg-query: error: parsing file '$work/dpkg/status'" "$work/dpkg.log" &&
    ! grep -q 'no Debian package holds' "$work/dpkg.log"; then
    pass "dpkg's database unreadable: status $status, and dpkg-query's own error"
else
    fail "dpkg's database unreadable: status $status, or not dpkg-query's own error:"
    sed 's/^/    /' "$work/dpkg.log"
fi

# Made again, in a package folder that is the build's own: what an
# earlier run left there, packages of another commit too, is gone, and
# only this run's stand.
mkdir -p "$work/second"
touch "$work/second/trapezoid_report-0.9.0-Linux-x86_64.tar.gz" "$work/second/SHA256SUMS" "$work/second/notes.txt"
(umask 027 && source_package "$work/second" TZ=JST-9)
if cmp -s "$first" "$work/second/$(basename "$first")"; then
    pass "made again nine hours east of UTC under umask 027: the same bytes"
else
    fail "made again nine hours east of UTC under umask 027, the source package differs"
fi
name=$(basename "$first")
if [ "$(cd "$work/second" && ls | tr '\n' ' ')" = "$name $name.cdx.json $name.sha256 " ]; then
    pass "the package folder holds this run's package alone, what was there before gone"
else
    fail "the package folder holds what an earlier run left: $(cd "$work/second" && ls | tr '\n' ' ')"
fi

# Root on a checkout that another user owns, with no safe.directory of its
# own: git would refuse the tree as of dubious ownership.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    chown -R nobody "$clone"
    source_package "$work/third" TZ=UTC0 GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_SYSTEM=/dev/null
    if cmp -s "$first" "$work/third/$(basename "$first")" && ! grep -q 'release date' "$work/packaging.log"; then
        pass "made by root on a checkout that nobody owns: the commit's date, the same bytes"
    else
        fail "made by root on a checkout that nobody owns, the source package differs:"
        sed 's/^/    /' "$work/packaging.log"
    fi
else
    echo "skip root on a checkout that another user owns: this needs root, and this is $(id -un)"
fi
finish
