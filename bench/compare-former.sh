#!/usr/bin/env bash
# Runs the benchmarks of a former commit and of this tree side by side, interleaved, and prints
# each case's fastest CPU time in both and their ratio (new / former).
#
#   bench/compare-former.sh REV [FILTER] [ROUNDS]
#
# REV is built in its own folder ($VANTOR_BUILD_DIR-former-<short rev>, kept for the next run);
# FILTER is a benchmark regex (default: all cases both have); ROUNDS alternations (default 5).
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"

rev="$(git -C "$repo_root" rev-parse --short "${1:?usage: bench/compare-former.sh REV [FILTER] [ROUNDS]}")"
filter="${2:-.}"
rounds="${3:-5}"
former_src="$build_dir-former-$rev/src"
former_build="$build_dir-former-$rev/build"

if [[ ! -d "$former_src" ]]; then
    mkdir -p "$former_src"
    git -C "$repo_root" archive "$rev" | tar -x -C "$former_src"
fi

cmake -S "$former_src" -B "$former_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_BUILD_TESTS=OFF > /dev/null
CCACHE_BASEDIR="$former_src" cmake --build "$former_build" -j "$jobs" -t vantor_bench > /dev/null
cmake --build "$build_dir" -j "$jobs" -t vantor_bench > /dev/null

results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

for ((round = 0; round < rounds; ++round)); do
    "$former_build/bench/vantor_bench" --benchmark_filter="$filter" --benchmark_format=json > "$results/former-$round.json" 2> /dev/null
    "$build_dir/bench/vantor_bench" --benchmark_filter="$filter" --benchmark_format=json > "$results/new-$round.json" 2> /dev/null
done

# The fastest CPU time of each case on each side; a case only one side has is listed alone.
python3 - "$results" <<'PY'
import glob, json, os, sys

best = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    side = os.path.basename(path).split("-")[0]
    for run in json.load(open(path)).get("benchmarks", []):
        if run.get("run_type", "iteration") == "iteration":
            key = (side, run["name"])
            best[key] = min(best.get(key, float("inf")), run["cpu_time"])

print(f"{'case':60} {'former':>14} {'new':>14} {'ratio':>7}")
for name in sorted({name for _, name in best}):
    former, new = best.get(("former", name)), best.get(("new", name))
    ratio = f"{new / former:7.2f}" if former and new else "      -"
    show = lambda t: f"{t:14.0f}" if t else f"{'-':>14}"
    print(f"{name:60} {show(former)} {show(new)} {ratio}")
PY
