#!/usr/bin/env bash
# Speed of the audio path for the defaults, the engaged setting and full automation at blocks 32,
# 512 and 2048: nanoseconds per stereo frame and times real time (Google Benchmark, the median of
# several rounds), instructions per frame (callgrind, noise-free) and the instructions retired per
# nanosecond (the two combined).
#
# To compare builds, name each benchmark binary; their rounds are interleaved in one run, so that
# the load of a busy machine falls on all of them alike:
#   bench/measure-speed.sh [--rounds N] [--frames N] [label=path/to/ProcessBlockBenchmark ...]
# Without binaries it measures build/bench/ProcessBlockBenchmark as "current".
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=7
frames=96000
binaries=()

while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --frames) frames="$2"; shift 2 ;;
        *=*) binaries+=("$1"); shift ;;
        *) echo "usage: $0 [--rounds N] [--frames N] [label=binary ...]" >&2; exit 1 ;;
    esac
done

if [ ${#binaries[@]} -eq 0 ]; then
    [ -x build/bench/ProcessBlockBenchmark ] || scripts/build.sh ProcessBlockBenchmark >/dev/null
    binaries=("current=build/bench/ProcessBlockBenchmark")
fi

work="$(mktemp -d /tmp/tambrix-speed-XXXXXX)"
trap 'rm -rf "$work"' EXIT

settings=(defaults engaged automated)
blocks=(32 512 2048)

# Instruction counts: one callgrind run per binary, setting and block size, four at a time.
jobs=()
for entry in "${binaries[@]}"; do
    label="${entry%%=*}"
    for setting in "${settings[@]}"; do
        for block in "${blocks[@]}"; do
            jobs+=("$label ${entry#*=} $setting $block")
        done
    done
done

count_one() {
    local label="$1" bench="$2" setting="$3" block="$4" work="$5" frames="$6"
    local out="$work/callgrind.$label.$setting.$block"
    mkdir -p "$out.home"
    HOME="$out.home" valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect='TambrixAudioProcessor::processBlock*' \
        "$bench" --fixed-frames="$frames" --setting="$setting" --block="$block" >/dev/null 2>&1
    local instructions
    instructions="$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')"
    # The workload also processes 50 settling blocks before the measured frames.
    local total=$(( frames / block * block + 50 * block ))
    awk -v s="$setting" -v b="$block" -v i="$instructions" -v f="$total" 'BEGIN { printf "%s %d %.2f\n", s, b, i / f }' \
        > "$out.count"
}
export -f count_one

printf '%s\n' "${jobs[@]}" | xargs -P 4 -L 1 bash -c 'count_one "$0" "$1" "$2" "$3" "'"$work"'" "'"$frames"'"'

for entry in "${binaries[@]}"; do
    label="${entry%%=*}"
    cat "$work"/callgrind."$label".*.count > "$work/$label.instructions"
done

# Timing: the builds take turns in every round.
for ((round = 1; round <= rounds; ++round)); do
    for entry in "${binaries[@]}"; do
        label="${entry%%=*}"
        "${entry#*=}" --instructions="$work/$label.instructions" \
            --benchmark_filter='^ProcessBlock/(Defaults|EverythingEngaged|AllAutomated)/' \
            --benchmark_min_time=0.2 --benchmark_format=json > "$work/$label.round$round.json" 2>/dev/null
    done
done

python3 - "$work" "$rounds" "${binaries[@]}" <<'EOF'
import json, statistics, sys

work, rounds, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
labels = [e.split("=", 1)[0] for e in entries]
results = {}

for label in labels:
    for r in range(1, rounds + 1):
        with open(f"{work}/{label}.round{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                results.setdefault((label, b["name"]), []).append(b)

names = []
for label in labels:
    for (l, name) in results:
        if l == label and name not in names:
            names.append(name)

print(f"median of {rounds} interleaved rounds; ns per stereo frame at 48 kHz, instructions from callgrind")
print(f"{'benchmark':<38}{'build':<10}{'ns/frame':>10}{'x realtime':>12}{'instr/frame':>13}{'instr/ns':>10}{'time vs first':>15}")
for name in names:
    first = None
    for label in labels:
        runs = results.get((label, name))
        if not runs:
            continue
        ns = statistics.median(b["ns/frame"] for b in runs) * 1e9
        realtime = 1e9 / ns / 48000.0
        ipf = runs[0].get("instr/frame", float("nan"))
        first = first or ns
        print(f"{name:<38}{label:<10}{ns:>10.2f}{realtime:>12.0f}{ipf:>13.1f}{ipf / ns:>10.2f}{ns / first:>15.3f}")
EOF
