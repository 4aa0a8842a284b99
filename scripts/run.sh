#!/usr/bin/env bash
# Builds the plug-in in Release, installs TAMBRIX.vst3 into ~/.vst3 and renders the built-in demo
# through the installed bundle with the offline host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh TAMBRIX_VST3 tambrix-host

bundle_source="build/TAMBRIX_artefacts/Release/VST3/TAMBRIX.vst3"
bundle="$HOME/.vst3/TAMBRIX.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$bundle.installing"
cp -R "$bundle_source" "$bundle.installing"
rm -rf "$bundle"
mv "$bundle.installing" "$bundle"
echo "Installed $bundle"

out_dir="build/renders"
mkdir -p "$out_dir"
host="build/tools/host/tambrix-host_artefacts/Release/tambrix-host"
"$host" render "$bundle" --out "$out_dir/demo-default.wav"
echo "Rendered the demo to $(realpath "$out_dir/demo-default.wav")"
