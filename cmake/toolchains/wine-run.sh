#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine,
# quietly, in the Wine prefix PREFIX, made on first use. It needs nothing
# from the caller's environment, so that it can run under `env -i`.
prefix=$1
shift
export PATH=/usr/local/bin:/usr/bin:/bin WINEPREFIX="$prefix" WINEDEBUG=-all HOME="${HOME:-$prefix}"
# No Mono or Gecko, which Wine would offer to download; no display driver
# nor desktop session: Wine 10's Wayland driver writes to the program's
# standard error when it finds no XDG_RUNTIME_DIR.
export WINEDLLOVERRIDES="mscoree,mshtml=;winex11.drv,winewayland.drv="
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR

# wineboot copies kernel32.dll long before it has finished, and in a prefix
# not yet whole Command Prompt finds no program by its bare name: a prefix
# is made once it holds the mark written after wineboot and wineserver end.
# One that cannot be made fails the run, rather than be made by every run.
if [ ! -f "$prefix/.made" ]; then
    # Debian 12's Wine puts wineserver on PATH; unstable's Wine 10 keeps it
    # in Wine's own library folder alone.
    WINESERVER=$(command -v wineserver) ||
        for WINESERVER in /usr/lib/wine/wineserver /usr/lib/*/wine/wineserver ""; do
            [ ! -x "$WINESERVER" ] || break
        done
    if [ -z "$WINESERVER" ]; then
        echo "wine-run.sh: no wineserver on PATH, nor in /usr/lib/wine or /usr/lib/*/wine: install Wine (Debian: apt-get install wine wine64)" >&2
        exit 1
    fi
    export WINESERVER
    # Tests start in parallel: one makes the prefix, the rest wait. A wineboot
    # cut short leaves a prefix in which nothing runs: it is made again, once.
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c '
        [ -f "$WINEPREFIX/.made" ] && exit 0
        exec >"$WINEPREFIX.log" 2>&1
        for attempt in 1 2; do
            rm -rf "$WINEPREFIX"
            wineboot --init && "$WINESERVER" --wait &&
                [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && touch "$WINEPREFIX/.made" && exit 0
        done' </dev/null
    [ -f "$prefix/.made" ] ||
        { echo "wine-run.sh: Wine could not make its prefix $prefix (what it said: $prefix.log)" >&2; exit 1; }
fi
exec wine "$@"
