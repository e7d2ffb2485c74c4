#!/usr/bin/env bash
# Runs the fuzz targets, each for a set time on a copy of its seed corpus, and prints for each its
# executions per second, its coverage (libFuzzer's cov: and ft:) and whether it crashed.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS defaults to 600; TARGET is a name such as scene or fuzz_scene (default: every target).
# Environment: FUZZ_JOBS targets at once (default 4), FUZZ_BUILD_DIR (default build-fuzz/ in the
# repository), FUZZ_WORK the scratch folder (default a new one under /tmp). The build is configured
# with clang when its folder has none yet, and brought up to date every time. Corpora grow in the
# scratch folder, never in the repository; inputs that crash are kept there, under
# <target>/artifacts/, and the summary names them. The exit status is 1 when any target crashed.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
[[ $# -gt 0 ]] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
    echo "usage: fuzz/run.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi
jobs="${FUZZ_JOBS:-4}"
build="${FUZZ_BUILD_DIR:-$repo/build-fuzz}"
work="${FUZZ_WORK:-$(mktemp -d /tmp/kolvina-fuzz-run.XXXXXX)}"
mkdir -p "$work"

targets=()
if [[ $# -eq 0 ]]; then
    for src in "$repo"/fuzz/fuzz_*.cpp; do
        name="$(basename "$src" .cpp)"
        targets+=("${name#fuzz_}")
    done
else
    for t in "$@"; do
        t="${t#fuzz_}"
        if [[ ! -f "$repo/fuzz/fuzz_$t.cpp" ]]; then
            echo "fuzz/run.sh: no target $t (fuzz/fuzz_$t.cpp)" >&2
            exit 2
        fi
        targets+=("$t")
    done
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DKOLVINA_FUZZ=ON -DKOLVINA_BUILD_TESTS=OFF \
        -DKOLVINA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >"$work/build.log" 2>&1 || {
    tail -n 30 "$work/build.log" >&2
    echo "fuzz/run.sh: the build failed (log: $work/build.log)" >&2
    exit 1
}

# One target: a fresh copy of its seeds (links to shipped files resolved), then the run.
run_one() {
    local t="$1" dir="$work/$1"
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    if [[ -d "$repo/fuzz/corpus/$t" ]]; then
        cp -L "$repo/fuzz/corpus/$t"/* "$dir/corpus/" 2>/dev/null || true
    fi
    local extra=()
    [[ -f "$repo/fuzz/dict/$t.dict" ]] && extra=(-dict="$repo/fuzz/dict/$t.dict")
    # The board keeps its tile pools from one input to the next, so nearly every input ends with
    # more allocated than it began with and the check for leaks after each input would scan the
    # heap every time (a fifth of the speed); leaks are still looked for at the end of the run.
    case "$t" in
        saved_board) extra+=(-detect_leaks=0) ;;
    esac
    # What the target writes while it runs goes to memory when the machine has /dev/shm.
    local scratch
    scratch="$(mktemp -d "$( [[ -d /dev/shm ]] && echo /dev/shm || echo /tmp )/kolvina-fuzz-$t.XXXXXX")"
    local status=0
    KOLVINA_FUZZ_SCRATCH="$scratch" "$build/fuzz/fuzz_$t" "$dir/corpus" "${extra[@]}" \
        -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
        >"$dir/log" 2>&1 || status=$?
    rm -rf "$scratch"
    echo "$status" >"$dir/status"
}

pids=()
for t in "${targets[@]}"; do
    while [[ "$(jobs -rp | wc -l)" -ge "$jobs" ]]; do sleep 1; done
    echo "fuzzing $t for $seconds s ..."
    run_one "$t" &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

crashed=0
printf '\n%-16s %10s %8s %8s %8s  %s\n' target "exec/s" cov ft corpus result
for t in "${targets[@]}"; do
    dir="$work/$t"
    log="$dir/log"
    status="$(cat "$dir/status" 2>/dev/null || echo "?")"
    # The last status line carries cov:, ft: and corp:; the final stats the mean speed.
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
    ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")"
    corp="$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")"
    speed="$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)"
    artifacts=("$dir"/artifacts/*)
    if [[ "$status" == "0" && ! -e "${artifacts[0]}" ]]; then
        result="no crash"
    else
        crashed=1
        result="CRASHED (status $status): ${artifacts[*]}"
    fi
    printf '%-16s %10s %8s %8s %8s  %s\n' "$t" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
echo
echo "logs and grown corpora: $work"
exit "$crashed"
