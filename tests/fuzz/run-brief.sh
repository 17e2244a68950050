#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (libFuzzer, AddressSanitizer, UB sanitizer)
# in build/fuzz and runs each for a few seconds on its seed corpus. Skips with a
# message when clang or its fuzzer runtime is missing.
#
#   tests/fuzz/run-brief.sh [SECONDS_PER_HARNESS]     (default 5)
#
# New inputs go to build/fuzz/corpus/<harness>/, never into the repository; a
# crash is saved under build/fuzz/artifacts/<harness>/ and fails the script:
# copy it into tests/fuzz/regressions/<harness>/ once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-5}
build=$(realpath -m "${FEHREST_FUZZ_BUILD:-$root/build/fuzz}")

built=0
"$root/tests/fuzz/build-fuzzers.sh" "$build" || built=$?
if ((built == 77)); then exit 0; fi  # the build script said why it skipped
if ((built != 0)); then exit 1; fi

status=0
while read -r h; do
    [[ -n $h ]] || continue
    bin="$build/bin/fuzz_$h"
    mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
    log="$build/artifacts/$h/brief.log"
    if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$build/artifacts/$h/" \
            "$build/corpus/$h" "$root/tests/fuzz/corpus/$h" >"$log" 2>&1; then
        echo "fuzz $h: $(grep -Eo '^Done [0-9]+ runs' "$log" || echo 'done')"
    else
        echo "fuzz $h: FAILED, see $log"
        # Taken whole first: a reader that stops early would fail the pipe.
        found=$(grep -E 'ERROR|SUMMARY|invariant|Test unit written' "$log" || true)
        [[ -z $found ]] || sed -n 1,8p <<<"$found"
        status=1
    fi
done <"$build/fuzz-harnesses.txt"
exit $status
