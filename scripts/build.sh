#!/usr/bin/env bash
# Builds targets in the shared Release build folder. Several people may build at once, so the
# build takes a lock. Usage: build.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/compiler-cache.sh
exec 9>".build.lock"
flock 9
scripts/configure.sh build
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
