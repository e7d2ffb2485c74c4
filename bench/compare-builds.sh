#!/usr/bin/env bash
# Per-frame benchmarks of two builds of the game, run in interleaved pairs (old, new, old, ...)
# so both see the same machine load. Prints, per benchmark, min / median / max of each build's
# time and of the ratio new / old, and each build's allocations per frame.
# Usage: bench/compare-builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [FILTER] (default filter:
# the board and engine frames). PAIRS=N sets the number of pairs (default 15). SMOKE=1 only
# shows that the script works, in a second or two: one pair of very short runs (no figure to read).
set -euo pipefail
old="${1:?old build dir}/bench/kolvina_bench"
new="${2:?new build dir}/bench/kolvina_bench"
filter="${3:-^BM_BoardFrame$|^BM_EngineFrame$}"
pairs="${PAIRS:-15}"
short=()
if [[ "${SMOKE:-0}" == 1 ]]; then
  pairs=1 short=(--benchmark_min_time=0.01)
fi
for exe in "$old" "$new"; do
  [[ -x "$exe" ]] || { echo "compare-builds: $exe is missing; build first" >&2; exit 1; }
done
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# One benchmark per run: the CSV report needs the same counters in every row.
names=$("$new" --benchmark_filter="$filter" --benchmark_list_tests 2>/dev/null)
run() {  # exe tag: appends "name cpu_time allocs unit" lines to $tmp/tag
  for name in $names; do run_one "$1" "$2" "$name"; done
}
run_one() {
  "$1" --benchmark_filter="^$3\$" --benchmark_format=csv "${short[@]}" 2>/dev/null |
    awk -F, 'NR > 1 && $1 != "" {
      gsub(/"/, "", $1); allocs = "-"
      # the counters follow the fixed columns; allocs_per_frame is named in the header
      for (i = 1; i <= NF; ++i) if (h[i] == "allocs_per_frame") allocs = $i
      print $1, $4, allocs, $5; next }
      NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); h[i] = $i } }' >> "$tmp/$2"
}
for ((i = 0; i < pairs; ++i)); do
  run "$old" old
  run "$new" new
done

stats() {  # values on stdin -> "min median max"
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
    printf "%.3g / %.3g / %.3g", v[1], m, v[NR] }'
}
printf '%-18s %-6s %-26s %-26s %-26s %s\n' benchmark unit "old cpu (min/median/max)" \
  "new cpu (min/median/max)" "new/old (min/median/max)" "allocs/frame old, new"
for name in $names; do
  o=$(awk -v n="$name" '$1 == n { print $2 }' "$tmp/old")
  n=$(awk -v n="$name" '$1 == n { print $2 }' "$tmp/new")
  r=$(paste <(echo "$o") <(echo "$n") | awk '{ print $2 / $1 }')
  ao=$(awk -v n="$name" '$1 == n { print $3 }' "$tmp/old" | sort -u | tr '\n' ' ')
  an=$(awk -v n="$name" '$1 == n { print $3 }' "$tmp/new" | sort -u | tr '\n' ' ')
  unit=$(awk -v n="$name" '$1 == n { print $4; exit }' "$tmp/old")
  printf '%-18s %-6s %-26s %-26s %-26s %s, %s\n' "$name" "$unit" "$(echo "$o" | stats)" "$(echo "$n" | stats)" \
    "$(echo "$r" | stats)" "$ao" "$an"
done
