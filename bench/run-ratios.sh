#!/usr/bin/env bash
# Start-up, memory and frame-time figures of the game against their goals, in one run:
#   (a) start-up to the first presented frame: kolvina --frames 1 against bench_bare_sdl (goal <= 1.5x)
#   (b) resident memory after 300 frames: kolvina against bench_bare_sdl (goal <= 1.5x)
#   (c) update + draw of a full board with a chain, every tile moving, software renderer at
#       540 x 960: median and 99th percentile frame against the 16.7 ms budget (goal < 2 ms, < 4 ms)
# Usage: bench/run-ratios.sh [BUILD_DIR] (default: build). Runs under Xvfb when it is installed
# and there is no display, else on SDL's offscreen video driver. Sound goes to the dummy driver.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build}"
game="$build/app/kolvina"
bare="$build/bench/bench_bare_sdl"
benchexe="$build/bench/kolvina_bench"
runs="${RUNS:-15}"
for exe in "$game" "$bare" "$benchexe"; do
  [[ -x "$exe" ]] || { echo "run-ratios: $exe is missing; build first" >&2; exit 1; }
done

if [[ -z "${KOLVINA_UNDER_DISPLAY:-}" && -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  export KOLVINA_UNDER_DISPLAY=xvfb
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [[ -n "${DISPLAY:-}" ]]; then
  where="X display $DISPLAY"
  unset SDL_VIDEODRIVER
else
  export SDL_VIDEODRIVER=offscreen
  where="SDL offscreen driver"
fi
export SDL_AUDIODRIVER=dummy

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
data="$tmp/data"

now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g ? "met" : "NOT met")}'; }

# Warm the file cache and make the data folder once, so every timed run starts the same way.
"$game" --frames 1 --data-dir "$data" >/dev/null 2>&1
"$bare" --frames 1 >/dev/null 2>&1

: >"$tmp/game.ms"
: >"$tmp/bare.ms"
# From just before the program is started to its first presented frame (the program says when).
first_present_us() {
  local t0 line
  t0=$(now_ns)
  line=$(KOLVINA_PRINT_STATS=1 "$@" 2>&1 >/dev/null | sed -n 's/.*first_present_ns=\([0-9]*\).*/\1/p' | head -1)
  [[ -n "$line" ]] || { echo "run-ratios: $1 reported no presented frame" >&2; exit 1; }
  echo $(((line - t0) / 1000))
}
for ((i = 0; i < runs; i++)); do
  first_present_us "$bare" --frames 1 >>"$tmp/bare.ms"
  first_present_us "$game" --frames 1 --data-dir "$data" >>"$tmp/game.ms"
done
game_us=$(median <"$tmp/game.ms")
bare_us=$(median <"$tmp/bare.ms")

# Without a GPU kolvina draws with SDL's software renderer; the same figures with kolvina forced
# onto the bare program's GL renderer show what that choice is worth.
gpu=yes
compgen -G "/dev/dri/card*" >/dev/null || compgen -G "/dev/dri/renderD*" >/dev/null || gpu=no
if [[ $gpu == no ]]; then
  : >"$tmp/gl.ms"
  for ((i = 0; i < runs; i++)); do
    SDL_RENDER_DRIVER=opengl first_present_us "$game" --frames 1 --data-dir "$data" >>"$tmp/gl.ms"
  done
  gl_us=$(median <"$tmp/gl.ms")
fi
start_ratio=$(ratio "$game_us" "$bare_us")

rss() { KOLVINA_PRINT_STATS=1 "$@" 2>&1 >/dev/null | sed -n 's/.*kolvina-stats.*rss_kb=\([0-9]*\).*/\1/p' | tail -1; }
game_kb=$(rss "$game" --frames 300 --data-dir "$data")
bare_kb=$(rss "$bare" --frames 300)
mem_ratio=$(ratio "$game_kb" "$bare_kb")
if [[ $gpu == no ]]; then gl_kb=$(SDL_RENDER_DRIVER=opengl rss "$game" --frames 300 --data-dir "$data"); fi

"$benchexe" --benchmark_filter='^BM_BoardFrameDraw' --benchmark_format=json >"$tmp/frame.json" 2>/dev/null
counter() { sed -n "s/.*\"$1\": \([0-9.e+-]*\).*/\1/p" "$tmp/frame.json" | head -1; }
median_ms=$(counter median_ms)
p99_ms=$(counter p99_ms)

echo "kolvina figures ($where, $runs start-ups each)"
printf '(a) start-up to first frame: kolvina %.1f ms, bare SDL %.1f ms: %sx (goal <= 1.5x, %s)\n' \
  "$(awk -v u="$game_us" 'BEGIN{print u/1000}')" "$(awk -v u="$bare_us" 'BEGIN{print u/1000}')" \
  "$start_ratio" "$(verdict "$start_ratio" 1.5)"
printf '(b) resident memory after 300 frames: kolvina %d KiB, bare SDL %d KiB: %sx (goal <= 1.5x, %s)\n' \
  "$game_kb" "$bare_kb" "$mem_ratio" "$(verdict "$mem_ratio" 1.5)"
printf '(c) board frame, software 540x960: median %.2f ms (%.1f%% of 16.7 ms; goal < 2 ms, %s), p99 %.2f ms (%.1f%%; goal < 4 ms, %s)\n' \
  "$median_ms" "$(awk -v m="$median_ms" 'BEGIN{print m/16.6667*100}')" "$(verdict "$median_ms" 2)" \
  "$p99_ms" "$(awk -v m="$p99_ms" 'BEGIN{print m/16.6667*100}')" "$(verdict "$p99_ms" 4)"
if [[ $gpu == no ]]; then
  echo "no GPU here: kolvina drew with SDL's software renderer; forced onto GL (SDL_RENDER_DRIVER=opengl, CPU-emulated):"
  printf '    start-up %.1f ms: %sx; memory %d KiB: %sx\n' "$(awk -v u="$gl_us" 'BEGIN{print u/1000}')" \
    "$(ratio "$gl_us" "$bare_us")" "$gl_kb" "$(ratio "$gl_kb" "$bare_kb")"
fi
