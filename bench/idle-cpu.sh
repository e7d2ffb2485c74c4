#!/usr/bin/env bash
# Processor time the windowed game takes while nothing on its screen changes: on the menu it
# opens on, then minimised. Prints the share of one core over each span.
# Usage: bench/idle-cpu.sh [KOLVINA] [SECONDS] (defaults: build/app/kolvina, 20). Needs an X
# display (DISPLAY, or xvfb-run) and xdotool to minimise the window.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../build/app/kolvina}"
span="${2:-20}"
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
tmp="$(mktemp -d)"
"$game" --data-dir "$tmp/data" ${KOLVINA_ARGS:-} >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
share() {  # seconds -> percent of one core over that span
  local t0 t1
  t0=$(ticks)
  sleep "$1"
  t1=$(ticks)
  awk -v a="$t0" -v b="$t1" -v s="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'
}
sleep 8  # start-up and the menu's opening moves (one comes after 5 s)
echo "menu, still: $(share "$span") % of a core over ${span} s (rss $(awk '/VmRSS/ { print $2 }' /proc/$pid/status) KiB)"
if command -v xdotool >/dev/null; then
  win=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -1)
  xdotool windowminimize "$win" 2>/dev/null || true
  xdotool windowunmap "$win" 2>/dev/null || true  # without a window manager: hidden
  sleep 1
  echo "minimised (hidden): $(share "$span") % of a core over ${span} s"
fi
