#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer: builds the sanitizer folder (build-asan), runs every
# headless test suite in it, then fuzzes every target in fuzz/ for a bounded time each, starting
# from its committed seed corpus. Any sanitizer report, leak, crash, hang or broken invariant fails
# the check. TAMBRIX_FUZZ_SECONDS sets the time per fuzz target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."

fuzz_seconds="${TAMBRIX_FUZZ_SECONDS:-60}"
# A fixed seed and run count make a CI result repeatable: the same tree fuzzes the same inputs.
# Longer exploratory runs: TAMBRIX_FUZZ_RUNS=-1 (bounded by time only); a finding goes into the
# seed corpus once it is fixed, so every later run replays it.
fuzz_runs="${TAMBRIX_FUZZ_RUNS:-20000}"

# Nothing here may touch the real HOME.
scratch="$(mktemp -d /tmp/tambrix-sanitizers-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME

# Leak checking stays on: JUCE's singletons are torn down by the test mains and fuzz exit
# handlers, so a report means a real leak.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The X and font libraries keep caches for the life of the process; only our code's leaks count.
export LSAN_OPTIONS="suppressions=$PWD/scripts/checks/lsan-system-libraries.supp:print_suppressions=0"

# Every suite of tests/<area> with sources, except the bundle tests (the sanitizer folder does not
# build the plug-in module). The editor and control suites need a display: they run under Xvfb,
# where closing the window with timers, fades and dialogs in flight is what ASan watches.
suites=()
for dir in tests/*/; do
    area="$(basename "$dir")"
    case "$area" in support|data|plugin) continue ;; esac
    compgen -G "${dir}*.cpp" >/dev/null || continue
    suites+=("tambrix_${area}_tests")
done

fuzzers=()
for source in fuzz/*.cpp; do
    [ -e "$source" ] || continue
    fuzzers+=("$(basename "$source" .cpp)")
done

failed=0

# One target at a time, so that a suite that does not build under the sanitizers is reported
# (and fails the check) without stopping the others from running.
built_suites=()
built_fuzzers=()

for target in "${suites[@]}" "${fuzzers[@]}"; do
    echo "sanitizers: building $target"
    if scripts/build-sanitized.sh address "$target" >"$scratch/build-$target.log" 2>&1; then
        case "$target" in fuzz_*) built_fuzzers+=("$target") ;; *) built_suites+=("$target") ;; esac
    else
        echo "sanitizers: $target does not build under ASan/UBSan:" >&2
        grep -E "error" "$scratch/build-$target.log" | head -n 20 >&2 || tail -n 20 "$scratch/build-$target.log" >&2
        failed=1
    fi
done

for suite in "${built_suites[@]}"; do
    echo "== $suite (ASan/UBSan)"
    start=$SECONDS
    runner=()
    case "$suite" in tambrix_ui_tests|tambrix_editor_tests) runner=(xvfb-run -a -s "-screen 0 2048x1536x24") ;; esac
    if ! "${runner[@]}" "build-asan/tests/$suite" --gtest_brief=1; then
        echo "sanitizers: $suite FAILED" >&2
        failed=1
    fi
    echo "   $suite took $((SECONDS - start)) s"
done

findings="build-asan/fuzz-findings"
mkdir -p "$findings"

for fuzzer in "${built_fuzzers[@]}"; do
    echo "== $fuzzer (${fuzz_seconds} s)"
    work="$scratch/fuzz/$fuzzer"
    mkdir -p "$work/corpus"
    seeds=()
    [ -d "fuzz/corpus/$fuzzer" ] && seeds+=("fuzz/corpus/$fuzzer")

    # New inputs go to the scratch corpus; the committed seeds are only read.
    if ! "build-asan/fuzz/$fuzzer" -seed=1 -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2560 \
            -print_final_stats=1 -artifact_prefix="$findings/$fuzzer-" \
            "$work/corpus" "${seeds[@]}" 2>"$work/log"; then
        echo "sanitizers: $fuzzer found a problem; reproducer in $findings:" >&2
        grep -E "ERROR|invariant|SUMMARY|Test unit written" "$work/log" >&2 || tail -n 40 "$work/log" >&2
        failed=1
    fi

    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" | sed 's/^/   /' || true
    echo "   corpus: $(find "$work/corpus" -type f | wc -l) new inputs, $(find "fuzz/corpus/$fuzzer" -type f 2>/dev/null | wc -l) seeds"
done

exit "$failed"
