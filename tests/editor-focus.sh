#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The configuration editor, started from the window's hidden menu under a real
# window manager (openbox on Xvfb), ends up in front and active, every time:
# the window must not take the focus back once the editor is started.
#   tests/editor-focus.sh SOURCE_DIR FICHORA [RUNS]
set -euo pipefail
source_dir=$1 fichora=$2 runs=${3:-7}
for program in Xvfb openbox xdotool mousepad; do
  command -v "$program" >/dev/null || { echo "SKIP: needs $program (scripts/install-dependencies.sh test)"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; pkill -f "mousepad $work/" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A session of its own: its home, mousepad as its text editor, no desktop name.
mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/register"
chmod 700 "$work/runtime"
printf '[Default Applications]\ntext/plain=org.xfce.mousepad.desktop\n' >"$work/config/mimeapps.list"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/home/data XDG_DATA_DIRS=/usr/share \
       XDG_CONFIG_DIRS=/etc/xdg XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP= QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
cp -r "$source_dir/examples/inventaire/." "$work/register/"

# Under AddressSanitizer: libxkbcommon-x11 hands strndup a keymap name that is
# not NUL-terminated, as strndup allows; the strict string check would stop
# the X11 platform before the window shows.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Waits up to $1 tenths of a second for the command that follows to succeed;
# generous, for a machine busy with other tests.
wait_for() { local n=$1; shift; for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

for run in $(seq "$runs"); do
  (cd "$work/register" && exec "$fichora") >/dev/null 2>&1 &
  window_pid=$!
  wait_for 300 xdotool search --onlyvisible --pid "$window_pid" || fail "run $run: the window did not show"
  sleep 0.5
  window=$(xdotool search --onlyvisible --pid "$window_pid" | tail -n 1)
  # The menu opens on a click in the background's top-left corner, where the
  # pointer last moved.
  xdotool mousemove --window "$window" 4 4 sleep 0.2 mousemove --window "$window" 5 5 sleep 0.2 click 1
  sleep 0.5
  xdotool key Down Return
  wait_for 300 pgrep -f "mousepad $work/register/VORNIKEL.CFG" || fail "run $run: no editor was started"
  editor=$(pgrep -n -f "mousepad $work/register/VORNIKEL.CFG")
  wait_for 300 xdotool search --onlyvisible --pid "$editor" || fail "run $run: the editor showed no window"
  # Past the second the window waits on the editor and its configuration reload.
  sleep 2
  active=$(xdotool getactivewindow getwindowpid 2>/dev/null || echo none)
  [ "$active" = "$editor" ] || fail "run $run: the active window is not the editor's (pid $active, editor $editor, window $window_pid)"
  kill "$editor" "$window_pid" 2>/dev/null || true
  wait "$window_pid" 2>/dev/null || true
  wait_for 50 sh -c "! kill -0 $editor"
done
echo "the editor was active after each of $runs starts from the menu"
