#!/usr/bin/env bash
# The long random-key run: 100,000 seeded keys (or KEYS) on the sample index
# under AddressSanitizer and the UB sanitizer, the invariants checked at every
# key the main loop waits for.
#
#   tests/soak/run-long.sh [KEYS [SEED]]     (defaults 100000 and 7)
#
# Builds soak_tests in the asan preset (FEHREST_SOAK_BUILD to use another
# sanitizer build directory).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
keys=${1:-100000}
seed=${2:-7}
build=${FEHREST_SOAK_BUILD:-}
cd "$root"
if [[ -z $build ]]; then
    cmake --preset asan >/dev/null
    build=build/asan
fi
cmake --build "$build" -j "$(nproc)" --target soak_tests >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FEHREST_SOURCE_DIR=$root FEHREST_SOAK_KEYS=$keys FEHREST_SOAK_SEED=$seed \
    "$build/bin/soak_tests" --gtest_brief=1
