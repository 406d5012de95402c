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
