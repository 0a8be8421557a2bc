# The harness's own guards, each on the fault that it stands against:
#  - .ci/blocks runs every ```sh block of its section, whole and in order
#    (a shell comment in a block heads nothing, nor does a line of
#    another fenced block), and no other section's; it fails where a
#    block fails, and where the section has no ```sh block;
#  - .ci/lib.sh ends a script at its first failing command, a pipeline's
#    too, with a FAIL line that names it and a non-zero status, even where
#    errexit is off;
#  - .ci/run's check of the figure, as .ci/run has it, on HACKING.md's
#    figure command with a stand-in drawing script: it fails where the
#    command draws a figure other than the committed one;
#  - tests/CMakeLists.txt, as CMake and CTest run it on a stand-in for
#    bash: a test that exits 77 is skipped, but fails where CI was set at
#    configure time; a FAIL line, on stdout or on stderr, fails a test
#    whatever its status; a non-zero status fails one that prints none.
. "$(dirname "$0")/lib.sh"

require git
ctest=$(dirname "$cmake")/ctest
require "$cmake" "$ctest"

# outcome CASE WANT GOT: GOT, an outcome, is WANT.
outcome() {
    if [ "$3" = "$2" ]; then
        pass "$1"
    else
        fail "$1: got"
        printf '%s\n' "$3" | sed 's/^/        /'
        echo "    expected"
        printf '%s\n' "$2" | sed 's/^/        /'
    fi
}

# A document whose sections hold what .ci/blocks must tell apart.
mkdir "$work/blocks"
cat >"$work/blocks/doc.md" <<'DOC'
# A document

## Steps

```sh
echo one
# a comment, not a heading
echo two
```

```text
# not a heading either
```

```sh
echo three
```

## Words

Nothing to run here but a `sh` word.

```text
echo four
```

## Failing

```sh
echo five
false
echo six
```

## Last

```sh
echo seven
```
DOC
# Each case: the section, then what blocks exits with, what the blocks
# printed (their logs, in order, each line followed by a space), and its
# standard error.
while IFS='|' read -r section status logs stderr; do
    rm -rf "$work/blocks/logs" && mkdir "$work/blocks/logs"
    (cd "$work/blocks" && "$source_dir/.ci/blocks" doc.md "$section" logs >/dev/null 2>"$work/blocks/stderr")
    got=$?
    outcome ".ci/blocks, section '$section': status $status, blocks' output '$logs'" "$status|$logs|$stderr" \
        "$got|$(cd "$work/blocks/logs" && find . -name '*.log' | sort -V | xargs -r cat | tr '\n' ' ')|$(cat "$work/blocks/stderr")"
done <<'CASES'
Steps|0|one two three |
Words|1||FAIL doc.md has no ```sh block under the heading "Words"
Nowhere|1||FAIL doc.md has no ```sh block under the heading "Nowhere"
Failing|1|five |FAIL doc.md, Failing, block 1
Last|0|seven |
CASES

# Scripts that source .ci/lib.sh, as every script of .ci/ does: each
# case, its lines after that (\n between them), and then its status and
# standard output and error.
mkdir "$work/ci"
while IFS=';' read -r name lines want; do
    printf '. %q\n%b\n' "$source_dir/.ci/lib.sh" "$lines" >"$work/ci/script"
    got=$(bash "$work/ci/script" 2>&1)
    outcome ".ci/lib.sh: $name" "${want//WORK/$work}" "$? $got"
done <<'CASES'
a failing command;false\necho after;1 FAIL WORK/ci/script:2: false (status 1)
a failing command, with errexit off;set +e\nfalse\necho after;1 FAIL WORK/ci/script:3: false (status 1)
a pipeline whose first command fails;false | true\necho after;1 FAIL WORK/ci/script:2: true (status 1)
commands that succeed;true | true\necho after;0 after
CASES

# .ci/install, given packages, installs only what .ci/packages lists: a
# name that it does not is refused before apt runs.
mkdir -p "$work/no-apt"
printf '#!/bin/sh\necho "apt-get ran"; exit 1\n' >"$work/no-apt/apt-get"
chmod +x "$work/no-apt/apt-get"
got=$(PATH=$work/no-apt:$PATH bash "$source_dir/.ci/install" no-such-package 2>&1)
outcome ".ci/install no-such-package: status 1, refused before apt" "1 FAIL .ci/packages has no no-such-package" "$? $got"

# .ci/run's check of the figure, its lines as .ci/run has them, in a
# repository of HACKING.md, .ci/blocks and a committed figure, where a
# stand-in for doc/trapezoid-rule.sh draws "drawn": the check passes only
# where that is the committed figure.
guard=$(sed -n '/^figure() {$/,/^}$/p' "$source_dir/.ci/run")
figure=$work/figure
mkdir -p "$figure/.ci" "$figure/doc"
cp "$source_dir/HACKING.md" "$figure/"
cp "$source_dir/.ci/blocks" "$figure/.ci/"
printf '#!/bin/sh\necho drawn >"$1"\n' >"$figure/doc/trapezoid-rule.sh"
chmod +x "$figure/doc/trapezoid-rule.sh"
git_here=(env GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "$figure" -c user.name=harness -c user.email=harness@example.org)
"${git_here[@]}" init -q
while IFS='|' read -r committed status; do
    echo "$committed" >"$figure/trapezoid-rule.svg"
    "${git_here[@]}" add -A && "${git_here[@]}" commit -qm "$committed"
    (cd "$figure" && GIT_CONFIG_GLOBAL=/dev/null bash -Eeuo pipefail -c "$guard; figure") >"$work/figure.log" 2>&1
    outcome ".ci/run's figure check, the committed figure '$committed': status $status, and the figure drawn anew" \
        "$status drawn" "$? $(cat "$figure/trapezoid-rule.svg")"
done <<'CASES'
drawn|0
drawn before|1
CASES

# tests/CMakeLists.txt in a project of its own, configured with CI unset
# and with CI set, whose program is a file that is never run and whose
# bash is a stand-in that prints what it is given and exits as told: the
# verdict that CTest gives one of its tests, the helpers test.
project=$work/project
mkdir "$project"
printf '%s\n' '#!/bin/sh' 'printf "%b" "$STAND_IN_STDOUT"; printf "%b" "$STAND_IN_STDERR" >&2; exit "$STAND_IN_STATUS"' \
    >"$project/bash"
chmod +x "$project/bash"
cat >"$project/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.18)
project(stand_in NONE)
enable_testing()
add_executable(trapezoid_report IMPORTED)
set_target_properties(trapezoid_report PROPERTIES IMPORTED_LOCATION "$project/bash")
set(TRAPEZOID_REPORT_BASH "$project/bash")
add_subdirectory("$source_dir/tests" tests)
PROJECT
generator=$(record .generator)
for ci in "" true; do
    if [ -n "$ci" ]; then setting=(CI="$ci"); else setting=(-u CI); fi
    env "${setting[@]}" "$cmake" -S "$project" -B "$project/build$ci" -G "$generator" >"$work/configure.log" 2>&1 ||
        { fail "tests/CMakeLists.txt does not configure in a project of its own:"; sed 's/^/    /' "$work/configure.log"; }
done
while IFS='|' read -r ci stdout stderr status verdict; do
    (cd "$project/build$ci" && STAND_IN_STDOUT=$stdout STAND_IN_STDERR=$stderr STAND_IN_STATUS=$status \
        "$ctest" -R '^helpers$' >"$work/ctest.log" 2>&1)
    got=$(sed -n 's/.* Test *#[0-9]*: helpers [ .]*\**\([A-Za-z]*\).*/\1/p' "$work/ctest.log")
    outcome "CTest, CI '$ci' at configure time: a test that prints '$stdout' and '$stderr' on stderr and exits $status is $verdict" \
        "$verdict" "$got"
    [ "$got" = "$verdict" ] || sed 's/^/    /' "$work/ctest.log"
done <<'CASES'
|ok   a case\n||0|Passed
|skipped: a tool is missing\n||77|Skipped
true|skipped: a tool is missing\n||77|Failed
true|ok   a case\n||0|Passed
|FAIL a case\n||0|Failed
|ok   a case\n|FAIL the record\n|0|Failed
|ok   a case\n||1|Failed
CASES
finish
