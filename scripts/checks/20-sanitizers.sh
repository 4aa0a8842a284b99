#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer: builds the sanitizer folder (build-asan), runs every
# test suite in it (the editor suites under Xvfb), loads the sanitized TAMBRIX.vst3 into the
# sanitized test host and tambrix-host and runs the hosted tests against it, then fuzzes every
# target in fuzz/ for a bounded time each, starting from its committed seed corpus. Any sanitizer
# report, leak, crash, hang or broken invariant fails the check. TAMBRIX_FUZZ_SECONDS sets the
# time per fuzz target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."

fuzz_seconds="${TAMBRIX_FUZZ_SECONDS:-60}"
# A fixed seed and run count make a CI result repeatable: the same tree fuzzes the same inputs.
# Longer exploratory runs: TAMBRIX_FUZZ_RUNS=-1 (bounded by time only); a finding goes into the
# seed corpus once it is fixed, so every later run replays it.
fuzz_runs="${TAMBRIX_FUZZ_RUNS:-20000}"

# The builds keep using this machine's compiler cache after HOME moves (the tests' environment
# does not name it). Nothing else here may touch the real HOME.
scripts/setup.sh
mapfile -t compiler_cache < <(source scripts/compiler-cache.sh && env | grep '^CCACHE_')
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

# Every suite of tests/<area> with sources, except the bundle tests, which run hosted below. The
# editor and control suites need a display: they run under Xvfb, where closing the window with
# timers, fades and dialogs in flight is what ASan watches.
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

# Passes when every log names as many passed tests as were meant to run: a test that skipped, or
# a filter that matched nothing, fails the check instead of passing quietly.
all_tests_passed() {
    local expected="$1"; shift
    local passed=0 count
    for log in "$@"; do
        count="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")"
        passed=$((passed + ${count:-0}))
    done
    [ "$expected" -gt 0 ] && [ "$passed" -eq "$expected" ]
}

# The hosted tests, with every sanitizer report written to a file of its own: a report from any
# process (a death-test child, a tambrix-host call whose failure a tool test expects) fails the
# check even when that process's exit status does not.
run_hosted_tests() {
    local binary=build-asan/tests/plugin/tambrix_plugin_tests
    local work="$scratch/hosted"
    local reports="$work/reports"
    local result=0
    mkdir -p "$reports"
    # Tool tests make some calls as an ordinary user, who must reach the reports and suppressions.
    chmod 711 "$scratch" "$work"
    chmod 1777 "$reports"
    cp scripts/checks/lsan-system-libraries.supp "$work/lsan.supp"
    chmod 644 "$work/lsan.supp"

    (
        export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan"
        export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan"
        export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
        # The module's debug information lies beside it, filed by build id.
        export LLVM_SYMBOLIZER_OPTS="--debug-file-directory=$PWD/build-asan/module-debug"

        # Every module load scans the whole sanitized bundle, seconds each: the headless tests run
        # in shards on all but one core, the editor tests beside them on a display of their own.
        local shards=$(( $(nproc) > 2 ? $(nproc) - 1 : 1 ))
        # Not the two hundred editor openings: they take two minutes here, and their bound on
        # resident memory cannot hold while the sanitizer keeps freed memory back to catch late use;
        # nor, for the same reason, the comparison of a short and a long render's peak memory.
        local headless="-HostedEditor*:HostedToolMemory.*" editor="HostedEditor*:-*.OpensAndClosesTwoHundredTimes*"
        local pids=() logs=() gtest_start=$SECONDS
        for ((shard = 0; shard < shards; ++shard)); do
            GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
                "$binary" --gtest_filter="$headless" --gtest_brief=1 >"$work/shard-$shard.log" 2>&1 &
            pids+=($!); logs+=("$work/shard-$shard.log")
        done
        xvfb-run -a -s "-screen 0 1280x1024x24" "$binary" --gtest_filter="$editor" --gtest_brief=1 >"$work/editor.log" 2>&1 &
        pids+=($!)

        local ok=0
        for pid in "${pids[@]}"; do wait "$pid" || ok=1; done

        local expected_headless expected_editor
        expected_headless="$("$binary" --gtest_list_tests --gtest_filter="$headless" | grep -c '^  ')"
        expected_editor="$("$binary" --gtest_list_tests --gtest_filter="$editor" | grep -c '^  ')"

        if ! all_tests_passed "$expected_headless" "${logs[@]}"; then
            echo "sanitizers: the hosted tests did not all pass ($expected_headless meant to run):" >&2
            cat "${logs[@]}" >&2
            ok=1
        fi
        if ! all_tests_passed "$expected_editor" "$work/editor.log"; then
            echo "sanitizers: the hosted editor tests did not all pass ($expected_editor meant to run):" >&2
            cat "$work/editor.log" >&2
            ok=1
        fi
        echo "   tambrix_plugin_tests: $expected_headless headless in $shards shards, $expected_editor on a display, $((SECONDS - gtest_start)) s"
        local tools_start=$SECONDS

        # tambrix-host from the command line, and the bundle against the processor in-process.
        if ! ctest --test-dir build-asan -R '^tambrix_plugin_(tool|bundle)_' --no-tests=error -j"$(nproc)" --output-on-failure \
                >"$work/tools.log" 2>&1; then
            echo "sanitizers: the tool tests failed:" >&2
            grep -E "Failed|\*\*\*|tests passed" "$work/tools.log" >&2 || tail -n 40 "$work/tools.log" >&2
            ok=1
        fi
        grep -E "tests passed" "$work/tools.log" | sed "s/^/   tool tests: /; s/\$/, $((SECONDS - tools_start)) s/"
        exit "$ok"
    ) || result=1

    if compgen -G "$reports/*" >/dev/null; then
        echo "sanitizers: the hosted run reported:" >&2
        cat "$reports"/* >&2
        result=1
    fi
    return "$result"
}

# One target at a time, so that a suite that does not build under the sanitizers is reported
# (and fails the check) without stopping the others from running.
built_suites=()
built_fuzzers=()

for target in "${suites[@]}" "${fuzzers[@]}"; do
    echo "sanitizers: building $target"
    if env "${compiler_cache[@]}" scripts/build-sanitized.sh address "$target" >"$scratch/build-$target.log" 2>&1; then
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

#==============================================================================
# The bundle as a host sees it: the sanitized module loaded through JUCE's VST3 hosting into the
# sanitized test host (the GoogleTest suite, its editor tests on a display of their own) and into
# tambrix-host (the tool tests). Each process holds one sanitizer runtime, the host's.
hosted_start=$SECONDS
echo "sanitizers: building the bundle and its hosts"

if env "${compiler_cache[@]}" scripts/build-sanitized.sh address tambrix_plugin_tests >"$scratch/build-hosted.log" 2>&1; then
    echo "   built in $((SECONDS - hosted_start)) s"
    run_hosted_tests || failed=1
    echo "   hosted tests took $((SECONDS - hosted_start)) s with the build"
else
    echo "sanitizers: the bundle or its hosted tests do not build under ASan/UBSan:" >&2
    grep -E "error" "$scratch/build-hosted.log" | head -n 20 >&2 || tail -n 20 "$scratch/build-hosted.log" >&2
    failed=1
fi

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
