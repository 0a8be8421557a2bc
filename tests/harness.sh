# The harness's own guards, each on the fault that it stands against:
#  - .ci/blocks runs every ```sh block of its section, whole and in order
#    (a shell comment in a block heads nothing, nor does a line of
#    another fenced block), and no other section's; it fails where a
#    block fails, and where the section has no ```sh block.
. "$(dirname "$0")/lib.sh"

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

finish
