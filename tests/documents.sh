# The documents show what the program prints: the README's first ```text
# block under "## Output", and the manual's literal display under EXAMPLES,
# each with its lines joined by line ends and none after the last, exactly
# as the report ends. Every other number of the report's precision (two or
# ten decimals) in README.md, the manual and the .deb's description is one
# that the program prints, or T - E, unless it is a version that follows
# the name of a tool. mandoc's linter finds nothing in the manual, and the
# page as mandoc renders it names every reason of tests/expected/.
# The figures derived from the report (its sizes in bytes, the rule's
# 49152, the error term in e-notation), the release date, the version in
# package names, and every preset, workflow and build folder that the
# documents name agree with the program, CMakeLists.txt and the presets;
# the exact figures are tests/exact.bc's. So do the counts of the report
# that the documents give (its lines, samples, subintervals, decimals),
# the exit statuses of the manual and of README.txt, and HACKING.md's
# benchmark release and lintian overrides. HACKING.md's commands name
# paths, targets, tests and options that are there; README.txt's are
# README.md's, and the names that CMake puts into it are set; every
# package that the README's install lines and the tests' hints name is in
# .ci/packages. In a Windows build, the README's line that saves the
# report under Windows saves it.
. "$(dirname "$0")/lib.sh"

readme=$source_dir/README.md
manual=$source_dir/src/trapezoid_report.1
# code FILE: the commands that a Markdown document writes, one a line: the
# lines of its ```sh and ```bat blocks, and its code spans, also those that
# a line end breaks.
code() {
    awk '/^```/ { fenced = !fenced; shell = fenced && ($0 == "```sh" || $0 == "```bat"); next }
        fenced { if (shell) print; next }
        { text = text " " $0 }
        END { while (match(text, /`[^`]+`/)) { print substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH) } }' "$1"
}
awk '/^## Output/ { section = 1 }
     section && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" | head -c -1 >"$work/README"
# The README's Cost figures are what the benchmark printed, as
# bench/figures.txt keeps them.
awk '/^## / { section = ($0 == "## Cost") }
     section && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/cost"
if [ -s "$work/cost" ] && cmp -s "$work/cost" "$source_dir/bench/figures.txt"; then
    pass "the README's Cost figures are bench/figures.txt's"
else
    fail "the README's Cost figures are not bench/figures.txt's (< README, > figures):"
    diff "$work/cost" "$source_dir/bench/figures.txt" | sed 's/^/    /'
fi
awk '/^\.Sh / { section = ($2 == "EXAMPLES") }
     section && /^\.Bd -literal/ { inside = 1; next }
     inside && /^\.Ed$/ { exit }
     inside { print }' "$manual" | head -c -1 >"$work/manual"

run
written=$status
for document in README manual; do
    if [ ! -s "$work/$document" ]; then
        fail "no example of the output found in the $document"
        continue
    fi
    check "the $document shows what the program prints" 0 "$(expected "$work/$document")" /dev/null
done

# The numbers the program prints, and T - E.
require bc
tr -d '\r' <"$work/stdout" | tr ' ' '\n' >"$work/printed"
echo >>"$work/printed"
T=$(sed -n 67p "$work/printed")
E=$(sed -n 68p "$work/printed")
echo "0$(echo "$T - $E" | bc)" >>"$work/printed"
cp "$source_dir/packaging/debian/description" "$work/description"
versioned='(CMake|glibc|GCC|Clang|Wine|qemu|valgrind|Linux|Debian|Ubuntu|binutils|PowerShell|lintian) +'
# The benchmark's figures, checked above, are no numbers of the report.
grep -vxFf "$work/cost" "$readme" >"$work/README.md"
for document in "$work/README.md" "$manual" "$work/description"; do
    name=$(basename "$document")
    [ "$name" = description ] && name="the .deb's description"
    bad=$(grep -oE "(^|[^0-9.])[0-9]+\.([0-9]{2}|[0-9]{10})([^0-9.]|\.([^0-9]|$)|$)" "$document" |
        grep -oE '[0-9]+\.[0-9]+' | sort -u | while read -r number; do
            grep -qxF "$number" "$work/printed" && continue
            grep -qE "$versioned$number([^0-9]|$)" "$document" && continue
            echo "$number"
        done | tr '\n' ' ')
    if [ -z "$bad" ]; then
        pass "every number of the report's precision in $name is printed, or T - E"
    else
        fail "$name holds numbers of the report's precision that the program does not print: $bad"
    fi
done

require mandoc
# mandoc also reports the pages that SEE ALSO names but this machine lacks
# ("referenced manual not found", "mandoc.db lacks"): facts about the
# machine, not the manual.
mandoc -Tlint "$manual" 2>&1 |
    grep -v -e 'referenced manual not found' -e 'mandoc\.db lacks' >"$work/lint"
if [ -s "$work/lint" ]; then
    fail "mandoc -Tlint finds:"
    sed 's/^/    /' "$work/lint"
else
    pass "mandoc -Tlint finds nothing in the manual"
fi

# The rendered page, its overstrikes removed and its lines joined.
mandoc -Tascii "$manual" | sed 's/.\x08//g' | tr -s ' \n' '  ' >"$work/rendered"
for file in "$expected_dir"/write-error-*.txt; do
    reason=$(sed 's/^trapezoid_report: write error: //' "$file")
    if grep -qF "\"$reason\"" "$work/rendered"; then
        pass "the rendered manual names \"$reason\""
    else
        fail "the rendered manual does not name \"$reason\" ($(basename "$file"))"
    fi
done
# The exit statuses that the manual's EXIT STATUS and README.txt's "Exit
# status" list are those that the program ends in, where it writes the
# report (above) and where it cannot (to a closed standard output, which
# every machine has; without LD_PRELOAD, whose library might open a file
# there); the line on stderr that both quote, the manual under
# DIAGNOSTICS, is how the program's own begins.
env -u LD_PRELOAD "${program[@]}" >&- 2>"$work/unwritten"
statuses=" $written $? "
read -r said <"$work/unwritten"
awk 'FNR == 1 { section = "" }
    FILENAME ~ /\.1$/ {
        if (/^\.Sh /) section = $2
        if (section == "EXIT" && /^\.It [0-9]+$/) print "trapezoid_report.1", $2
        if (section == "DIAGNOSTICS" && sub(/^\.It "/, "") && sub(/%s"$/, "")) print "trapezoid_report.1", $0
        next }
    /^-+$/ { section = (previous == "Exit status"); next }
    { previous = $0 }
    section { text = text " " $0 }
    END { n = split(text, words, " "); for (i = 1; i <= n; i++) if (words[i] ~ /^[0-9]+$/) print "README.txt", words[i]
        if (match(text, /"[^"]*"/)) print "README.txt", substr(text, RSTART + 1, RLENGTH - 2) }' \
    "$manual" "$source_dir/packaging/windows/README.txt" >"$work/exit-statuses"
for document in trapezoid_report.1 README.txt; do
    listed=" " bad=""
    while read -r name fact; do
        [ "$name" = "$document" ] || continue
        if [[ $fact =~ ^[0-9]+$ ]]; then
            listed+="$fact "
        else
            [[ ${said//$'\r'/} == "$fact"* ]] || bad+="no \"$fact\" beginning the program's \"$said\"; "
            quoted=yes
        fi
    done <"$work/exit-statuses"
    [ "$listed" = "$statuses" ] || bad+="statuses$listed for the program's$statuses; "
    if [ -z "$bad" ] && [ -n "${quoted:-}" ]; then
        pass "$document: the exit statuses${statuses% } and the start of the line on stderr are the program's"
    else
        fail "$document: ${bad:-no line on stderr quoted}"
    fi
    quoted=""
done
# Figures derived from the report: its sizes, the rule's constants 12 N^2
# and 2 N (h/2 = 1/128), and the error term (1 - e^(-1)) / (12 N^2), to as
# many digits as shown.
tr -d '\r' <"$work/stdout" >"$work/report-lf"
samples=$(head -n 1 "$work/report-lf" | wc -w)
N=$((samples - 2))
sizes=" $(wc -c <"$work/report-lf") $(($(wc -c <"$work/report-lf") + 2)) $(head -n 1 "$work/report-lf" | wc -c) "
# tests/exact.bc's figures: the error term, the chord's greatest height,
# the first and the last strip's share of T - E and the next term of the
# error law, in full; then the two shares to the README's three decimals of
# 1e-7, T - E to ten decimals and h/2 to seven.
{ read -r error_term height first_share last_share next_term
    read -r first last difference half; } < <(BC_LINE_LENGTH=0 bc -l "$(dirname "$0")/exact.bc" <<'BC'
print lead, " ", height, " ", share(0), " ", share(n - 1), " ", next, "\n"
z = rounded(share(0) * 10^7, 3); print " "; z = rounded(share(n - 1) * 10^7, 3); print " "
z = rounded(t - e, 10); print " "; z = rounded(h / 2, 7); print "\n"
BC
)
for document in "$readme" "$manual" "$source_dir/packaging/windows/README.txt"; do
    name=$(basename "$document")
    bad=""
    # (A size and its "bytes" may stand on two lines.)
    mapfile -d '' shown_sizes < <(grep -zoE '[0-9]+(-byte|[[:space:]]+bytes)' "$document")
    for size in "${shown_sizes[@]}"; do
        size=${size%%[^0-9]*}
        [[ $sizes == *" $size "* ]] || bad+="$size bytes; "
    done
    for constant in $(grep -oE '/ [0-9]+' "$document" | grep -oE '[0-9]{3,}' | sort -u); do
        [ "$constant" = $((12 * N * N)) ] || [ "$constant" = $((2 * N)) ] ||
            bad+="$constant for 12 N^2 = $((12 * N * N)) or 2 N = $((2 * N)); "
    done
    # 1.286e\-5 in the manual, 1.28605 × 10⁻⁵ in the README.
    for shown in $(grep -oE '[0-9]\.[0-9]+(e(\\-|−|-)5| × 10⁻⁵)' "$document" | grep -oE '^[0-9.]+' | sort -u); do
        digits=$((${#shown} - 2))
        want=$(export LC_ALL=C; printf '%.*f' "$digits" "$(echo "$error_term * 100000" | bc -l)")
        [ "$shown" = "$want" ] || bad+="$shown × 10^-5 for the error term $want; "
    done
    if [ -z "$bad" ]; then
        pass "$name: sizes in bytes, 12 N^2 and the error term agree with the report"
    else
        fail "$name: $bad"
    fi
done

# The counts that the documents give of the report, as "65 samples" or
# "three-line" (the count and its noun may stand on two lines): its lines;
# the numbers of its first line; the samples, all of those but the sum;
# the interior samples, all but the two ends; the subintervals, trapezoids
# and shares, one between two samples; and the decimals of its numbers.
mapfile -t report_lines <"$work/report-lf"
read -ra first_line <<<"${report_lines[0]}"
nodes=$((${#first_line[@]} - 1))
declare -A report_count=([line]=${#report_lines[@]} [numbers]=${#first_line[@]} [samples]=$nodes
    [interior]=$((nodes - 2)) [subintervals]=$((nodes - 1)) [trapezoids]=$((nodes - 1)) [shares]=$((nodes - 1)))
declare -A number_word=([two]=2 [three]=3 [ten]=10)
decimals=" "
for line in "${report_lines[@]}"; do
    fraction=${line##* } && fraction=${fraction#*.} && decimals+="${#fraction} "
done
for document in "$work/README.md" "$manual" "$source_dir/packaging/windows/README.txt"; do
    bad="" shown=""
    mapfile -d '' counts < <(grep -zoE '(^|[^0-9.^])([0-9]+|two|three|ten)[[:space:]-]+(equal[[:space:]]+|interior[[:space:]]+)?(subintervals|samples|numbers|trapezoids|shares|decimals|line)' "$document")
    for found in "${counts[@]}"; do
        read -ra parts <<<"${found//[-$'\n']/ }"
        figure=${parts[0]//[^0-9a-z]/} noun=${parts[-1]}
        figure=${number_word[$figure]:-$figure}
        [ "${parts[1]}" = interior ] && noun=interior
        if [ "$noun" = decimals ]; then
            [[ $decimals == *" $figure "* ]] || bad+="${found//$'\n'/ } (decimals:$decimals); "
        else
            [ "$figure" = "${report_count[$noun]}" ] || bad+="${found//$'\n'/ } (${report_count[$noun]}); "
        fi
        shown+=x
    done
    if [ -z "$bad" ] && [ -n "$shown" ]; then
        pass "$(basename "$document"): ${#shown} counts of the report's lines, numbers, samples, subintervals and decimals are the report's"
    else
        fail "$(basename "$document") gives counts that are not the report's: ${bad:-none found}"
    fi
done

# The figures of the README's Method and Accuracy sections, N × 10⁻K, as
# tests/exact.bc works them out from the rule: the chord's greatest height
# over a strip, h²/8; the first and the last strip's share of T − E; the
# error term's leading part; its next term, h⁴/720 · (1 − e^(−1)). Each is
# one of those, to the digits it shows; the first and the last share are
# named as such; T − E is exact.bc's to ten decimals; and h/2 is 1/128 in
# full.
sed -n '/^## Method/,/^## Platforms/p' "$readme" >"$work/method"
bad=""
while read -r mantissa exponent; do
    decimals=${mantissa#*.}
    [ "$decimals" != "$mantissa" ] || decimals=""
    found=""
    for value in $height $first_share $last_share $error_term $next_term; do
        shown=$(LC_ALL=C printf '%.*f' "${#decimals}" "$(echo "$value * 10^$exponent" | bc -l)")
        [ "$shown" != "$mantissa" ] || found=yes
    done
    [ -n "$found" ] || bad+="$mantissa × 10^-$exponent; "
done < <(grep -oE '[0-9.]+ × 10⁻[⁰¹²³⁴⁵⁶⁷⁸⁹]+' "$work/method" | sed 'y/⁰¹²³⁴⁵⁶⁷⁸⁹/0123456789/; s/ × 10⁻/ /')
for claim in "h/2 = 1/128 = $half" "from $first × 10⁻⁷ on the first" "$last × 10⁻⁷ on the last" \
    "T − E = $difference."; do
    tr '\n' ' ' <"$work/method" | grep -qF -- "$claim" || bad+="no \"$claim\"; "
done
count=$(grep -cE '[0-9.]+ × 10⁻' "$work/method")
if [ -z "$bad" ] && [ "$count" -ge 4 ]; then
    pass "README.md's Method and Accuracy figures are those that bc works out from the rule"
else
    fail "README.md's Method and Accuracy figures that bc does not give: ${bad:-none, but only $count read}"
fi

# The release date: the manual's .Dd and the README's words.
epoch=$(record .date.release)
dd=$(sed -n 's/^\.Dd //p' "$manual")
if [ "$dd" = "$(TZ=UTC0 LC_ALL=C date -d "@$epoch" '+%B %-d, %Y')" ]; then
    pass "the manual's date is the release date"
else
    fail "the manual's .Dd, '$dd', is not the release date in CMakeLists.txt"
fi
if grep -q "release, $(TZ=UTC0 date -d "@$epoch" +%F)" "$readme"; then
    pass "README.md names the release date"
else
    fail "README.md does not name the release date, $(TZ=UTC0 date -d "@$epoch" +%F)"
fi
stale=$(grep -oE 'trapezoid[-_]report[-_][0-9]+\.[0-9]+\.[0-9]+' "$readme" | grep -v "[-_]$version\$" | sort -u | tr '\n' ' ')
if [ -z "$stale" ]; then
    pass "README.md's package names carry version $version"
else
    fail "README.md's package names with another version than $version: $stale"
fi
# The packages that this build makes, by the names that the record gives
# them, which the README lists.
for name in $(record '.packages[]'); do
    if grep -qF "\`$name\`" "$readme"; then
        pass "README.md lists $name by its name"
    else
        fail "README.md does not list $name, the name that this build gives it"
    fi
done

# Presets, workflows and build folders named in the documents exist.
presets() {
    (cd "$source_dir" && "$cmake" --list-presets="$1") |
        sed -n 's/^ *"\([^"]*\)".*/\1/p'
}
presets workflow >"$work/workflows"
presets configure >"$work/configures"
{ presets all; grep -h '"name"' "$source_dir"/CMakePresets.json \
    "$source_dir"/cmake/presets/*.json | grep -oE '"name": "[^"]*"' | cut -d '"' -f 4; } |
    sort -u >"$work/all-presets"
hacking=$source_dir/HACKING.md
for document in "$readme" "$hacking"; do
    name=$(basename "$document")
    bad=""
    for workflow in $(grep -oE -- '--workflow --preset[ =]+[a-z0-9_-]+' "$document" | awk '{ print $NF }' | sort -u); do
        grep -qx -- "$workflow" "$work/workflows" || bad+="workflow $workflow; "
    done
    # Every other command that names a preset: cmake, ctest or cpack's.
    for command in $(grep -oE -- '(cmake|ctest|cpack)( --[a-z-]+)* --preset[ =]+[a-z0-9_-]+' "$document" |
        grep -v -- '--workflow' | sed -E 's/^([a-z]+)( --([a-z-]+))*.* --preset[ =]+/\1:\3:/' | sort -u); do
        IFS=: read -r tool option preset <<<"$command"
        case $tool:$option in
        ctest:*) type=test ;;
        cpack:*) type=package ;;
        cmake:build) type=build ;;
        *) type=configure ;;
        esac
        presets "$type" | grep -qx -- "$preset" || bad+="$type preset $preset ($tool); "
    done
    for preset in $(grep -oE '`[a-z0-9_-]+` (workflow|preset)' "$document" | cut -d '`' -f 2 | sort -u); do
        grep -qx -- "$preset" "$work/all-presets" || bad+="preset $preset; "
    done
    for folder in $(grep -oE '(^|[ `(])build/[a-z0-9_-]+([/ `)]|$)' "$document" | sed -E 's|.*build/||; s|[/ `)]$||' | sort -u); do
        # A configure preset's folder, or the release that the document's
        # own gathering command makes.
        grep -qx -- "$folder" "$work/configures" || grep -qE "gather\.sh build/$folder( |\$)" "$document" ||
            bad+="build/$folder/; "
    done
    if [ -z "$bad" ]; then
        pass "$name: every workflow, preset and build folder it names exists"
    else
        fail "$name names what the presets do not have: $bad"
    fi
done
# HACKING.md's commands, held to what they name: each path of the
# repository's (a file name alone, of the top folder or of one that they
# name) exists; each target that a build is told to make is one that the
# sources define; the tests that ctest -R selects are scripts of tests/;
# and each option of ctest and of cmake --build is one that its usage
# gives (cmake's other commands there, --workflow and --list-presets, CI
# and this test run).
code "$hacking" >"$work/hacking-code"
# The targets that the sources define, and the folders of each build that
# they make (as packages/).
defined=" $(grep -ohE 'add_(custom_target|executable)\([a-z_]+|PROJECT_BINARY_DIR\}/[a-z_]+' "$source_dir/CMakeLists.txt" \
    "$source_dir"/cmake/*.cmake | sed -E 's/.*[(}]\/?//' | tr '\n' ' ') "
tests=" "
for script in "$source_dir"/tests/*.sh; do
    script=${script##*/} && [ "$script" = lib.sh ] || tests+="${script%.sh} "
done
declare -A usage
bad="" paths="" folders=" . "
while read -ra words; do
    [ ${#words[@]} -gt 0 ] || continue
    tool=${words[0]} mode=""
    [[ $tool == cmake && ${words[1]:-} == --build ]] && mode=${words[1]}
    for ((i = 0; i < ${#words[@]}; i++)); do
        word=${words[i]#[<>]}
        if [[ $word == -* && $tool$mode =~ ^(ctest|cmake--build)$ ]]; then
            [ -n "${usage[$tool$mode]+set}" ] ||
                usage[$tool$mode]=$(if [ "$tool" = ctest ]; then "${cmake%/*}/ctest" --help; else "$cmake" --build; fi 2>&1 </dev/null)
            [[ ${usage[$tool$mode]} =~ (^|[[:space:],])${word%%=*}([[:space:],=[]|$) ]] || bad+="$tool ${mode:+$mode }option $word; "
        fi
        case $tool:$word in
        *:--target) [[ $defined == *" ${words[i + 1]:-} "* ]] || bad+="target ${words[i + 1]:-}; " ;;
        ctest:-R)
            regex=${words[i + 1]:-} regex=${regex#\'} regex=${regex%\'} selected=""
            for test in $tests; do [[ $test =~ $regex ]] && selected+="$test "; done
            [ -n "$selected" ] || bad+="no test for ctest -R $regex; " ;;
        esac
        # A path, but a build folder's or one with a placeholder (NAME).
        if [[ $word =~ ^\.?[A-Za-z][A-Za-z0-9._-]*(/[A-Za-z0-9._-]+)*/?$ && ! $word =~ ^build/|[A-Z]{4,} ]] &&
            [[ $word == */* || $word =~ \.[a-z0-9]+$ ]]; then
            paths+="$word "
            [[ $word != */* ]] || folders+="${word%/*} "
        fi
    done
done <"$work/hacking-code"
for path in $paths; do
    found=""
    if [[ $path == */* ]]; then
        [ -e "$source_dir/$path" ] || [[ $defined == *" ${path%/} "* ]] && found=yes
    else
        for folder in $folders; do [ -e "$source_dir/$folder/$path" ] && found=yes; done
    fi
    [ -n "$found" ] || bad+="no $path; "
done
if [ -z "$bad" ] && [ -n "$paths" ]; then
    pass "HACKING.md's commands name paths, targets, tests and options that are there"
else
    fail "HACKING.md's commands name what is not there: ${bad:-no path}"
fi

# HACKING.md's figures: the Debian release that its Benchmark section
# remeasures on is the one of bench/figures.txt's toolchain, and the
# lintian overrides that it counts are packaging/debian/lintian-overrides'.
mapfile -t hacking_lines <"$hacking"
mapfile -t overrides <"$source_dir/packaging/debian/lintian-overrides"
read -r toolchain <"$source_dir/bench/figures.txt"
overridden=0
for line in "${overrides[@]}"; do [[ $line =~ ^[[:space:]]*(#|$) ]] || overridden=$((overridden + 1)); done
bad="" section="" figures=0
for line in "${hacking_lines[@]}"; do
    [[ $line =~ ^#+\ (.*) ]] && section=${BASH_REMATCH[1]}
    if [ "$section" = Benchmark ] && [[ $line =~ Debian\ ([0-9]+) ]]; then
        figures=$((figures + 1)) release=${BASH_REMATCH[1]}
        [[ $toolchain =~ Debian\ $release($|[^0-9]) ]] || bad+="Debian $release for the benchmark, whose figures say: $toolchain; "
    fi
    if [[ $line =~ (^|[^a-z0-9])(one|two|three|[0-9]+)\ overrides? ]]; then
        figures=$((figures + 1))
        shown=${BASH_REMATCH[2]} && figure=${number_word[$shown]:-$shown} && figure=${figure/one/1}
        [ "$figure" = "$overridden" ] || bad+="$shown lintian override(s), where there are $overridden; "
    fi
done
if [ -z "$bad" ] && [ "$figures" -ge 2 ]; then
    pass "HACKING.md: the benchmark's Debian release and the count of lintian overrides are theirs"
else
    fail "HACKING.md: ${bad:-only $figures of its figures found}"
fi

# Exit statuses of a signal, as "141, 128 + 13" or "141 (128 + 13)": the sum, and the signal's
# number, that of the signal named before them.
for document in "$readme" "$source_dir/src/trapezoid_report.1"; do
    while read -r signal total base number; do
        if [ "$total" = $((base + number)) ] && [ "$number" = "$(kill -l "$signal" 2>/dev/null)" ]; then
            pass "$(basename "$document"): status $total is 128 + $signal's number, $number"
        else
            fail "$(basename "$document"): status $total, $base + $number, for $signal ($(kill -l "$signal" 2>/dev/null))"
        fi
    done < <(tr '\n' ' ' <"$document" | grep -oE 'SIG[A-Z]+[^0-9]*[0-9]+,? \(?[0-9]+ \+ [0-9]+' |
        sed -E 's/^SIG([A-Z]+)[^0-9]*([0-9]+),? \(?([0-9]+) \+ ([0-9]+)$/\1 \2 \3 \4/')
done

code "$readme" >"$work/readme-code"

# The packages that the README's install lines name are those that CI
# installs, named in .ci/packages: each word that follows apt-get (or apt)
# install in its commands, but the options and a .deb of a path, is the
# name of a package there. So are those that the tests' hints name.
sed 's/#.*//; s/?//g' "$source_dir/.ci/packages" | tr -s ' ' '\n' | grep . | sort -u >"$work/ci-packages"
declare -A ci_package
mapfile -t listed <"$work/ci-packages"
for word in "${listed[@]}"; do ci_package[$word]=1; done
bad=""
while read -r line; do
    [[ $line =~ (^|[\ \;\&\|\(])apt(-get)?(\ +-[^\ ]+)*\ +install\ +([^\;\&\|\)]*) ]] || continue
    for word in ${BASH_REMATCH[4]}; do
        case $word in
        -* | ./*) ;;
        *) [[ $word =~ ^[a-z0-9][a-z0-9+.-]+(:[a-z0-9]+)?$ && -n ${ci_package[$word]:-} ]] || bad+="$word; " ;;
        esac
    done
    installs+=x
done <"$work/readme-code"
if [ -z "$bad" ] && [ -n "${installs:-}" ]; then
    pass "every package that README.md's install lines name is in .ci/packages"
else
    fail "README.md's install lines name what .ci/packages does not have: ${bad:-no install line found}"
fi
{
    grep -ohE 'apt-get install( --no-install-recommends| -y)* [a-z0-9][a-z0-9 .:+-]*' \
        "$source_dir"/tests/*.sh "$source_dir"/bench/*.sh
    required_tools | while read -r tool; do debian_package "$tool"; done
} | sed 's/apt-get install\( --no-install-recommends\| -y\)*//' | tr -s ' ,()' '\n' |
    grep -xE '[a-z0-9][a-z0-9+.-]+(:[a-z0-9]+)?' | grep -vxE 'on|or|from|the|package|that|provides|it|[0-9.]+' |
    grep -v '^\./' | sort -u >"$work/named-packages"
unknown=$(comm -23 "$work/named-packages" "$work/ci-packages" | tr '\n' ' ')
if [ -z "$unknown" ]; then
    pass "every package named in the tests' hints is in .ci/packages"
else
    fail "packages named in the tests' hints but not in .ci/packages: $unknown"
fi

# README.txt, the .zip's, is configured by CMake: each @NAME@ in it is a
# variable that the sources set (PROJECT_VERSION by project()'s VERSION), as an unset
# one would leave an empty name. Each of its commands (the lines indented
# by four spaces) is one that README.md writes, with any name for the
# @NAME@ that it holds.
windows_readme=$source_dir/packaging/windows/README.txt
variables=" $(grep -ohE '^ *set\([a-z_]+|^ +VERSION [0-9.]+$' "$source_dir/CMakeLists.txt" "$source_dir/cmake/install.cmake" |
    sed -E 's/^ *set\(//; s/^ +VERSION .*/PROJECT_VERSION/' | tr '\n' ' ') "
mapfile -t readme_code <"$work/readme-code"
mapfile -t windows_lines <"$windows_readme"
bad="" commands=0
for line in "${windows_lines[@]}"; do
    rest=$line
    while [[ $rest =~ @([A-Za-z_]+)@ ]]; do
        [[ $variables == *" ${BASH_REMATCH[1]} "* ]] || bad+="@${BASH_REMATCH[1]}@, which the sources do not set; "
        rest=${rest#*"${BASH_REMATCH[0]}"}
    done
    [[ $line =~ ^"    "([^ ].*)$ ]] || continue
    command=${BASH_REMATCH[1]} commands=$((commands + 1))
    before=${command%%@*} after=${command##*@} found=""
    [ "$before" != "$command" ] || after=""
    for candidate in "${readme_code[@]}"; do
        if [ "$before" = "$command" ]; then
            [ "$candidate" != "$command" ] || found=yes
        elif [[ $candidate == "$before"*"$after" ]]; then
            found=yes
        fi
    done
    [ -n "$found" ] || bad+="the command $command, which README.md does not write; "
done
if [ -z "$bad" ] && [ "$commands" -gt 0 ]; then
    pass "README.txt: its $commands commands are README.md's, and each @NAME@ a variable that the sources set"
else
    fail "README.txt: ${bad:-no command found}"
fi

# Windows: the README's way to save the report, the ```bat line of its
# "On Windows" section as written, through Command Prompt's redirection,
# keeps its bytes (Windows PowerShell 5.1's would not); so does the same
# line in the .zip's own README. Only a Windows build can run it, so this test runs there too.
if [ "$(binary_format)" = pe ]; then
    line=$(awk '/^#+ / { section = ($0 ~ /^#+ On Windows$/) }
        section && /^```bat$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$readme")
    if [ "$line" != "$(sed -n 's/^    \(cmd \/c .*\)/\1/p' "$windows_readme")" ]; then
        fail "the .zip's README.txt does not save the report with the README's line, $line"
    fi
    if [[ $line =~ ^cmd\ /c\ \"([^\"]*>\ *([^\ \"]+))\"$ ]]; then
        command=${BASH_REMATCH[1]} output=${BASH_REMATCH[2]}
        mkdir "$work/folder"
        cp "$binary" "$work/folder/"
        (cd "$work/folder" && "${program[@]:0:${#program[@]}-1}" cmd /c "$command") \
            >"$work/stdout" 2>"$work/stderr"
        status=$?
        cp "$work/folder/$output" "$work/stdout" 2>/dev/null
        check_report "the README's $line saves the report"
    else
        fail "the README has no \`\`\`bat line cmd /c \"... > FILE\" to save the report: '$line'"
    fi
fi
finish
