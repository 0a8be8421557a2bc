# An optimised build is hardened, and each protection is held twice, by
# sources that share nothing: what the binary says, and what the compile
# line or the running program (where it runs natively) shows. On Linux: a position-independent
# executable (and -fPIE on the compile line), full RELRO (a GOT bound at
# start-up, and both the RELRO pages and the GOT's last page read-only
# while the program runs, as the kernel's map of the running program
# shows), a stack that is not executable (GNU_STACK, and the stack's
# pages at run time), a main that keeps a stack canary and calls
# _FORTIFY_SOURCE's checked printf, and control-flow marking in force:
# main begins at a landing pad (endbr64; paciasp or bti on aarch64), and
# the linked program's GNU property note keeps the marking (IBT and SHSTK;
# BTI and PAC). What configure named among what the toolchain lacks is
# checked to be lacking indeed. The compile line is the build's own:
# compile_commands.json, or, in a build without presets, what Ninja or
# Make runs. The record's compile flags are on it, and a record that
# cannot say fails the test. On Windows: ASLR (with high entropy), DEP,
# and a stack canary in main. Debug builds go without, and do not run it;
# multi-config generators run it in their optimised configurations (ctest
# -C Release).
. "$(dirname "$0")/lib.sh"

# lacks FEATURE: configure named FEATURE among what the toolchain lacks,
# as the record keeps it.
lacks() {
    record '.lacks[]' | grep -qxF -- "$1"
}

# The program's compile command, as the build runs it, and the folder
# that it runs in: compile_commands.json's, where the build writes one
# (CMAKE_EXPORT_COMPILE_COMMANDS, as every preset sets); else, as in a
# build without presets, the build tool's own, by Ninja's list of the
# object's commands or by Make's dry run of it, less the options of its
# dependency file (-MF), which a second compile of the same line must not
# take twice.
commands=$build_dir/compile_commands.json
object=$(record '.objects[0]')
if [ -f "$commands" ]; then
    # (A multi-configuration build lists the source once a configuration:
    # this one's is the entry that makes the record's object.)
    entry='first(.[] | select(.file | endswith("/trapezoid_report.cpp")) | select(.command // (.arguments | join(" ")) | contains($object)))'
    made=${object#"$build_dir"/} made=${made//\/.\//\/}
    line=$(jq -r --arg object "$made" "$entry | .command // (.arguments | map(@sh) | join(\" \"))" "$commands")
    line_dir=$(jq -r --arg object "$made" "$entry | .directory" "$commands")
else
    object=${object#"$build_dir"/} line_dir=$build_dir
    case $(record .generator) in
    Ninja)
        require ninja
        line=$(ninja -C "$build_dir" -t commands "$object" | grep -- ' -c ')
        ;;
    "Unix Makefiles")
        require make
        line=$(make -s -C "$build_dir" -n -B -f "${object%%.dir/*}.dir/build.make" "$object" |
            sed -n 's/^\(cd .* && \)\{0,1\}\(.* -c .*\)$/\2/p')
        ;;
    *) skip "the program's compile line cannot be read: this build writes no compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS), and $(record .generator) is neither Ninja nor Make" ;;
    esac
    line=$(sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//' <<<"$line")
fi
# (The source's path is quoted where it holds a space.)
if [[ $line =~ \ -c\ .*trapezoid_report\.cpp[\"\']?$ ]]; then
    pass "the program's compile line: $line"
else
    fail "no compile line of the program's source: '$line'"
fi

# compile_line FEATURE FLAG: the program's compile line holds FLAG, or,
# where configure named FEATURE among what the toolchain lacks, does not.
# (A dropped flag may leave the object as it was, as where the code has
# nothing for it to guard: the compile line is where it shows.)
compile_line() {
    local on=false
    grep -q -- " $2\( \|\$\)" <<<"$line" && on=true
    if lacks "$1"; then
        if $on; then
            fail "$2 is on the compile line, yet configure found that this toolchain lacks $1"
        else
            pass "$2 is not on the compile line: configure found that this toolchain lacks $1"
        fi
    elif $on; then
        pass "$2 is on the compile line"
    else
        fail "$2 is not on the compile line of the program"
    fi
}

# The flags that the record says are in force in this optimised build are
# on the program's compile line, as the build ran it. (A record that
# cannot say fails the test, by record.)
flags=$(record '.flags.compile[], (if .flags.optimised then .flags.hardening_compile[] else error("not optimised") end)')
absent=$(while IFS= read -r flag; do [[ $line == *"$flag"* ]] || echo "$flag"; done <<<"$flags" | tr '\n' ' ')
if [ -n "$flags" ] && [ -z "$absent" ]; then
    pass "the record's compile flags are on the compile line"
else
    fail "the record's compile flags missing from the compile line: ${absent:-the record names none}"
fi

# feature NAME PATTERN [FILE]: the dump (or FILE) matches PATTERN.
feature() {
    if grep -Eq "$2" "${3:-$work/dump}"; then pass "$1"; else fail "$1"; fi
}

case $(binary_format) in
pe)
    require "$objdump"
    "$objdump" -p "$binary" >"$work/dump"
    feature "ASLR (DYNAMIC_BASE)" '^[[:space:]]+DYNAMIC_BASE$'
    feature "64-bit ASLR (HIGH_ENTROPY_VA)" '^[[:space:]]+HIGH_ENTROPY_VA$'
    feature "DEP (NX_COMPAT)" '^[[:space:]]+NX_COMPAT$'
    "$objdump" -d --disassemble=main "$binary" >"$work/main"
    feature "main keeps a stack canary" '[< ]__stack_chk_(fail|guard)' "$work/main"
    compile_line stack-protector -fstack-protector-strong
    ;;
elf)
    require "$readelf" "$objdump"
    "$readelf" -hlSdW "$binary" >"$work/dump"
    feature "position-independent executable" '\(FLAGS_1\).* PIE'
    feature "RELRO" '^ +GNU_RELRO '
    feature "bound at start-up (BIND_NOW)" '\(FLAGS\) +BIND_NOW'
    # RELRO is in force only if the loader (or a static program's own
    # start-up) makes those pages read-only; BIND_NOW, only if no entry of
    # the GOT through which the program calls the C library is left for
    # the loader to bind later, so that its page too is read-only; and the
    # stack is not executable only if its pages are not. Read their
    # permissions in the kernel's map of the program (/proc/PID/maps),
    # stopped by gdb at its exit, where the program runs natively.
    if [ "$(record .crosscompiling)" = false ]; then
        require gdb
        gdb -nx -batch -ex 'catch syscall exit_group' -ex 'run >/dev/null' \
            -ex 'python print("maps:\n" + open("/proc/%d/maps" % gdb.selected_inferior().pid).read())' \
            --args "$binary" </dev/null >"$work/mappings" 2>&1
        grep -q '^maps:$' "$work/mappings" ||
            missing "a debugger that may trace the program" "gdb could not run it (is ptrace denied here?): $(tail -n 1 "$work/mappings")"
        sed -n '/^maps:$/,$p' "$work/mappings" >"$work/maps"
        # page_mode ADDRESS: the permissions at run time of the page of the
        # program that holds ADDRESS, an address of the ELF file (its first
        # segment is mapped first).
        file=$(realpath "$binary") first=$(awk '$1 == "LOAD" { print $3; exit }' "$work/dump")
        page_mode() {
            local range mode path start end base=""
            while read -r range mode _ _ _ path; do
                [ "$path" = "$file" ] && [ -n "$1" ] || continue
                start=$((16#${range%-*})) end=$((16#${range#*-}))
                base=${base:-$((start - (first & ~0xfff)))}
                if ((start <= base + $1 && base + $1 < end)); then echo "$mode"; fi
            done <"$work/maps"
        }
        # Configure names relro-in-force among what a toolchain lacks where
        # nothing makes those pages read-only: there they stay writable.
        want=r--p why=""
        if lacks relro-in-force; then
            want=rw-p why=", as configure says: RELRO is not in force"
        fi
        while read -r address what; do
            perms=$(page_mode "$address")
            if [ "$perms" = "$want" ]; then
                pass "$what: its page is $perms at run time$why"
            else
                fail "$what: its page is '${perms:-not found}' at run time, not $want"
                sed 's/^/    /' "$work/maps"
            fi
        done < <(awk '$1 == "GNU_RELRO" { print $3, "RELRO, at GNU_RELRO" }' "$work/dump"
            sed -nE 's/^ *\[ *[0-9]+\] (\.got(\.plt)?) +[A-Z]+ +([0-9a-f]+) +[0-9a-f]+ +([0-9a-f]+) .*/\3 \4 \1/p' "$work/dump" |
                while read -r address size name; do
                    echo "$((16#$address + 16#$size - 1)) bound at start-up, the end of $name"
                done)
        stack=$(awk '$6 == "[stack]" { print $2 }' "$work/maps")
        if [ "$stack" = rw-p ]; then
            pass "stack not executable: its pages are $stack at run time"
        else
            fail "stack executable, or not found: its pages are '$stack' at run time"
        fi
    fi
    feature "stack not executable" '^ +GNU_STACK +(0x[0-9a-f]+ +){5}RW '
    compile_line pie -fPIE
    compile_line stack-protector -fstack-protector-strong
    compile_line stack-clash-protection -fstack-clash-protection
    # In a dynamic binary the stack protector and the checked printf are
    # imported symbols, called from the program's own code only. In a
    # static one the C library's code calls them too, so look at main's
    # code itself (GNU objdump, or llvm-objdump, which names the option
    # differently).
    "$objdump" -d --disassemble=main "$binary" >"$work/main" 2>/dev/null ||
        "$objdump" -d --disassemble-symbols=main "$binary" >"$work/main"
    if grep -q '^ *INTERP ' "$work/dump"; then
        "$readelf" -W --dyn-syms "$binary" >"$work/calls"
    else
        cp "$work/main" "$work/calls"
    fi
    feature "main keeps a stack canary" '[< ]__stack_chk_fail(_local)?(@|>|$)' "$work/calls"
    levels=$(grep -o 'D_FORTIFY_SOURCE=[0-9]' <<<"$line" | sort -u | cut -d= -f2 | tr '\n' ' ')
    if lacks fortify-source; then
        # As musl: the C library would ignore it.
        if [ -z "$levels" ]; then
            pass "no _FORTIFY_SOURCE, which configure found this C library not to apply"
        else
            fail "configure found that the C library applies no _FORTIFY_SOURCE, yet it is set: $levels"
        fi
    elif [ "$(record .compiler.id)" = GNU ]; then
        # glibc's checked printf needs GCC's __builtin_va_arg_pack; under
        # Clang _FORTIFY_SOURCE has no call in this program to check.
        feature "main calls the checked printf (_FORTIFY_SOURCE)" '[< ]_*printf_chk(@|>|$)' "$work/calls"
    else
        echo "skip _FORTIFY_SOURCE: glibc checks printf only when built by GCC"
    fi
    # The level is the highest that this compiler and C library take: the
    # program's own compile line, as the build ran it, with one level more
    # draws the C library's warning that it is treated as less, or, from a
    # glibc older than 2.34, which gives no such warning, leaves the level
    # that its headers apply (__USE_FORTIFY_LEVEL) where it was.
    if ! lacks fortify-source && [ "$(record .crosscompiling)" = false ]; then
        level=$(record .flags.fortify)
        compile_at() {
            (cd "$line_dir" && bash -c "$line -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=$1 -Werror -o $(printf %q "$work/fortify.o")") \
                >"$work/fortify.log" 2>&1
        }
        # (Without the line's -o, which GCC 10 will not take twice with -E.)
        applied_at() {
            (cd "$line_dir" && bash -c "$(sed -E 's/ -o [^ ]+//' <<<"$line") -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=$1 -E -dM") 2>/dev/null |
                sed -n 's/^#define __USE_FORTIFY_LEVEL //p'
        }
        if [ "$levels" = "$level " ] && compile_at "$level" &&
            { ! compile_at $((level + 1)) && grep -q "treated like $level" "$work/fortify.log" ||
                [ "$(applied_at $((level + 1)))" = "$level" ]; }; then
            pass "_FORTIFY_SOURCE=$level, the highest that this compiler and C library take"
        else
            fail "_FORTIFY_SOURCE=${levels:-none}in the compile commands, and the record's $level: not the highest that this toolchain takes"
            sed 's/^/    /' "$work/fortify.log"
        fi
    fi

    # Control-flow marking: configure names what the toolchain lacks, and
    # only that is skipped.
    # On aarch64, -mbranch-protection=standard signs the return address
    # (paciasp, which is also a BTI landing pad); a weaker protection, as
    # bti alone, begins main otherwise.
    case $("$readelf" -h "$binary" | sed -n 's/^ *Machine: *//p') in
    *X86-64*) protection=cf-protection note="x86 feature: IBT, SHSTK" pad=endbr64 flag=-fcf-protection=full ;;
    AArch64) protection=branch-protection note="AArch64 feature: BTI, PAC" pad=paciasp flag=-mbranch-protection=standard ;;
    *) protection="" ;;
    esac
    [ -z "$protection" ] || compile_line "$protection" "$flag"
    if [ -z "$protection" ]; then
        echo "skip control-flow marking: none is known for this processor"
    elif lacks "$protection"; then
        echo "skip control-flow marking: configure found that this compiler lacks $protection"
    else
        # The first instruction of main: the last tab-separated field of the
        # first line after the label (GNU and LLVM objdump alike).
        first=$(awk -F '\t' 'label && /:/ { print $NF; exit } /<main>:$/ { label = 1 }' "$work/main")
        if [[ $first =~ ^[[:space:]]*$pad ]]; then
            pass "main begins at a landing pad ($first)"
        else
            fail "main begins at a landing pad: '$first', in:"
            grep -A3 '<main>:$' "$work/main" | sed 's/^/    /'
        fi
        "$readelf" -nW "$binary" >"$work/notes"
        if ! lacks control-flow-marking; then
            feature "the GNU property note: $note" "$note" "$work/notes"
        elif grep -qF "$note" "$work/notes"; then
            fail "the GNU property note: $note, yet configure found that this toolchain lacks control-flow-marking"
        else
            pass "no $note note, as configure found: this toolchain lacks control-flow-marking"
        fi
    fi
    ;;
*)
    skip "$binary is neither a Windows nor an ELF executable"
    ;;
esac
finish
