#!/usr/bin/env bash
# Runs every fuzz harness long, all at once, and prints executions and result
# per harness. Each stops after RUNS executions or SECONDS seconds, whichever
# comes first.
#
#   tools/fuzz-long.sh [RUNS [SECONDS]]     (defaults 10000000 and 3600)
#
# Builds into build/fuzz (FEHREST_FUZZ_BUILD to change); new inputs go to
# <build>/corpus/<harness>/, crashes to <build>/artifacts/<harness>/, logs to
# <build>/long/<harness>.log. FEHREST_FUZZ_HARNESSES picks harnesses (blank-
# separated), FEHREST_FUZZ_PARALLEL caps how many run at once (default 9).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000000}
seconds=${2:-3600}
build=$(realpath -m "${FEHREST_FUZZ_BUILD:-$root/build/fuzz}")
parallel=${FEHREST_FUZZ_PARALLEL:-9}

built=0
"$root/tests/fuzz/build-fuzzers.sh" "$build" || built=$?
if ((built != 0)); then exit "$built"; fi

harnesses=${FEHREST_FUZZ_HARNESSES:-$(tr '\n' ' ' <"$build/fuzz-harnesses.txt")}
mkdir -p "$build/long"

run_one() {
    local h=$1
    mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
    local start=$SECONDS
    local rc=0
    "$build/bin/fuzz_$h" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$h/" \
        "$build/corpus/$h" "$root/tests/fuzz/corpus/$h" >"$build/long/$h.log" 2>&1 || rc=$?
    echo "$rc $((SECONDS - start))" >"$build/long/$h.status"
}

for h in $harnesses; do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    run_one "$h" &
done
wait

status=0
printf '%-14s %12s %8s %8s  %s\n' harness executions seconds exec/s result
for h in $harnesses; do
    log="$build/long/$h.log"
    read -r rc took <"$build/long/$h.status"
    execs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" | grep -Eo '[0-9]+$' ||
            grep -Eo '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
    execs=${execs:-0}
    result=ok
    if ((rc != 0)); then
        status=1
        result=$(grep -Eo 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer): [a-z-]+|invariant broken.*|runtime error: .*' \
                 "$log" | head -n 1)
        result="FAILED (${result:-exit $rc}), see $log"
    fi
    printf '%-14s %12s %8s %8s  %s\n' "$h" "$execs" "$took" "$((execs / (took > 0 ? took : 1)))" "$result"
done
exit $status
