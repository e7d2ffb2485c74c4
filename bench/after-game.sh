#!/usr/bin/env bash
# Resident memory after a game against the bare SDL program's peak: bench_after_game (the
# built-in player plays one game in a window at normal speed, then the result screen stays
# LINGER seconds) and bench_bare_sdl (60 frames) in turns, RUNS times, under a virtual X display
# (Xvfb, when xvfb-run is installed) and on SDL's offscreen driver. Prints min / median / max of
#   after linger     resident memory on the result screen, still
#   peak from end    the high-water mark from the game's end (closing wave, share picture,
#                    result screen) to the end of the linger
#   bare peak        bench_bare_sdl's high-water mark over its whole run
# each also as a ratio to the bare peak of the same turn (goal: <= 2x), then the last run's
# breakdown of where the result screen's memory goes.
# Usage: bench/after-game.sh [BUILD_DIR] (default: build). RUNS=N (default 5), LINGER=S (default
# 5). BASE=OTHER_BUILD_DIR also runs that build's bench_after_game in every turn, at the same time
# as this one's, so both see the same load (before / after a change). DRIVERS="x11 offscreen".
# SMOKE=1 only shows that the script works, in a few seconds: one turn on the offscreen driver,
# the game played headless on the fixed step, a linger of 0.2 s; its figures measure nothing.
set -euo pipefail

stats() {  # values on stdin -> "min / median / max"
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { printf "-"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
    printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
}

# One driver's figures; called again under xvfb-run for the X display.
if [[ "${1:-}" == --driver ]]; then
  driver="$2" new="$3" base="$4" bare="$5" runs="$6" linger="$7"
  play=()
  [[ "${SMOKE:-0}" == 1 ]] && play=(--headless 1)
  export SDL_AUDIODRIVER=dummy
  if [[ $driver == offscreen ]]; then export SDL_VIDEODRIVER=offscreen; else unset SDL_VIDEODRIVER; fi
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  field() { sed -n "s/.*[ ]$1=\([0-9.]*\).*/\1/p" "$2" | tail -1; }
  builds=(new)
  [[ -n "$base" ]] && builds=(base new)
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f 'peak_kb=%M' -o "$tmp/bare.time" "$bare" --frames 60 >/dev/null 2>&1 || true
    bare_kb=$(sed -n 's/^peak_kb=\([0-9]*\).*/\1/p' "$tmp/bare.time" | tail -1)
    echo "$bare_kb" >>"$tmp/bare"
    for b in "${builds[@]}"; do
      exe="$new"
      [[ $b == base ]] && exe="$base"
      "$exe" --linger "$linger" "${play[@]}" >"$tmp/$b.out" 2>/dev/null &
    done
    wait
    for b in "${builds[@]}"; do
      grep -q '^after_game' "$tmp/$b.out" || { echo "after-game: $b printed no result" >&2; cat "$tmp/$b.out" >&2; exit 1; }
      linger_kb=$(field rss_after_linger_kb "$tmp/$b.out")
      end_kb=$(field hwm_after_end_kb "$tmp/$b.out")
      echo "$linger_kb ${end_kb:-0} $bare_kb" >>"$tmp/$b"
      cp "$tmp/$b.out" "$tmp/$b.last"
    done
  done
  where="Xvfb virtual X display"
  [[ $driver == offscreen ]] && where="SDL offscreen driver"
  echo "$where, $runs turns, linger ${linger} s (KiB, and / the bare peak of the same turn):"
  printf '  %-6s %-16s %-30s %s\n' "" "" "KiB (min/median/max)" "/ bare peak (min/median/max)"
  printf '  %-6s %-16s %-30s\n' "bare" "peak" "$(stats <"$tmp/bare")"
  for b in "${builds[@]}"; do
    printf '  %-6s %-16s %-30s %s\n' "$b" "after linger" "$(awk '{ print $1 }' "$tmp/$b" | stats)" \
      "$(awk '{ print $1 / $3 }' "$tmp/$b" | stats)"
    if awk '$2 > 0 { found = 1 } END { exit !found }' "$tmp/$b"; then
      printf '  %-6s %-16s %-30s %s\n' "$b" "peak from end" "$(awk '{ print $2 }' "$tmp/$b" | stats)" \
        "$(awk '{ print $2 / $3 }' "$tmp/$b" | stats)"
    fi
  done
  for b in "${builds[@]}"; do
    echo "  $b, last run:"
    grep -E '^(result_screen|breakdown|after_game)' "$tmp/$b.last" | sed 's/^/    /'
  done
  exit 0
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build}"
new="$build/bench/bench_after_game"
bare="$build/bench/bench_bare_sdl"
base=""
[[ -n "${BASE:-}" ]] && base="$BASE/bench/bench_after_game"
for exe in "$new" "$bare" ${base:+"$base"}; do
  [[ -x "$exe" ]] || { echo "after-game: $exe is missing; build first" >&2; exit 1; }
done
runs="${RUNS:-5}"
linger="${LINGER:-5}"
drivers="${DRIVERS:-x11 offscreen}"
if [[ "${SMOKE:-0}" == 1 ]]; then
  runs=1 linger=0.2 drivers=offscreen
fi
for driver in $drivers; do
  if [[ $driver == x11 ]]; then
    if command -v xvfb-run >/dev/null; then
      xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --driver x11 "$new" "$base" "$bare" "$runs" "$linger"
    else
      echo "(no xvfb-run: the X display figures are left out)"
    fi
  else
    "$0" --driver offscreen "$new" "$base" "$bare" "$runs" "$linger"
  fi
done
