# Sourced by the build scripts: the build folder and compiler cache settings.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VANTOR_BUILD_DIR:-$repo_root/build}"
jobs="${VANTOR_JOBS:-$(nproc)}"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$repo_root"
export CCACHE_NOHASHDIR=true

configure_and_build() {
    cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VANTOR_BUILD_TYPE:-RelWithDebInfo}"
    cmake --build "$build_dir" -j "$jobs"
}

# The folder that holds the public libraries (Instruments, Sounds, Samples), as the plug-in finds
# it: $VANTOR_ROOT/share, else $XDG_DATA_HOME, else ~/.local/share; then Brackvane/Vantor.
public_libraries() {
    local data
    if [[ -n "${VANTOR_ROOT:-}" ]]; then
        data="$VANTOR_ROOT/share"
    elif [[ -n "${XDG_DATA_HOME:-}" ]]; then
        data="$XDG_DATA_HOME"
    else
        data="$HOME/.local/share"
    fi
    echo "$data/Brackvane/Vantor"
}
