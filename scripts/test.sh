#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$repo_root/scripts/setup.sh"
configure_and_build
cd "$build_dir"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
