#!/usr/bin/env bash
# Builds targets in a sanitizer build folder with clang. Usage: build-sanitized.sh address|thread [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache entries name paths relative to the checkout, so a fresh clone of the same tree
# on this machine reuses them.
export CCACHE_BASEDIR="$PWD"
kind="$1"; shift
scripts/setup.sh

case "$kind" in
    address) dir=build-asan; option=-DTAMBRIX_SANITIZE=ON ;;
    thread)  dir=build-tsan; option=-DTAMBRIX_THREAD_SANITIZE=ON ;;
    *) echo "build-sanitized.sh: unknown kind '$kind' (address or thread)" >&2; exit 2 ;;
esac

exec 9>".build-$kind.lock"
flock 9
CC=clang-14 CXX=clang++-14 scripts/configure.sh "$dir" "$option" -DTAMBRIX_BUILD_BENCHMARKS=OFF -DTAMBRIX_BUILD_TOOLS=OFF
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
