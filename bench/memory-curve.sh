#!/usr/bin/env bash
# Resident memory of the windowed game over time while the built-in player plays at normal
# speed: one line every STEP seconds (default 10) for MINUTES (default 30), then the growth
# between minute 2 and the end: from one sample to the other, and from the median of minute 2 to
# the median of the last three minutes (resident memory swings by several MiB within each game,
# so a single sample says more about where in a game it fell than about growth).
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
  echo "$now $rss" >>"$tmp/samples"
  (( now >= 120 )) && [[ -z "$at2" ]] && at2=$rss
  last=$rss
  sleep "$step"
done
if [[ -n "$at2" ]]; then
  awk -v a="$at2" -v b="$last" \
    'BEGIN { printf "growth from minute 2 to the end: %.2f MiB (%d -> %d KiB)\n", (b - a) / 1024, a, b }'
  # Medians: minute 2 (120 s to 180 s), and the last three minutes (not before minute 2).
  median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  from=$(( minutes > 5 ? (minutes - 3) * 60 : 120 ))
  m2=$(awk '$1 >= 120 && $1 < 180 { print $2 }' "$tmp/samples" | median)
  end=$(awk -v f="$from" '$1 >= f { print $2 }' "$tmp/samples" | median)
  range=$(awk '$1 >= 120 { if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 } END { print lo, hi }' "$tmp/samples")
  awk -v a="$m2" -v b="$end" -v f="$from" -v r="$range" \
    'BEGIN { split(r, x, " "); printf "median of minute 2 to median from %d s on: %.2f MiB (%d -> %d KiB); samples from minute 2 on: %d to %d KiB\n", f, (b - a) / 1024, a, b, x[1], x[2] }'
else
  echo "(the run ended before minute 2: no growth figure)"
fi
