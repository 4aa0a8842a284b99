#!/usr/bin/env bash
# Builds everything and runs every test suite through ctest, then the bounded slow checks
# (sanitizers, fuzzing, memcheck) in scripts/checks, in name order. Every check runs even when an
# earlier one fails, so one run shows all that is wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
(cd build && ctest --no-tests=error --output-on-failure -j"$(nproc)")

passed=0
failed=0
for check in scripts/checks/*.sh; do
    [ -e "$check" ] || continue
    name="$(basename "$check" .sh)"
    echo "== $name"
    start=$SECONDS
    if "$check"; then
        passed=$((passed + 1))
        echo "== $name passed ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1))
        echo "== $name FAILED ($((SECONDS - start)) s)"
    fi
done

echo "checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
