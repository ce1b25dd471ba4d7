# shellcheck shell=bash
# What the display tests share, sourced by each once it runs on its display
# (inside xvfb-run where there is one):
#   - a private folder $work and XDG_RUNTIME_DIR in it, and the processes
#     listed in $pids, all gone when the test ends however it ends;
#   - fail, wait_for (nothing here waits by a fixed sleep), geometry_of and
#     start_openbox.
# A test may define fail_details: fail calls it to tell more.

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The window ends on SIGTERM as Quit does, saving its settings into the
  # folder about to go: each is given a moment to end, then killed.
  for pid in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
  done
  wait "${pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAIL: $*"
  if declare -F fail_details >/dev/null; then fail_details || true; fi
  exit 1
}

# Runs a check until it holds, at most about a minute (the machine may be
# busy), then fails naming what was waited for.
#   wait_for WHAT COMMAND [ARGUMENT...]
wait_for() {
  local about=$1
  shift
  for _ in $(seq 1200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  fail "waited in vain for $about"
}

# x y width height of a window's client area on the screen.
#   geometry_of [-display DISPLAY] -id WINDOW
geometry_of() {
  xwininfo "$@" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}'
}

# Starts openbox and waits for it to take the display; should it never do
# so, says what became of it.
start_openbox() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  openbox_pid=$!
  local _
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$openbox_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$openbox_pid" 2>/dev/null; then echo "openbox is running"; else echo "openbox has exited"; fi
  echo "its output:"
  cat "$work/openbox.log"
  fail "waited in vain for openbox"
}
