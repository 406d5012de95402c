#!/usr/bin/env bash
# The demo: sets up, builds the plug-in modules and the console host, installs the modules into
# ~/.vst3 and ~/.vst and the factory library into the public libraries, writes a demo MIDI phrase
# and renders it with the installed VST3 module through the instrument a new instance starts with
# (the factory "Default") and two factory instruments, into WAV files.
#
#   scripts/demo.sh              everything
#   scripts/demo.sh --no-build   install and render from an existing build
#
# The phrase and the WAV files go to $VANTOR_DEMO_DIR (default ~/vantor2-demo).
set -euo pipefail
source "$(dirname "$0")/env.sh"

build=1
case "${1:-}" in
    --no-build) build=0 ;;
    "") ;;
    *) echo "usage: scripts/demo.sh [--no-build]" >&2; exit 2 ;;
esac

if (( build )); then
    bash "$repo_root/scripts/setup.sh"
    cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VANTOR_BUILD_TYPE:-RelWithDebInfo}"
    cmake --build "$build_dir" -j "$jobs" -t Vantor2_VST3 Vantor2_VST vantor_host
fi

artefacts="$build_dir/plugin/Vantor2_artefacts/${VANTOR_BUILD_TYPE:-RelWithDebInfo}"
host="$build_dir/tools/host/vantor_host"

for built in "$artefacts/VST3/Vantor 2.vst3" "$artefacts/VST/Vantor 2.so" "$host"; do
    [[ -e "$built" ]] || { echo "demo: $built is missing; run scripts/demo.sh without --no-build" >&2; exit 1; }
done

# The modules, where hosts look for them.
vst3="$HOME/.vst3/Vantor 2.vst3"
vst2="$HOME/.vst/Vantor 2.so"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf -- "$vst3"
cp -R -- "$artefacts/VST3/Vantor 2.vst3" "$vst3"
cp -- "$artefacts/VST/Vantor 2.so" "$vst2"

bash "$repo_root/scripts/install-factory.sh"
instruments="$(public_libraries)/Instruments"

out="${VANTOR_DEMO_DIR:-$HOME/vantor2-demo}"
mkdir -p "$out"
"$host" phrase "$out/phrase.mid" > /dev/null

# render NAME [host options]: the phrase through the installed VST3 module into NAME.wav.
render() {
    local name="$1"
    shift
    local result
    result="$("$host" render "$vst3" --midi "$out/phrase.mid" --out "$out/$name.wav" --tail 3 "$@")"
    if ! grep -q '^finite: yes' <<< "$result"; then
        echo "demo: $name did not render: $result" >&2
        exit 1
    fi
    echo "  $out/$name.wav (peak $(sed -n 's/^peak: //p' <<< "$result"))"
}

echo
echo "VST3 module: $vst3"
echo "VST2 module: $vst2"
echo "Factory library: $(public_libraries)"
echo "Demo phrase: $out/phrase.mid"
echo "Renders (48 kHz, 32-bit float WAV):"
render "Default"
render "Super Wave Pad" --instrument "$instruments/Super Wave Pad.vantor2inst"
render "Sample Pluck" --instrument "$instruments/Sample Pluck.vantor2inst"
