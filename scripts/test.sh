#!/usr/bin/env bash
# Builds everything and runs every test suite through ctest, then the bounded slow checks
# (sanitizers, fuzzing) in scripts/checks, in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")

for check in scripts/checks/*.sh; do
    [ -e "$check" ] || continue
    echo "== $(basename "$check" .sh)"
    "$check"
done
