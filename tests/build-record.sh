# The build record's commit and date (cmake/record.cmake, run as the build
# runs it) are what git says of the sources, in each case that the README's
# "Making a release" names: a clean checkout has its commit and the commit's
# time, or the caller's SOURCE_DATE_EPOCH; reached through a symbolic link,
# the same; with a tracked file changed or deleted, or as a folder that is
# no checkout of its own (unpacked in no repository, or inside another
# one), or with no git on PATH, no commit, and the release's date, or the
# caller's SOURCE_DATE_EPOCH. A file that git does not track changes
# nothing.
. "$(dirname "$0")/lib.sh"

require git
release=$(record .date.release) || finish
# A checkout of a few files, authored long before it was committed: the
# date is the commit's, not the author's.
repo=$work/repo
mkdir -p "$repo/sub" "$work/plain" "$work/outer/unpacked" "$work/no-git"
printf 'one\n' >"$repo/kept" && printf 'two\n' >"$repo/sub/edited" && printf 'three\n' >"$repo/deleted"
git init -q "$repo" && git -C "$repo" add -A &&
    GIT_AUTHOR_DATE=@1000000000 GIT_COMMITTER_DATE=@1100000000 git -C "$repo" -c user.name=test -c user.email=test@example.org \
        commit -q -m sources || { fail "cannot make the checkout"; finish; }
ln -s "$repo" "$work/link"
cp -R "$repo/kept" "$repo/sub" "$work/plain/"
cp -R "$work/plain/." "$work/outer/unpacked/"
git init -q "$work/outer" && git -C "$work/outer" add -A &&
    git -C "$work/outer" -c user.name=test -c user.email=test@example.org commit -q -m outer
printf '"@commit@" "@epoch_number@" "@epoch_from@" "@tree@"\n' >"$work/facts"
head=$(git -C "$repo" log -1 --format='%H %ct')

# CASE | SOURCES | SETUP (run in the checkout, and undone by a hard reset
# after) | ENV | COMMIT EPOCH FROM TREE that the record must give.
while IFS='|' read -r name sources setup env want; do
    (cd "$repo" && eval "$setup")
    read -ra assignments <<<"$env"
    got=$(env "${assignments[@]//WORK/$work}" "$cmake" -Dsources="${sources/#WORK/$work}" -Drelease_epoch=$release -Dfacts="$work/facts" \
        -Drecord="$work/record" -P "$source_dir/cmake/record.cmake" 2>&1 && tr -d '"' <"$work/record")
    git -C "$repo" reset -q --hard
    if [ "$got" = "$want" ]; then
        pass "$name: $got"
    else
        fail "$name: the record gives '$got', not '$want'"
    fi
done <<CASES
a clean checkout|WORK/repo|:||$head commit clean
SOURCE_DATE_EPOCH set|WORK/repo|:|SOURCE_DATE_EPOCH=1234567890|${head% *} 1234567890 SOURCE_DATE_EPOCH clean
reached through a symbolic link|WORK/link|:||$head commit clean
a file that git does not track beside them|WORK/repo|touch untracked||$head commit clean
a tracked file changed|WORK/repo|echo more >>sub/edited||none $release release changed
a tracked file deleted|WORK/repo|rm deleted||none $release release changed
a folder that is no checkout|WORK/plain|:||none $release release not-a-checkout
a folder that is no checkout, SOURCE_DATE_EPOCH set|WORK/plain|:|SOURCE_DATE_EPOCH=1234567890|none 1234567890 SOURCE_DATE_EPOCH not-a-checkout
unpacked inside another git repository|WORK/outer/unpacked|:||none $release release not-a-checkout
no git on PATH|WORK/repo|:|PATH=WORK/no-git|none $release release not-a-checkout
CASES
finish
