#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source libexpat1-dev
    libcurl4-gnutls-dev    # https for the download manager's web client
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev
    planetblupi-music-midi # real MIDI files for the arpeggiator pattern tests
    fluid-soundfont-gm timgm6mb-soundfont csound-soundfont # real SoundFonts for the reader tests
    fst-dev                # VST2-compatible headers for the VST2 module and the test host
    xvfb xauth             # a virtual display for the editor, menu and alert-window tests
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
