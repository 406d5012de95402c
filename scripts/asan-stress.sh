#!/usr/bin/env bash
# Builds the plug-in tests with AddressSanitizer in a build folder of their own and runs the host
# stress: parameters set from several threads while the processor renders, with state saves and
# restores in between. Fails on any sanitizer report or failed test.
#   asan-stress.sh [extra gtest arguments] (VANTOR_ASAN_BUILD_DIR: the build folder, default build-asan;
#   VANTOR_STRESS_ROUNDS: how often the stress runs, default 3)
set -euo pipefail
source "$(dirname "$0")/env.sh"
asan_dir="${VANTOR_ASAN_BUILD_DIR:-$repo_root/build-asan}"
rounds="${VANTOR_STRESS_ROUNDS:-3}"

# Only the project's code is instrumented: the overflows and races this looks for are ours, and
# JUCE's objects are then the plain build's.
cmake -S "$repo_root" -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTOR_BUILD_BENCHMARKS=OFF -DVANTOR_SANITIZE=address
cmake --build "$asan_dir" -j "$jobs" --target vantor_plugin_tests vantor_product_tests

# Leaks are left to other tools: JUCE's singletons live until exit.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export VANTOR_TEST_TMP="$asan_dir/test-tmp"
mkdir -p "$VANTOR_TEST_TMP"

"$asan_dir/tests/product/vantor_product_tests" --gtest_filter='CorvantSound.HostAutomationOf*' "$@"
"$asan_dir/tests/plugin/vantor_plugin_tests" --gtest_filter='CorvantAudioProcessor.HostStress*' --gtest_repeat="$rounds" "$@"
echo "AddressSanitizer stress passed"
