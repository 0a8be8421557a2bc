#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine,
# quietly, in the Wine prefix PREFIX, which is made on first use.
# It needs nothing from the caller's environment, so that it can run
# under `env -i`.
prefix=$1
shift
PATH=/usr/local/bin:/usr/bin:/bin
WINEPREFIX=$prefix
WINEDEBUG=-all
# No Mono or Gecko: a console program needs neither, and Wine would offer
# to download them. No display driver either (X11 or Wayland), nor anything
# of a desktop session: Wine 10's Wayland driver writes to the program's
# standard error when it finds no XDG_RUNTIME_DIR, and a console program
# draws nothing.
WINEDLLOVERRIDES="mscoree,mshtml=;winex11.drv,winewayland.drv="
export PATH WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR
: "${HOME:=$prefix}"
export HOME

# A prefix is ready only once wineboot has made all of it: it copies
# kernel32.dll long before it has finished, and in a prefix not yet whole
# Command Prompt can find no program by its bare name. So a prefix counts
# as made only when it holds the mark written after wineboot and
# wineserver have finished.
if [ ! -f "$prefix/.made" ]; then
    # Tests start in parallel; one of them makes the prefix, the rest wait.
    # A wineboot cut short leaves a prefix in which nothing runs ("could
    # not load kernel32.dll"): it is made again, once.
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c '
        for attempt in 1 2; do
            [ -f "$WINEPREFIX/.made" ] && exit 0
            rm -rf "$WINEPREFIX"
            wineboot --init && wineserver --wait &&
                [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && touch "$WINEPREFIX/.made"
        done' </dev/null >/dev/null 2>&1
fi
exec wine "$@"
