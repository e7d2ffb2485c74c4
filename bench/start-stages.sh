#!/usr/bin/env bash
# Where the game's start goes: the time from just before the process is started to each step of
# its start (libraries loaded, store opened, SDL and the window up, fonts, sound, runtime, scene,
# first frame), with the resident memory and its peak there, as the median of RUNS runs (default
# 7) of FRAMES frames (default 60). The figures of the yardstick (bench_bare_sdl) close the table.
# Usage: bench/start-stages.sh [BUILD_DIR] (default: build). SDL_VIDEODRIVER as set (default
# offscreen); sound goes to the dummy driver. The runs share one data folder, made by a first
# run, as a player's starts do; FRESH=1 gives every run a new one (a first start: no store yet,
# and no list of the first frame's sprites to draw ahead). SMOKE=1 only shows that the script
# works: one run of 3 frames.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build}"
game="${GAME:-$build/app/kolvina}"
bare="$build/bench/bench_bare_sdl"
runs="${RUNS:-7}"
frames="${FRAMES:-60}"
if [[ "${SMOKE:-0}" == 1 ]]; then
  runs=1 frames=3
fi
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" KOLVINA_PRINT_STATS=1
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$game" --frames 1 --data-dir "$tmp/data" >/dev/null 2>&1 || true
for ((i = 0; i < runs; i++)); do
  data="$tmp/data"
  [[ "${FRESH:-0}" == 1 ]] && data="$tmp/fresh$i"
  t0=$(date +%s%N)
  "$game" --frames "$frames" --data-dir "$data" 2>&1 >/dev/null |
    awk -v t0="$t0" '/-stats stage=/ { for (f = 2; f <= NF; ++f) { split($f, kv, "="); v[kv[1]] = kv[2] }
                      printf "%s %.3f %d %d\n", v["stage"], (v["ns"] - t0) / 1e6, v["rss_kb"], v["hwm_kb"] }
                    /-stats frames=/ { for (f = 2; f <= NF; ++f) { split($f, kv, "="); v[kv[1]] = kv[2] }
                      printf "end -1 %d %d\n", v["rss_kb"], v["hwm_kb"] }' >>"$tmp/game"
  "$bare" --frames "$frames" 2>&1 >/dev/null | awk -v t0="$(date +%s%N)" '
    /first_present_ns=/ { split($2, kv, "="); printf "bare-first-frame %.3f 0 0\n", (kv[2] - t0) / 1e6 }
    /hwm_kb=/ { for (f = 2; f <= NF; ++f) { split($f, kv, "="); v[kv[1]] = kv[2] }
                printf "bare-end -1 %d %d\n", v["rss_kb"], v["hwm_kb"] }' >>"$tmp/game"
done
fresh=""
[[ "${FRESH:-0}" == 1 ]] && fresh=", each on a new data folder"
echo "$SDL_VIDEODRIVER driver, median of $runs runs of $frames frames$fresh (load average $(cut -d' ' -f1 /proc/loadavg)):"
printf '  %-18s %10s %10s %10s\n' stage ms rss_KiB peak_KiB
awk '{ if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } ms[$1] = ms[$1] " " $2; rss[$1] = rss[$1] " " $3; hwm[$1] = hwm[$1] " " $4 }
  function med(s,   a, k, i, j, t) { k = split(s, a, " "); for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j)
      if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
  END { for (i = 1; i <= n; ++i) { s = order[i]; m = med(ms[s])
        printf "  %-18s %10s %10d %10d\n", s, (m < 0 ? "-" : sprintf("%.1f", m)), med(rss[s]), med(hwm[s]) } }' "$tmp/game"
