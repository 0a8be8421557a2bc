#!/bin/bash
# make-packages.sh RECORD: the packages that the build record names, each
# with PACKAGE.sha256 and its bill of materials, PACKAGE.cdx.json, in the
# build's package folder, which it empties first.
#   .tar.gz   (static Linux, on musl) the installed files, the program stripped
#   .zip      (Windows) the same in one folder
#   .deb      (the native build, linked dynamically) by Debian's rules
#   -Source.tar.gz   git archive of the record's commit, or the tree where it is none
# The same bytes from every build of one commit: modes set, owner 0, entries in
# name order, every time the record's date, gzip -n, zip -X in UTC, dpkg-deb --root-owner-group.
set -Eeuo pipefail
trap 'echo "make-packages: failed, at line $LINENO: $BASH_COMMAND" >&2' ERR
export LC_ALL=C
record=$1

# Where a tool is missing, nothing is made: status 77, which the tests
# report as a skip; under CI, 1.
missing() { echo "make-packages: $1 is missing (Debian: apt-get install $2)" >&2; [ -z "${CI:-}" ] || exit 1; exit 77; }
command -v jq >/dev/null || missing jq jq
# r[KEY]: the record's value at KEY, a path of names as compiler.path.
declare -A r
kinds=() made=()
while IFS=$'\t' read -r key value; do r[$key]=$value; [[ $key != packages.* ]] || kinds+=("${key#packages.}"); done < <(jq -r \
    'paths(type | . != "object" and . != "array") as $path | [($path | map(tostring) | join(".")), (getpath($path) | tostring)] | @tsv' "$record")
needs=(dpkg-query gzip tar)
[ -z "${r[packages.deb]:-}" ] || needs+=(dpkg-deb dpkg-shlibdeps)
[ "${r[system]}" != Windows ] || needs+=(zip)
for tool in "${needs[@]}"; do
    command -v "$tool" >/dev/null || missing "$tool" "$(case $tool in dpkg-query | dpkg-deb) echo dpkg ;; dpkg-shlibdeps) echo dpkg-dev ;; *) echo "$tool" ;; esac)"
done

# A record older than the sources (a commit, or SOURCE_DATE_EPOCH, since the
# build) names what the packages are not: held to the record made now (by jq where their bytes differ).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${r[tools.cmake]}" -Dsources="${r[source_dir]}" -Drelease_epoch="${r[date.release]}" -Dfacts="${r[facts]}" \
    -Drecord="$work/now.json" -P "${r[source_dir]}/cmake/record.cmake"
cmp -s "$work/now.json" "$record" || [ "$(jq -c '[.commit, .tree, .date]' "$work/now.json" "$record" | uniq | wc -l)" = 1 ] ||
    { echo "make-packages: the build record (commit ${r[commit]}, dated ${r[date.epoch]}) is older than the sources or" \
        "SOURCE_DATE_EPOCH: build again, by cmake --build ${r[build_dir]} --target trapezoid_report_packages" >&2; exit 1; }

source_dir=${r[source_dir]} out=${r[package_dir]} version=${r[version]} commit=${r[commit]} tree=${r[tree]}
export SOURCE_DATE_EPOCH=${r[date.epoch]}
case $tree in
not-a-checkout) echo "trapezoid_report: the sources are no git checkout of their own: the packages name no commit, and carry the release date" >&2 ;;
changed) echo "trapezoid_report: warning: the sources have changes that are not committed: the packages name no commit, and carry the release date" >&2 ;;
esac
export GIT_CONFIG_GLOBAL=$source_dir/cmake/gitconfig GIT_CONFIG_NOSYSTEM=1
git=(git -C "$source_dir" -c include.path="$GIT_CONFIG_GLOBAL")

rm -rf -- "$out"; mkdir -p "$out"

# owner FILE...: "NAME VERSION ARCH" of the Debian package of each FILE, a
# line each, asked of dpkg in one run: it reads its whole database each time.
owner() {
    local file package line found paths=() files=() packages=()
    local -A of=() held=()
    # dpkg knows a file of a merged /usr by the name it was packaged with
    # (merged FILE), and not the other (status 1); it names a package of one
    # of several architectures as NAME:ARCH, those sharing a file "A, B: FILE".
    merged() { [[ $1 =~ ^/usr(/s?bin/|/lib/) ]] && echo "${1#/usr}" || echo "$1"; }
    for file; do file=$(realpath "$file") && files+=("$file") && paths+=("$file" "$(merged "$file")") || return 1; done
    found=$(dpkg-query -S -- "${paths[@]}" 2>"$work/dpkg-query.log") || [ $? = 1 ] || { cat "$work/dpkg-query.log" >&2; return 1; }
    while IFS= read -r line; do package=${line%%: *} && of[${line##*: }]=${package%%, *}; done <<<"$found"
    for file in "${files[@]}"; do
        packages+=("${of[$file]:-${of[$(merged "$file")]:-}}")
        [ -n "${packages[-1]}" ] || { echo "make-packages: no Debian package holds $file" >&2; return 1; }
    done
    found=$(dpkg-query -W -f '${binary:Package} ${Package} ${Version} ${Architecture}\n' -- "${packages[@]}") || return 1
    while read -r package line; do held[$package]=$line; done <<<"$found"
    for package in "${packages[@]}"; do echo "${held[$package]}"; done
}

# linked MAP: "NAME VERSION ARCH FILE" for each archive or start file that
# the linker's map shows it took code from.
linked() {
    local files owners
    mapfile -t files < <({ sed -n 's/^\(\/[^(]*\.a\)(.*/\1/p' "$1"; sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$1"; } |
        grep -v "^${r[build_dir]}/" | sort -u)
    [ ${#files[@]} -gt 0 ] || return 0
    owners=$(owner "${files[@]}")
    paste -d ' ' <(echo "$owners") <(printf '%s\n' "${files[@]}")
}

licence_of() {
    case $1 in
    libc6) echo "LGPL-2.1-or-later" ;;
    # The licences that musl's copyright file gives, its "permissive" the
    # notice of Sun's and FreeBSD's mathematics code.
    musl-dev) echo "MIT AND BSD-2-Clause AND BSD-3-Clause AND ISC AND LicenseRef-public-domain AND LicenseRef-permissive" ;;
    libgcc-*-dev* | libstdc++-*-dev* | gcc-mingw-w64-* | g++-mingw-w64-*) echo "GPL-3.0-or-later WITH GCC-exception-3.1" ;;
    # The runtime's start files (crt/) are in the public domain, and its
    # printf's conversions (gdtoa/) under Lucent's licence, as Debian's
    # copyright file names them; the rest under the ZPL.
    mingw-w64-*-dev) echo "ZPL-2.1 AND LicenseRef-Lucent AND LicenseRef-public-domain" ;;
    *) echo NOASSERTION ;;
    esac
}

# components TYPE REF-PREFIX LINES: "TYPE BOM-REF NAME VERSION PURL LICENCE",
# tab-separated, for each "NAME VERSION ARCH" of LINES.
components() {
    local name version arch purl
    while read -r name version arch; do
        # "+" escaped as the purl standard's own Debian example escapes it.
        purl="pkg:deb/debian/${name//+/%2B}@${version//+/%2B}?arch=$arch&distro=debian-${r[distro.version]}"
        printf '%s\t' "$1" "$2$purl" "$name" "$version" "$purl"
        licence_of "$name"
    done <<<"$3"
}

# bom PACKAGE PROGRAM-IN-PACKAGE|"" PROGRAM-FILE LIBRARIES TOOLS
bom() {
    local package=$1 program=$2 program_file=$3 name=${1##*/} sum libraries tools digest
    sum=$(sha256sum <"$package") sum=${sum%% *}
    libraries=$([ -z "$4" ] || components library "" "$4") tools=$(components application build: "$5")
    digest=$(printf '%s %s' "$name" "$sum" | sha1sum)
    jq -n --arg name "$name" --arg sum "$sum" --slurpfile record "$record" \
        --arg serial "urn:uuid:${digest:0:8}-${digest:8:4}-5${digest:13:3}-a${digest:17:3}-${digest:20:12}" \
        --arg program "$program" --arg program_sum "$([ -z "$program" ] || sha256sum <"$program_file" | cut -d' ' -f1)" \
        --arg libraries "$libraries" --arg tools "$tools" \
        --arg cmake "${cmake_version:=$("${r[tools.cmake]}" --version | sed -n '1s/^cmake version //p')}" '
    $record[0] as $r | $r.version as $version | ($r.date.epoch | tonumber | todate) as $time |
    def mit: [ { license: { id: "MIT" } } ];
    def components: split("\n") | map(split("\t") | { type: .[0], "bom-ref": .[1], name: .[2], version: .[3], purl: .[4] }
        + if .[0] == "library" then { licenses: [ { expression: .[5] } ] } else {} end);
    ($libraries | components) as $libraries | ($tools | components) as $tools |
    {
      bomFormat: "CycloneDX", specVersion: "1.6", serialNumber: $serial, version: 1,
      metadata: { timestamp: $time, component: { type: "file", "bom-ref": "package", name: $name,
        version: $version, hashes: [ { alg: "SHA-256", content: $sum } ], licenses: mit } },
      components: (if $program == "" then [] else [ { type: "application", "bom-ref": "program",
        name: "trapezoid_report", version: $version, description: ("the program, " + $program + " in the package"),
        hashes: [ { alg: "SHA-256", content: $program_sum } ], licenses: mit } ] + $libraries end),
      dependencies: (if $program == "" then [ { ref: "package" } ] else [
        { ref: "package", dependsOn: [ "program" ] },
        { ref: "program", dependsOn: [ $libraries[]."bom-ref" ] } ] end),
      formulation: [ { "bom-ref": "build", components: $tools, properties: [
        { name: "trapezoid_report:commit", value: $r.commit },
        { name: "trapezoid_report:SOURCE_DATE_EPOCH", value: ($r.date.epoch | tostring) },
        { name: "trapezoid_report:release", value: "debian \($r.distro.version) (\($r.distro.name))" },
        { name: "trapezoid_report:preset", value: $r.preset },
        { name: "trapezoid_report:build-type", value: $r.build_type },
        { name: "trapezoid_report:compiler", value: "\($r.compiler.id) \($r.compiler.version)" },
        { name: "trapezoid_report:system", value: "\($r.system) \($r.processor)" },
        { name: "trapezoid_report:cmake", value: $cmake } ] } ]
    }' >"$package.cdx.json"
}

# normalise FOLDER: modes that do not depend on the umask, times SOURCE_DATE_EPOCH.
normalise() {
    find "$1" -type f -perm -u+x -exec chmod 755 {} + -o -type f -exec chmod 644 {} + -o -type d -exec chmod 755 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
targz() {
    tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -C "$1" "$2" | gzip -9n >"$3"
}

# build_tools COMMAND...: the Debian packages of the compiler, linker, strip and COMMANDs.
build_tools() {
    local cxx=${r[compiler.path]} target=${r[compiler.target]} files name
    files=("${r[tools.cmake]}" "$(command -v "$cxx")" "$(command -v "${r[tools.strip]}")"
        "$(command -v "$("$cxx" ${target:+"--target=$target"} -print-prog-name=ld)")")
    [ -z "${r[tools.rc]}" ] || files+=("$(command -v "${r[tools.rc]}")")
    for name; do files+=("$(command -v "$name")"); done
    owner "${files[@]}" | sort -u
}

# The archive of the installed files, and the notices of the code that the link put into the program.
make_archive() {
    local archive=$out/${r[packages.archive]} top docs stage=$work/archive-stage program libraries notices
    local listed="" package package_version arch tools
    top=$(basename "${archive%.zip}" .tar.gz) docs=$top
    [[ $archive == *.zip ]] || docs=$top/share/doc/trapezoid_report
    mkdir "$stage"
    "${r[tools.cmake]}" --install "${r[build_dir]}" --config "${r[build_type]}" --prefix "$stage/$top" \
        --strip >/dev/null
    notices=$stage/$docs/embedded-code
    program=$(cd "$stage" && find "$top" -type f \( -path '*/bin/trapezoid_report' -o -name trapezoid_report.exe \))
    libraries=$(linked "${r[map]}" | cut -d' ' -f1-3 | sort -u)
    mkdir "$notices"
    while read -r package package_version arch; do
        cp "/usr/share/doc/$package/copyright" "$notices/$package.copyright"
        listed+="  $package $package_version $arch"$'\n'"    $(licence_of "$package")"$'\n'
    done <<<"$libraries"
    # The full texts of the GNU licences named (the copyright files hold the others').
    case $listed in *GPL-3.0*) cp /usr/share/common-licenses/GPL-3 "$notices/" ;; esac
    cat >"$notices/README.txt" <<NOTE
The program in this package is linked statically: besides its own code,
under the MIT licence (LICENSE), it holds code from the Debian packages
below, as the linker's map of the program shows, each under its own
licence. Beside this note are the copyright file of each, as that very
version of the package holds it, and the full text of each GNU licence
named below.

$listed
Their source is in the Debian archive at these versions (apt-get source,
or snapshot.debian.org). $(basename "$archive").cdx.json, the package's
bill of materials, names them and the tools that built it.

To rebuild the program: unpack this release's source package,
${r[source_package]}, and build it as its README says.
NOTE
    normalise "$stage"
    if [[ $archive == *.zip ]]; then
        (cd "$stage" && find "$top" | sort | TZ=UTC0 zip -q -X -9 -@ "$work/${archive##*/}")
        tools=$(build_tools zip)
    else
        targz "$stage" "$top" "$work/${archive##*/}"
        tools=$(build_tools tar gzip)
    fi
    mv "$work/${archive##*/}" "$archive"
    bom "$archive" "$program" "$stage/$program" "$libraries" "$tools"
    made+=("$archive")
}

# The .deb, its control file from dpkg-gencontrol and dpkg-shlibdeps, staged
# where they look, beside the debian/control and debian/changelog that they read.
make_deb() {
    local deb=$work/deb/debian/trapezoid-report changelog needs tools name=${r[packages.deb]}
    local doc=$deb/usr/share/doc/trapezoid-report
    mkdir -p "$deb/DEBIAN" "$deb/usr/bin" "$deb/usr/share/man/man1" "$doc" "$deb/usr/share/lintian/overrides"
    "${r[tools.strip]}" -o "$deb/usr/bin/trapezoid_report" "${r[program]}"
    gzip -9nc "$source_dir/src/trapezoid_report.1" >"$deb/usr/share/man/man1/trapezoid_report.1.gz"
    # (Quoted replacements: a maintainer's name may hold & or /.)
    changelog=$(<"$source_dir/packaging/debian/changelog.in")
    changelog=${changelog//@VERSION@/"${r[deb_version]}"}
    changelog=${changelog//@RELEASE@/"$version"}
    changelog=${changelog//@MAINTAINER@/"${r[maintainer]}"}
    changelog=${changelog//@DATE@/"$(date -u -R -d "@${r[date.release]}")"}
    printf '%s\n' "$changelog" >"$work/deb/debian/changelog"
    gzip -9nc "$work/deb/debian/changelog" >"$doc/changelog.Debian.gz"
    cp "$source_dir/packaging/debian/copyright" "$doc/"
    cp "$source_dir/packaging/debian/lintian-overrides" "$deb/usr/share/lintian/overrides/trapezoid-report"
    cat >"$work/deb/debian/control" <<CONTROL
Source: trapezoid-report
Maintainer: ${r[maintainer]}

Package: trapezoid-report
Architecture: any
Depends: \${shlibs:Depends}
Section: math
Priority: optional
Description: ${r[description]}
$(sed 's/^/ /' "$source_dir/packaging/debian/description")
CONTROL
    # dpkg-shlibdeps knows the package's root by its DEBIAN/, which
    # dpkg-gencontrol would count in Installed-Size: dpkg does not install it.
    (cd "$work/deb" && dpkg-shlibdeps -edebian/trapezoid-report/usr/bin/trapezoid_report && rmdir "$deb/DEBIAN" &&
        dpkg-gencontrol -ptrapezoid-report -Pdebian/trapezoid-report -O >"$work/control")
    mkdir "$deb/DEBIAN"
    mv "$work/control" "$deb/DEBIAN/control"
    # dpkg-dev has no tool for md5sums: md5sum's own lines, by path.
    (cd "$deb" && find usr -type f | sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
    normalise "$deb"
    dpkg-deb --root-owner-group -Zxz --build "$deb" "$work/$name" >/dev/null
    mv "$work/$name" "$out/$name"
    # Its program links the C library dynamically: it needs at run time what dpkg-shlibdeps found.
    needs=$(dpkg-deb -f "$out/$name" Depends | sed "s/ *([^)]*)//g; s/, */\n/g; s/\$/:$(dpkg-deb -f "$out/$name" Architecture)/" |
        xargs dpkg-query -W -f '${Package} ${Version} ${Architecture}\n')
    tools=$(build_tools dpkg-deb dpkg-shlibdeps dpkg-gencontrol gzip)
    bom "$out/$name" usr/bin/trapezoid_report "$deb/usr/bin/trapezoid_report" "$needs" "$tools"
    made+=("$out/$name")
}

# The source package: git's archive of the record's commit (tracked files,
# git's modes), made again by tar where its date is not the commit's; with
# no commit, the files that git tracks as they are; with no git checkout,
# the tree without build/ or any build tree (a folder with CMakeCache.txt).
make_source() {
    local name=${r[packages.source]} tools="tar gzip" top=${r[packages.source]%.tar.gz}
    mkdir -p "$work/tree/$top"
    if [ "$commit" != none ]; then
        "${git[@]}" -c tar.umask=022 archive --format=tar --prefix="$top/" "$commit" >"$work/source.tar"
        if [ "$("${git[@]}" log -1 --format=%ct "$commit")" = "$SOURCE_DATE_EPOCH" ]; then
            gzip -9n <"$work/source.tar" >"$work/source"
            tools=gzip
        else
            tar -C "$work/tree" -xf "$work/source.tar"
        fi
        tools="git $tools"
    elif [ "$tree" = changed ]; then
        "${git[@]}" ls-files -z | while IFS= read -rd '' file; do
            [ ! -e "$source_dir/$file" ] && [ ! -L "$source_dir/$file" ] || printf '%s\0' "$file"
        done | tar -C "$source_dir" --null -T - -cf - | tar -C "$work/tree/$top" -xf -
    else
        tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude-tag-all=CMakeCache.txt -cf - . | tar -C "$work/tree/$top" -xf -
    fi
    [ -f "$work/source" ] || { normalise "$work/tree"; targz "$work/tree" "$top" "$work/source"; }
    mv "$work/source" "$out/$name"
    tools=$(owner $(command -v $tools))
    bom "$out/$name" "" "" "" "$tools"
    made+=("$out/$name")
}

for kind in "${kinds[@]}"; do "make_$kind"; done
cd "$out"
sha256sum -- "${made[@]##*/}" | while IFS= read -r line; do printf '%s\n' "$line" >"${line#*  }.sha256"; done
printf 'made %s\n' "${made[@]}"
