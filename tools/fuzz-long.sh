#!/usr/bin/env bash
# Runs every fuzz harness long: RUNS executions each, split into shards of at
# most SHARD executions that run on CORES cores at once, the shards of one
# harness sharing its corpus folder (libFuzzer rereads it, so what one shard
# finds the next builds on). The fastest harnesses go first (by the
# executions per CPU second of a run being continued), so that as many as the
# time allows reach RUNS. Nothing runs past SECONDS from the start; then the
# table: per harness the executions, the wall time from its first shard's
# start to its last one's end, the CPU seconds its shards took, executions per
# CPU second, and what it found.
#
#   tools/fuzz-long.sh [RUNS [SECONDS]]     (defaults 10000000 and 3600)
#
# FEHREST_FUZZ_CORES (default 6), FEHREST_FUZZ_SHARD (default 1000000),
# FEHREST_FUZZ_HARNESSES (blank-separated; default all), FEHREST_FUZZ_BUILD
# (default build/fuzz), FEHREST_FUZZ_CONTINUE=1 to go on with the shards of
# the last run with its binaries (its executions count, and so do the runs of
# its shards still running, which hold their cores).
# New inputs go to <build>/corpus/<harness>/, crashes to
# <build>/artifacts/<harness>/, logs to <build>/long/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000000}
seconds=${2:-3600}
build=$(realpath -m "${FEHREST_FUZZ_BUILD:-$root/build/fuzz}")
cores=${FEHREST_FUZZ_CORES:-6}
shard=${FEHREST_FUZZ_SHARD:-1000000}

# A continued run fuzzes the binaries of the run it continues.
built=0
[[ ${FEHREST_FUZZ_CONTINUE:-0} == 1 ]] || "$root/tests/fuzz/build-fuzzers.sh" "$build" || built=$?
if ((built != 0)); then exit "$built"; fi

harnesses=${FEHREST_FUZZ_HARNESSES:-$(tr '\n' ' ' <"$build/fuzz-harnesses.txt")}
long=$build/long
[[ ${FEHREST_FUZZ_CONTINUE:-0} == 1 ]] || rm -rf "$long"
mkdir -p "$long"
deadline=$((SECONDS + seconds))

# One shard: its executions, its start and end (seconds since the epoch), its
# CPU seconds and its exit status, one line in <long>/<harness>.shards.
run_shard() {
    local h=$1 n=$2 count=$3
    local log=$long/$h.$n.log left=$((deadline - SECONDS))
    ((left > 0)) || return 0
    mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
    local start rc=0 times
    start=$(date +%s.%N)
    TIMEFORMAT='%U %S'
    { time "$build/bin/fuzz_$h" -runs="$count" -max_total_time="$left" -timeout=10 \
        -interrupted_exitcode=72 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$h/" \
        "$build/corpus/$h" "$root/tests/fuzz/corpus/$h" >"$log" 2>&1 || rc=$?; } 2>"$log.time"
    read -r times <"$log.time"
    # The final stats, or else the last status line; the matches are taken
    # whole, with no pipe that a reader could cut short.
    local execs
    execs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" || true)
    [[ -n $execs ]] || execs=$(grep -Eo '^#[0-9]+' "$log" || true)
    execs=${execs##*[$'\n' #]}
    echo "${execs:-0} $start $(date +%s.%N) $times $rc" >>"$long/$h.shards"
}

# Executions a harness has, and its executions per CPU second (unmeasured
# harnesses first).
executions_of() { awk '{ e += $1 } END { print e + 0 }' "$long/$1.shards" 2>/dev/null || echo 0; }
rate_of() {
    awk '{ e += $1; c += $4 + $5 } END { print (c > 0 ? int(e / c) : 1000000000) }' \
        "$long/$1.shards" 2>/dev/null || echo 1000000000
}
# The fuzzers of this build that run now, this run's and any a continued one left.
running() { pgrep -f -- "$build/bin/fuzz_" | wc -l || true; }
# The executions that a harness's shards still running will have done when
# they end (those of the run a continued one goes on from): their -runs.
still_running_of() {
    local procs word total=0
    procs=$(pgrep -af -- "$build/bin/fuzz_$1 " || true)
    for word in $procs; do
        [[ $word == -runs=* ]] && total=$((total + ${word#-runs=}))
    done
    echo "$total"
}

queue=()
for h in $(for g in $harnesses; do echo "$(rate_of "$g") $g"; done | sort -rn | cut -d' ' -f2); do
    left=$((runs - $(executions_of "$h")))
    [[ ${FEHREST_FUZZ_CONTINUE:-0} != 1 ]] || left=$((left - $(still_running_of "$h")))
    n=$(find "$long" -name "$h.*.log" | wc -l)
    for ((; left > 0; left -= shard, ++n)); do queue+=("$h $n $((left < shard ? left : shard))"); done
done
for job in "${queue[@]}"; do
    while (($(running) >= cores)); do sleep 2; done
    ((SECONDS < deadline)) || break
    # shellcheck disable=SC2086 # the job's three words
    run_shard $job &
    sleep 1  # until its fuzzer counts as running
done
wait
while (($(running) > 0)); do sleep 5; done

status=0
printf '%-14s %12s %8s %9s %10s  %s\n' harness executions seconds cpu-s exec/cpu-s findings
for h in $harnesses; do
    shards=$long/$h.shards
    [[ -s $shards ]] || { printf '%-14s %12s\n' "$h" "not run"; status=1; continue; }
    # A shard stopped from outside (Ctrl-C, a kill) found nothing.
    read -r execs wall cpu failed < <(awk '{ e += $1; if (!f || $2 < f) f = $2; if ($3 > l) l = $3;
        c += $4 + $5; if ($6 != 0 && $6 != 72) bad++ } END { printf "%d %.0f %.0f %d\n", e, l - f, c, bad }' "$shards")
    result=none
    if ((failed > 0)); then
        status=1
        # Taken whole, then cut: a reader that stops early would fail the pipe.
        result=$(grep -ohE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer): [a-z-]+|invariant broken.*|runtime error: .*' \
                 "$long/$h".*.log || true)
        if [[ -n $result ]]; then
            result=$(sort <<<"$result" | uniq -c)
            result=$(sed -n 1,3p <<<"$result" | tr -s ' \n' ' ')
        fi
        result="FAILED in $failed shards (${result:-see the logs}), artifacts in $build/artifacts/$h"
    elif ((execs < runs)); then
        status=1
        result="none, but stopped short of $runs"
    fi
    printf '%-14s %12s %8s %9s %10s  %s\n' "$h" "$execs" "$wall" "$cpu" \
        "$((execs / (cpu > 0 ? cpu : 1)))" "$result"
done
exit $status
