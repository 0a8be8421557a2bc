# An optimised build is hardened. On Linux: a position-independent
# executable, full RELRO (a GOT bound at start-up, and its pages read-only
# while the program runs, as the kernel's map of the running program
# shows), a stack that is not executable, a main that keeps a stack canary
# and calls _FORTIFY_SOURCE's checked printf, and control-flow marking in
# force: main begins at a landing pad (endbr64; paciasp or bti on
# aarch64), and the linked program's GNU property note keeps the marking
# (IBT and SHSTK; BTI and PAC). What configure named among what the
# toolchain lacks is checked to be lacking indeed, where that can be seen
# (RELRO in force, _FORTIFY_SOURCE), or skipped (the note). On Windows:
# ASLR (with high entropy), DEP, and a stack canary in main. Debug builds
# go without, and do not run it; multi-config generators run it in their
# optimised configurations (ctest -C Release).
. "$(dirname "$0")/lib.sh"

# lacks FEATURE: configure named FEATURE among what the toolchain lacks,
# as the record keeps it.
lacks() {
    record '.lacks[]' | grep -qxF -- "$1"
}

# compile_line FEATURE FLAG: the program's compile command, as
# compile_commands.json records it, holds FLAG, unless configure named
# FEATURE among what the toolchain lacks. (A dropped flag may leave the
# object as it was, as where the code has nothing for it to guard: the
# compile line is where it shows.)
commands=$build_dir/compile_commands.json
compile_line() {
    if lacks "$1"; then
        echo "skip $2 on the compile line: configure found that this toolchain lacks $1"
    elif [ ! -f "$commands" ]; then
        echo "skip $2 on the compile line: this build writes no compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS)"
    else
        require jq
        if jq -r '.[] | select(.file | endswith("/trapezoid_report.cpp")) | .command // (.arguments | join(" "))' \
            "$commands" | grep -q -- " $2\( \|\$\)"; then
            pass "$2 is on the compile line"
        else
            fail "$2 is not on the compile line of the program"
        fi
    fi
}

# The flags that the record says are in force are on the program's
# compile line, as the build ran it.
if [ -f "$commands" ]; then
    line=$(jq -r '.[] | select(.file | endswith("/trapezoid_report.cpp")) | .command // (.arguments | join(" "))' "$commands")
    absent=$(record '.flags.compile[], (if .flags.optimised then .flags.hardening_compile[] else empty end)' |
        while IFS= read -r flag; do [[ $line == *"$flag"* ]] || echo "$flag"; done | tr '\n' ' ')
    if [ -z "$absent" ]; then
        pass "the record's compile flags are on the compile line"
    else
        fail "the record's compile flags missing from the compile line: $absent"
    fi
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
    "$readelf" -hldW "$binary" >"$work/dump"
    feature "position-independent executable" '\(FLAGS_1\).* PIE'
    feature "RELRO" '^ +GNU_RELRO '
    feature "bound at start-up (BIND_NOW)" '\(FLAGS\) +BIND_NOW'
    # RELRO is in force only if the loader (or a static program's own
    # start-up) makes those pages read-only: read the permissions of the
    # page that holds the segment's start in the kernel's map of the
    # program (/proc/PID/maps), stopped by gdb at its exit, where the
    # program runs natively.
    if [ "$(record .crosscompiling)" = false ]; then
        require gdb
        relro=$(awk '$1 == "GNU_RELRO" { print $3 }' "$work/dump")
        gdb -nx -batch -ex 'catch syscall exit_group' -ex 'run >/dev/null' \
            -ex 'python print("maps:\n" + open("/proc/%d/maps" % gdb.selected_inferior().pid).read())' \
            --args "$binary" </dev/null >"$work/mappings" 2>&1
        grep -q '^maps:$' "$work/mappings" ||
            missing "a debugger that may trace the program" "gdb could not run it (is ptrace denied here?): $(tail -n 1 "$work/mappings")"
        file=$(realpath "$binary") base="" perms=""
        while read -r range mode _ _ _ path; do
            [ "$path" = "$file" ] && [ -n "$relro" ] || continue
            start=$((16#${range%-*})) end=$((16#${range#*-}))
            base=${base:-$start}
            if ((start <= base + relro && base + relro < end)); then perms=$mode; fi
        done < <(sed -n '/^maps:$/,$p' "$work/mappings")
        if lacks relro-in-force; then
            if [ "$perms" = rw-p ]; then
                pass "RELRO not in force, as configure says: the page at GNU_RELRO is $perms at run time"
            else
                fail "configure says RELRO is not in force, but the page at GNU_RELRO is '${perms:-not found}' at run time"
                sed 's/^/    /' "$work/mappings"
            fi
        elif [ "$perms" = r--p ]; then
            pass "RELRO in force: the page at GNU_RELRO is $perms at run time"
        else
            fail "RELRO not in force: the page at GNU_RELRO is '${perms:-not found}' at run time"
            sed 's/^/    /' "$work/mappings"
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
    levels=$(grep -o 'D_FORTIFY_SOURCE=[0-9]' "$commands" 2>/dev/null | sort -u | cut -d= -f2 | tr '\n' ' ')
    if lacks fortify-source; then
        # As musl: the C library would ignore it.
        if [ -f "$commands" ] && [ -z "$levels" ]; then
            pass "no _FORTIFY_SOURCE, which configure found this C library not to apply"
        else
            fail "configure found that the C library applies no _FORTIFY_SOURCE, yet it is set: ${levels:-no compile commands}"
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
    # draws the C library's warning that it is treated as less.
    if ! lacks fortify-source && [ "$(record .crosscompiling)" = false ] && [ -f "$commands" ]; then
        level=$(record .flags.fortify)
        compile_at() {
            (cd "$(jq -r '.[0].directory' "$commands")" && bash -c "$(jq -r '.[] | select(.file | endswith("/trapezoid_report.cpp")) |
                .command' "$commands") -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=$1 -Werror -o $(printf %q "$work/fortify.o")") \
                >"$work/fortify.log" 2>&1
        }
        if [ "$levels" = "$level " ] && compile_at "$level" && ! compile_at $((level + 1)) &&
            grep -q "treated like $level" "$work/fortify.log"; then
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
        if lacks control-flow-marking; then
            echo "skip the $note note: configure found that this toolchain lacks control-flow-marking"
        else
            "$readelf" -nW "$binary" >"$work/notes"
            feature "the GNU property note: $note" "$note" "$work/notes"
        fi
    fi
    ;;
*)
    skip "$binary is neither a Windows nor an ELF executable"
    ;;
esac
finish
