#!/usr/bin/env bash
# Runs the built TAMBRIX.vst3 through tambrix-host under Valgrind's memcheck: a short render with a
# factory preset and every stage switched on, so invalid or uninitialised memory use anywhere on
# the host's path (the VST3 wrapper, the parameters, presets, the audio chain) fails the check.
# Bounded: the ten-second demo, about half a minute under memcheck.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh TAMBRIX_VST3 tambrix-host >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

host="build/tools/host/tambrix-host_artefacts/Release/tambrix-host"
bundle="build/TAMBRIX_artefacts/Release/VST3/TAMBRIX.vst3"

timeout 600 valgrind --quiet --error-exitcode=9 --leak-check=no \
    "$host" render "$bundle" --out "$work/output.wav" --sr 44100 --block 100 \
        --preset "Factory/Whisper Smasher" --set limiterButton=Aggro --set msDelayForPhase=2.5 \
        --set "channelMode=Dual Mono" --set wetPolarity=On --set globalMix=60

echo "hosted memcheck: clean"
