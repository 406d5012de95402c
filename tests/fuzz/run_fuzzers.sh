#!/usr/bin/env bash
# Builds the reader and sample player fuzzers with clang (libFuzzer + AddressSanitizer) in a build folder of their
# own and runs each for a bounded time, all at once, on seeds made by the fixture builders.
# Fails when any fuzzer finds a crash, a hang (10 s per input) or runaway memory.
#   run_fuzzers.sh [build folder] (VANTOR_FUZZ_SECONDS: seconds per fuzzer, default 20;
#   VANTOR_FUZZ_SEED: the mutation seed, default 1 so that a run repeats; 0 picks a new one)
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$repo/build/fuzz}"
seconds="${VANTOR_FUZZ_SECONDS:-20}"
seed="${VANTOR_FUZZ_SEED:-1}"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=true

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$repo/tests/fuzz/harness" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" > "$out.configure.log" 2>&1 \
    || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$(nproc)" > "$out.build.log" 2>&1 || { tail -50 "$out.build.log"; exit 1; }

rm -rf "$out/seeds" "$out/corpus" "$out/artifacts"
mkdir -p "$out/artifacts"
ASAN_OPTIONS=detect_leaks=0 "$out/MakeFuzzSeeds" "$out/seeds"

declare -A seedsOf=([FuzzExsReader]=exs [FuzzSoundFontReader]=sf2 [FuzzWaldorfReader]=waldorf [FuzzAudioFileReader]=audio
                   [FuzzSamplePlayers]=players [FuzzArpeggiatorPattern]=patterns)
pids=()
for target in "${!seedsOf[@]}"; do
    corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    cp "$out/seeds/${seedsOf[$target]}"/* "$corpus/"
    # Inputs that once crashed a reader run first, every time.
    [ -d "$repo/tests/fuzz/regressions/$target" ] && cp "$repo/tests/fuzz/regressions/$target"/* "$corpus/"
    "$out/$target" "$corpus" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -artifact_prefix="$out/artifacts/$target-" -print_final_stats=1 > "$out/$target.log" 2>&1 &
    pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
    pid="${entry%%:*}"
    target="${entry#*:}"
    if wait "$pid"; then
        echo "$target: clean, $(grep -m1 'stat::number_of_executed_units' "$out/$target.log" | awk '{print $2}') runs"
    else
        echo "$target: FAILED"
        tail -40 "$out/$target.log"
        failed=1
    fi
done
exit $failed
