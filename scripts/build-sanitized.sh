#!/usr/bin/env bash
# Builds targets in a sanitizer build folder with clang. Usage: build-sanitized.sh address|thread [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind="$1"; shift
scripts/setup.sh
source scripts/compiler-cache.sh

# The AddressSanitizer folder builds the offline host too: its host kit loads the sanitized
# bundle into the hosted tests.
case "$kind" in
    address) dir=build-asan; option=-DTAMBRIX_SANITIZE=ON; tools=ON ;;
    thread)  dir=build-tsan; option=-DTAMBRIX_THREAD_SANITIZE=ON; tools=OFF ;;
    *) echo "build-sanitized.sh: unknown kind '$kind' (address or thread)" >&2; exit 2 ;;
esac

exec 9>".build-$kind.lock"
flock 9
CC=clang-14 CXX=clang++-14 scripts/configure.sh "$dir" "$option" -DTAMBRIX_BUILD_BENCHMARKS=OFF -DTAMBRIX_BUILD_TOOLS="$tools"
# A folder configured before the tools were part of it takes them now.
grep -qx "TAMBRIX_BUILD_TOOLS:BOOL=$tools" "$dir/CMakeCache.txt" || cmake "$dir" -DTAMBRIX_BUILD_TOOLS="$tools" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
