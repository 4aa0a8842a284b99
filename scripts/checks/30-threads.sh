#!/usr/bin/env bash
# ThreadSanitizer: builds the concurrency suite in build-tsan and runs it for a few seconds of
# audio, automation and state work on three threads. A reported data race fails the check.
# TAMBRIX_THREAD_TEST_SECONDS sets the run time (default 4).
set -euo pipefail
cd "$(dirname "$0")/../.."

# The build keeps using this machine's compiler cache after HOME moves; the test's environment
# does not name it.
scripts/setup.sh
mapfile -t compiler_cache < <(source scripts/compiler-cache.sh && env | grep '^CCACHE_')
scratch="$(mktemp -d /tmp/tambrix-threads-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"
unset XDG_CONFIG_HOME XDG_DATA_HOME

env "${compiler_cache[@]}" scripts/build-sanitized.sh thread tambrix_threads_tests

export TAMBRIX_THREAD_TEST_SECONDS="${TAMBRIX_THREAD_TEST_SECONDS:-4}"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"

echo "== tambrix_threads_tests (ThreadSanitizer, ${TAMBRIX_THREAD_TEST_SECONDS} s)"
build-tsan/tests/tambrix_threads_tests --gtest_brief=1
