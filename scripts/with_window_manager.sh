#!/usr/bin/env bash
# with_window_manager.sh <program> [arguments...]
# Runs <program> on $DISPLAY (xvfb-run's display) under openbox, as on a desktop
# where a window manager decides activation and focus, and exits with the
# program's exit code. Openbox is started first and the program only once it
# manages the screen; it is stopped when the program ends.
set -u

if ! command -v openbox >/dev/null 2>&1; then
  echo "with_window_manager.sh: openbox is not installed, and these tests run under a window manager." >&2
  echo "Install it with scripts/setup.sh (or apt-get install openbox)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "with_window_manager.sh: no X display (run it under xvfb-run)." >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  echo "usage: with_window_manager.sh <program> [arguments...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/parvex-wm.XXXXXX")
ready=$dir/ready
mkfifo "$ready"
# Held open for reading and writing, so that neither side's open blocks and a
# line written once nobody reads is lost with the fifo, not left hanging.
exec 3<>"$ready"

# Openbox runs its start-up command once it manages the screen; if it ends
# before that (no display, another window manager), the line says so instead.
# Its own settings and caches stay out of the user's folders.
{
  (
    echo "$BASHPID" >"$dir/pid"
    XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
      exec openbox --sm-disable --startup "/bin/sh -c 'echo ready >$ready'"
  )
  echo "ended with exit code $?" >"$ready"
} 3>&- &
wm=$!

stop_wm() {
  if [ -s "$dir/pid" ]; then
    kill -TERM "$(cat "$dir/pid")" 2>/dev/null
  fi
  wait "$wm" 2>/dev/null
  exec 3>&-
  rm -rf "$dir"
}
trap stop_wm EXIT
trap 'exit 143' TERM INT HUP

read -r state <&3
if [ "$state" != ready ]; then
  echo "with_window_manager.sh: openbox did not start (${state})." >&2
  exit 1
fi

"$@" 3>&-
exit $?
