#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with a window manager, as a desktop has one: owned windows stay
# above their owner only where a window manager keeps them there.
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The manager has taken the display once the root window names it.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
