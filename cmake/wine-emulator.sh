#!/bin/sh
# The cross-compiling emulator of the Windows build: runs one Windows program
# under Wine, in the Wine prefix given as the first argument.
#
# Wine's server and its background services outlive the program they start
# with. Started from a test, they would keep CTest's output pipe open, and
# CTest would wait for them to exit after every test. So when no server runs
# yet, one is started here, detached from the caller's pipes, kept for a
# minute after its last program ends, and booted: the first boot of a new
# prefix takes a while, later ones are quick.
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
mkdir -p "$prefix"
if wineserver -p60 < /dev/null > /dev/null 2>&1; then  # exit status 2: a server runs already
  wine wineboot < /dev/null > /dev/null 2>&1
fi
exec wine "$@"
