#!/usr/bin/env bash
# Installs what the build needs (Debian packages, the pinned font packages) and configures the
# build folder. Idempotent: it does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
    build-essential cmake pkg-config git ccache
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxtst-dev libgl1-mesa-dev
    libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth valgrind
)
# Node.js and npm come with this kind of machine; take Debian's only where they are absent.
command -v npm >/dev/null || APT_PACKAGES+=(nodejs npm)

missing=()
for package in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}" >&2
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ! -f deps/node_modules/.package-lock.json ] || [ deps/package-lock.json -nt deps/node_modules/.package-lock.json ]; then
    echo "setup: installing the pinned font packages" >&2
    (cd deps && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
