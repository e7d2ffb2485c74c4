#!/usr/bin/env bash
# The browser build's figures beside the desktop build's, on this machine:
#   bench/web-numbers.sh [WEB_BUILD_DIR] [DESKTOP_BUILD_DIR]     defaults build-web, build
# the page's download sizes (raw and gzipped), then in headless Chromium the first frame after the
# navigation on a local server, the frame time of a full board and the tab's memory
# (web/test/Measure.mjs); then the desktop's first frame, peak memory and full-board frame
# (bench/run-ratios.sh). RUNS=N runs of each (default 7).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
web="${1:-$here/../build-web}/app"
desktop="${2:-$here/../build}"
runs="${RUNS:-7}"
[[ -f $web/kolvina.html ]] || { echo "web-numbers: no $web/kolvina.html; run scripts/build-web" >&2; exit 1; }

echo "download sizes (KiB, raw / gzip -9):"
total_raw=0 total_gz=0
for f in kolvina.html kolvina.js kolvina.wasm kolvina.data kolvina-cjk.js kolvina-cjk.data; do
  raw=$(stat -c %s "$web/$f")
  gz=$(gzip -9 -c "$web/$f" | wc -c)
  awk -v f="$f" -v r="$raw" -v g="$gz" 'BEGIN { printf "  %-20s %9.1f / %9.1f\n", f, r / 1024, g / 1024 }'
  if [[ $f != kolvina-cjk.* ]]; then total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz)); fi
done
awk -v r="$total_raw" -v g="$total_gz" 'BEGIN { printf "  %-20s %9.1f / %9.1f\n", "first visit (no CJK)", r / 1024, g / 1024 }'

# Node 22 has WebSocket built in; 20 behind a flag.
node_flags=()
if ! node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' 2>/dev/null; then
  node_flags=(--experimental-websocket)
fi
echo "browser (headless Chromium, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)):"
node "${node_flags[@]}" "$here/../web/test/Measure.mjs" "$web" "$runs" | sed 's/^/  /'
echo "desktop:"
RUNS=$runs "$here/run-ratios.sh" "$desktop" | sed 's/^/  /'
