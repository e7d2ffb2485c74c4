#!/usr/bin/env bash
# Resident memory of the windowed game over time while the built-in player plays at normal
# speed: one line every STEP seconds (default 10) for MINUTES (default 30), then the growth
# between minute 2 and the end.
# Usage: bench/memory-curve.sh [KOLVINA] (default build/app/kolvina); MINUTES and STEP are whole
# numbers. Needs an X display (DISPLAY, or xvfb-run).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../build/app/kolvina}"
minutes="${MINUTES:-30}"
step="${STEP:-10}"
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
tmp="$(mktemp -d)"
"$game" --data-dir "$tmp/data" --autoplay --games 1000 --seed "${SEED:-1}" >"$tmp/games" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
start=$(date +%s)
at2=""
echo "seconds rss_kib games"
while kill -0 "$pid" 2>/dev/null; do
  now=$(( $(date +%s) - start ))
  (( now > minutes * 60 )) && break
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
  echo "$now $rss $(grep -c "^game" "$tmp/games" || true)"
  (( now >= 120 )) && [[ -z "$at2" ]] && at2=$rss
  last=$rss
  sleep "$step"
done
if [[ -n "$at2" ]]; then
  awk -v a="$at2" -v b="$last" \
    'BEGIN { printf "growth from minute 2 to the end: %.2f MiB (%d -> %d KiB)\n", (b - a) / 1024, a, b }'
else
  echo "(the run ended before minute 2: no growth figure)"
fi
