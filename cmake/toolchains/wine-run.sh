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

if [ ! -f "$prefix/system.reg" ]; then
    # Tests start in parallel; one of them makes the prefix, the rest wait.
    mkdir -p "$(dirname "$prefix")"
    flock "$prefix.lock" sh -c \
        '[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init && wineserver --wait; }' \
        </dev/null >/dev/null 2>&1
fi
exec wine "$@"
