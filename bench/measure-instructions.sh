#!/usr/bin/env bash
# Instructions per stereo sample frame spent inside processBlock, counted by callgrind (noise-free,
# unlike timings). Usage: bench/measure-instructions.sh [frames] [block size]
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-96000}"
block="${2:-512}"
bench="build/bench/ProcessBlockBenchmark"
[ -x "$bench" ] || scripts/build.sh ProcessBlockBenchmark >/dev/null

work="$(mktemp -d /tmp/tambrix-callgrind-XXXXXX)"
trap 'rm -rf "$work"' EXIT

for setting in defaults engaged automated silence; do
    HOME="$work" valgrind --tool=callgrind --callgrind-out-file="$work/out.$setting" \
        --toggle-collect='TambrixAudioProcessor::processBlock*' \
        "$bench" --fixed-frames="$frames" --setting="$setting" --block="$block" >/dev/null 2>&1
    instructions="$(callgrind_annotate "$work/out.$setting" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')"
    # The workload also processes 50 settling blocks before the measured frames.
    total_frames=$(( frames / block * block + 50 * block ))
    awk -v s="$setting" -v i="$instructions" -v f="$total_frames" -v b="$block" \
        'BEGIN { printf "%-10s block %5d: %8.1f instructions per frame\n", s, b, i / f }'
done
