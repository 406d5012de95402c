#!/usr/bin/env bash
# Runs the benchmarks of a former commit and of this tree side by side, interleaved, and prints
# each case's fastest CPU time in both and their ratio (new / former).
#
#   bench/compare-former.sh REV [FILTER] [ROUNDS] [--with bench/FILE.cpp ...]
#
# REV is built in its own folder ($VANTOR_BUILD_DIR-former-<short rev>, kept for the next run);
# FILTER is a benchmark regex (default: all cases both have); ROUNDS alternations (default 5).
# Each --with copies a file of this tree (a path from the repository's root, e.g. a benchmark REV
# does not have yet) into REV's tree before building; the files of the last run's --with are taken
# out again (or restored to REV's own) first.
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"

usage="usage: bench/compare-former.sh REV [FILTER] [ROUNDS] [--with FILE]..."
positional=()
with=()

while (($#)); do
    case "$1" in
        --with) with+=("${2:?$usage}"); shift 2 ;;
        --with=*) with+=("${1#--with=}"); shift ;;
        *) positional+=("$1"); shift ;;
    esac
done

rev="$(git -C "$repo_root" rev-parse --short "${positional[0]:?$usage}")"
filter="${positional[1]:-.}"
rounds="${positional[2]:-5}"
former_src="$build_dir-former-$rev/src"
former_build="$build_dir-former-$rev/build"
with_list="$build_dir-former-$rev/with.txt"

if [[ ! -d "$former_src" ]]; then
    mkdir -p "$former_src"
    git -C "$repo_root" archive "$rev" | tar -x -C "$former_src"
fi

if [[ -f "$with_list" ]]; then
    while IFS= read -r path; do
        rm -f "$former_src/$path"
        if git -C "$repo_root" cat-file -e "$rev:$path" 2> /dev/null; then
            git -C "$repo_root" show "$rev:$path" > "$former_src/$path"
        fi
    done < "$with_list"
    rm -f "$with_list"
fi

for path in "${with[@]}"; do
    [[ -f "$repo_root/$path" ]] || { echo "no such file: $path" >&2; exit 1; }
    mkdir -p "$(dirname "$former_src/$path")"
    cp "$repo_root/$path" "$former_src/$path"
    echo "$path" >> "$with_list"
done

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
