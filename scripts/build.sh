#!/usr/bin/env bash
# Sets up, then builds everything (libraries, tests, benchmarks and, once it exists, the plug-in).
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$repo_root/scripts/setup.sh"
configure_and_build
echo "Built into $build_dir"
