#!/usr/bin/env bash
# Runs the built TAMBRIX.vst3's editor, loaded through JUCE's VST3 hosting, under Valgrind's
# memcheck on a display of its own: a snapshot with the demo playing, and the hosted editor tests
# whose failures would not crash on their own (an editor closed with updates still pending, made
# off the message thread, closed in the middle of a drag). Any invalid or uninitialised memory use
# in the editor, its timers or the wrapper fails the check. Bounded: about three minutes (at most
# eleven on a machine so loaded that the time limits end it).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh TAMBRIX_VST3 tambrix-host tambrix_plugin_tests >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

host="build/tools/host/tambrix-host_artefacts/Release/tambrix-host"
bundle="build/TAMBRIX_artefacts/Release/VST3/TAMBRIX.vst3"
tests="build/tests/plugin/tambrix_plugin_tests"
memcheck=(valgrind --quiet --error-exitcode=9 --leak-check=no)
display=(xvfb-run -a -s "-screen 0 1280x1024x24")

timeout 240 "${display[@]}" "${memcheck[@]}" \
    "$host" snapshot "$bundle" --audio --settle 1000 --set limiterButton=Aggro --out "$work/editor.png"

timeout 420 "${display[@]}" "${memcheck[@]}" "$tests" \
    --gtest_filter='HostedEditorLifetime.*Pending*:HostedEditorLifetime.*AnotherThread*:HostedEditorLifetime.ADrag*'

echo "hosted editor memcheck: clean"
