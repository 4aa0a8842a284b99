#!/usr/bin/env bash
# Builds the plug-in in Release, installs TAMBRIX.vst3 into ~/.vst3 and renders the built-in demo
# through the installed bundle with the offline host: once with the default settings and once
# through each factory preset. Also writes pictures of the plug-in window as a host shows it.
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

# Pictures of the plug-in window as a host shows it, on a display of their own.
snapshot() { xvfb-run -a -s "-screen 0 1280x1024x24" "$host" snapshot "$bundle" "$@" >/dev/null; }
snapshot --out "$out_dir/editor-default.png"
echo "Wrote the editor as a host shows it to $(realpath "$out_dir/editor-default.png")"
snapshot --audio --settle 1500 --out "$out_dir/editor-demo.png"
echo "Wrote the editor with the demo playing to $(realpath "$out_dir/editor-demo.png")"

# The plug-in installs its factory presets when it starts (the render above did that).
# tambrix-host exits with 3 when a preset is not there.
factory_presets=("Default" "Whisper Smasher" "Razidovad Eva" "Glue Factory" "Punchy Pancakes")

for preset in "${factory_presets[@]}"; do
    out="$out_dir/demo-factory-$(echo "$preset" | tr 'A-Z ' 'a-z-').wav"

    if message=$("$host" render "$bundle" --preset "Factory/$preset" --out "$out" 2>&1); then
        echo "Rendered the demo through Factory/$preset to $(realpath "$out")"
    else
        status=$?

        if [ "$status" -eq 3 ]; then
            echo "Skipped Factory/$preset: it is not installed yet"
        else
            echo "$message" >&2
            exit "$status"
        fi
    fi
done
