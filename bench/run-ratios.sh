#!/usr/bin/env bash
# Start-up, memory, exit and frame-time figures of the game against a bare SDL program that
# makes the same choices (bench_bare_sdl: same SDL subsystems, same renderer choice, the audio
# device open), measured the same way for both and in interleaved pairs (bare, game, bare, ...)
# so both see the same machine load:
#   first frame  from just before the process is started to its first presented frame (goal <= 1.5x,
#                offscreen <= 2x)
#   peak memory  the kernel's high-water mark of resident memory over the whole run (goal <= 1.5x)
#   exit         from the close request (the last frame) to the process's exit
# each as min / median / max of the per-pair ratio game / bare, under a virtual X display (Xvfb)
# and on SDL's offscreen video driver; then the full-board frame on the software renderer, and the
# draw alone of a full board with a chain of ten at 540 x 960 and 1080 x 1920.
# Usage: bench/run-ratios.sh [BUILD_DIR] (default: build). RUNS=N pairs per driver (default 11),
# FRAMES=N frames per run (default 60). GAME=path runs another kolvina binary against the same
# yardstick (a build from before a change). Sound goes to the dummy driver. SMOKE=1 only shows
# that the script works, in a few seconds: one pair of 3 frames per driver and the one board draw
# at 1080 x 1920 (its figures measure nothing).
set -euo pipefail

# One driver's figures; called again under xvfb-run for the X display.
if [[ "${1:-}" == --driver ]]; then
  shift
  export SDL_AUDIODRIVER=dummy
  driver="$1" game="$2" bare="$3" runs="$4" frames="$5"
  if [[ $driver == offscreen ]]; then export SDL_VIDEODRIVER=offscreen; else unset SDL_VIDEODRIVER; fi
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  data="$tmp/data"
  # One run: "first_ms peak_kb exit_ms" from the program's own stamps and the kernel's peak.
  measure() {
    local t0 t1 out first close peak
    t0=$(date +%s%N)
    out=$(KOLVINA_PRINT_STATS=1 /usr/bin/time -f 'peak_kb=%M' "$@" 2>&1 >/dev/null) || true
    t1=$(date +%s%N)
    first=$(sed -n 's/.*first_present_ns=\([0-9]*\).*/\1/p' <<<"$out" | head -1)
    close=$(sed -n 's/.*close_ns=\([0-9]*\).*/\1/p' <<<"$out" | head -1)
    peak=$(sed -n 's/^peak_kb=\([0-9]*\).*/\1/p' <<<"$out" | tail -1)
    [[ -n "$first" && -n "$peak" ]] || { echo "run-ratios: $1 reported no frame: $out" >&2; exit 1; }
    awk -v a="$t0" -v f="$first" -v c="${close:-0}" -v e="$t1" -v p="$peak" \
      'BEGIN { printf "%.3f %d %.3f\n", (f - a) / 1e6, p, (c > 0 ? (e - c) / 1e6 : -1) }'
  }
  # Warm the file cache and make the data folder once, so every timed run starts the same way.
  "$game" --frames 1 --data-dir "$data" >/dev/null 2>&1 || true
  "$bare" --frames 1 >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    measure "$bare" --frames "$frames" >>"$tmp/bare"
    measure "$game" --frames "$frames" --data-dir "$data" >>"$tmp/game"
  done
  stats() {  # values on stdin -> "min / median / max"
    sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
      printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
  }
  column() { awk -v c="$2" '{ print $c }' "$1"; }
  ratios() { paste "$tmp/game" "$tmp/bare" | awk -v c="$1" -v n=3 '$(c + n) > 0 && $c >= 0 { print $c / $(c + n) }'; }
  where="Xvfb virtual X display"
  [[ $driver == offscreen ]] && where="SDL offscreen driver"
  echo "$where, $runs interleaved pairs of $frames frames:"
  printf '  %-14s %-34s %-34s %s\n' "" "game (min/median/max)" "bare (min/median/max)" "game/bare (min/median/max)"
  printf '  %-14s %-34s %-34s %s\n' "first frame ms" "$(column "$tmp/game" 1 | stats)" \
    "$(column "$tmp/bare" 1 | stats)" "$(ratios 1 | stats)"
  printf '  %-14s %-34s %-34s %s\n' "peak KiB" "$(column "$tmp/game" 2 | stats)" \
    "$(column "$tmp/bare" 2 | stats)" "$(ratios 2 | stats)"
  if [[ -n "$(column "$tmp/game" 3 | awk '$1 >= 0')" ]]; then
    printf '  %-14s %-34s %-34s %s\n' "exit ms" "$(column "$tmp/game" 3 | stats)" \
      "$(column "$tmp/bare" 3 | stats)" "$(ratios 3 | stats)"
  else
    echo "  exit ms        (this game build does not say when it was asked to close)"
  fi
  exit 0
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build}"
game="${GAME:-$build/app/kolvina}"
bare="$build/bench/bench_bare_sdl"
benchexe="$build/bench/kolvina_bench"
runs="${RUNS:-11}"
frames="${FRAMES:-60}"
draws='^BM_BoardFrameDraw|^BM_FullBoardDraw'
if [[ "${SMOKE:-0}" == 1 ]]; then
  runs=1 frames=3 draws='^BM_FullBoardDraw/1080/1920/'
fi
for exe in "$game" "$bare"; do
  [[ -x "$exe" ]] || { echo "run-ratios: $exe is missing; build first" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy

echo "kolvina against bench_bare_sdl (load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
if [[ -n "${DISPLAY:-}" ]]; then
  "$0" --driver x11 "$game" "$bare" "$runs" "$frames"
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --driver x11 "$game" "$bare" "$runs" "$frames"
else
  echo "(no X display and no xvfb-run: the X figures are left out)"
fi
"$0" --driver offscreen "$game" "$bare" "$runs" "$frames"

if [[ -x "$benchexe" ]]; then
  export SDL_VIDEODRIVER=offscreen
  "$benchexe" --benchmark_filter="$draws" --benchmark_format=json 2>/dev/null |
    awk '/"name"/ { gsub(/[",]/, "", $2); name = $2 }
         /"median_ms"/ { gsub(/,/, "", $2); med = $2 }
         /"p99_ms"/ { gsub(/,/, "", $2); printf "%s: median %.2f ms, p99 %.2f ms\n", name, med, $2 }'
fi
