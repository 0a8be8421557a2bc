# tools/verify-release trusts nothing that it reads: before it makes any
# root, it refuses a package that its bill of materials does not describe
# or that is of another commit than the release named (status 1), and a
# bill of materials that is malformed or names what is no Debian package
# and version, or a release that this clone lacks (status 2), each with a
# message that names the fault. No word of a refused bill of materials
# reaches a command: an injected command is never run, and mmdebstrap
# (a stand-in, here) never starts.
. "$(dirname "$0")/lib.sh"

require git jq
source_dir=${TRAPEZOID_REPORT_SOURCE_DIR:?}
own_checkout "$source_dir" || skip "the sources are not a git checkout of their own"
tarball=$(packaged .tar.gz) || exit 1
name=$(basename "$tarball")
commit=$(git -C "$source_dir" -c "safe.directory=$source_dir" rev-parse HEAD)
[ "$(bom_property "$tarball.cdx.json" commit)" = "$commit" ] ||
    skip "the package is not of the checkout's commit (it changed since the package was made)"

mkdir "$work/bin" "$work/case"
printf '#!/bin/sh\ntouch "%s/mmdebstrap-ran"\nexit 1\n' "$work" >"$work/bin/mmdebstrap"
chmod +x "$work/bin/mmdebstrap"
# verify CASE STATUS MESSAGE-ERE [RELEASE]: verify-release on the case's
# package exits with STATUS, says MESSAGE, and ran nothing.
verify() {
    rm -f "$work/mmdebstrap-ran" "$work/injected"
    PATH=$work/bin:$PATH "$source_dir/tools/verify-release" "${4:-$commit}" "$work/case/$name" >"$work/out" 2>&1
    local got=$?
    if [ "$got" = "$2" ] && grep -Eq -- "$3" "$work/out" && [ ! -e "$work/mmdebstrap-ran" ] && [ ! -e "$work/injected" ]; then
        pass "$1: status $got"
    else
        fail "$1: status $got, expected $2 and '$3', with nothing run:"
        sed 's/^/    /' "$work/out"
        [ ! -e "$work/injected" ] || echo "    the injected command ran"
        [ ! -e "$work/mmdebstrap-ran" ] || echo "    mmdebstrap ran"
    fi
}
# edit [JQ-ARG...] JQ-FILTER: the case is the package with its bill of
# materials so edited.
edit() {
    cp "$tarball" "$work/case/$name"
    jq "$@" "$tarball.cdx.json" >"$work/case/$name.cdx.json"
}

edit .
printf x >>"$work/case/$name"
verify "a package that is not the one its bill of materials describes" 1 "is not the package that $name.cdx.json describes"
edit '(.formulation[0].properties[] | select(.name == "trapezoid_report:commit") | .value) = "0123456789abcdef0123456789abcdef01234567"'
verify "a package of another commit than the release" 1 "is of commit 0123456789abcdef0123456789abcdef01234567, not of the release"
# As apt would read NAME=VERSION: an option that runs a command. The words
# hold no space, which would end them.
injected="touch\${IFS}$work/injected"
edit --arg v "$injected" '.formulation[0].components[0] |= (.name = "-oDpkg::Pre-Invoke::" | .version = $v)'
verify "a tool named as an apt option that runs a command" 2 "names a tool that is no Debian package and version: '-oDpkg"
edit --arg v "1;$injected" '.formulation[0].components[0].version = $v'
verify "a version with a command in it" 2 "names a tool that is no Debian package and version: '[a-z].* 1;touch"
edit 'del(.formulation)'
verify "a bill of materials without its build" 2 "its commit is missing"
edit '(.formulation[0].properties[] | select(.name == "trapezoid_report:release") | .value) = "debian 12 (bookworm; id)"'
verify "a release that is no Debian suite" 2 "its release is missing, or not of the form"
edit '(.formulation[0].properties[] | select(.name == "trapezoid_report:SOURCE_DATE_EPOCH") | .value) = "$(id)"'
verify "a date that is no number" 2 "its SOURCE_DATE_EPOCH is missing, or not of the form"
edit .
rm "$work/case/$name.cdx.json"
verify "a package without its bill of materials" 2 "no $name.cdx.json beside it"
edit .
verify "a release that this clone does not have" 2 "this clone has no commit 'v0.0-no-such-tag'" v0.0-no-such-tag
verify "a release named by an option" 2 "this clone has no commit '--output=x'" --output=x
finish
