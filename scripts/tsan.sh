#!/usr/bin/env bash
# Builds the plug-in and product tests with ThreadSanitizer in a folder of their own (build-tsan,
# VANTOR_TSAN_DIR moves it) and runs them. Extra arguments go to every test binary, e.g.
#   scripts/tsan.sh --gtest_filter='*Thread*'
# Exits non-zero when a test fails or ThreadSanitizer reports a race.
set -euo pipefail
source "$(dirname "$0")/env.sh"
tsan_dir="${VANTOR_TSAN_DIR:-$repo_root/build-tsan}"
flags="-fsanitize=thread -O1 -g -fno-omit-frame-pointer"

# The flags go to every target, the JUCE library included: an uninstrumented JUCE would hide the
# races that run through its containers and locks.
cmake -S "$repo_root" -B "$tsan_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DVANTOR_BUILD_BENCHMARKS=OFF
cmake --build "$tsan_dir" -j "$jobs" --target vantor_plugin_tests vantor_product_tests

export TSAN_OPTIONS="suppressions=$repo_root/scripts/tsan.supp halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
export VANTOR_TEST_TMP="$tsan_dir/test-tmp"
mkdir -p "$VANTOR_TEST_TMP"

# As CTest runs them: without a display (the tests that need one skip).
status=0
for binary in tests/plugin/vantor_plugin_tests tests/product/vantor_product_tests; do
    echo "== $binary"
    env -u DISPLAY "$tsan_dir/$binary" "$@" || status=1
done
exit $status
