// Timing ours beside a peer in one benchmark: every iteration runs a batch of
// each in turn, so whatever else loads a shared machine falls on both sides
// alike, and the ratio of the two means is what a run can vouch for. The
// counters `ours` and `peer` are the mean time of one operation, and the label
// names the unit and the peer, as bench/table.py reads them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace fehrest::bench {

enum class TimeUnit { kMicroseconds, kMilliseconds };

struct SideBySide {
    const char* peer;  // as the table names it: "FTS5", "FTS5 build"
    TimeUnit unit;
    // A batch runs as many operations as last this long, so the clock's own
    // cost and resolution vanish in it.
    double minBatchSeconds = 1e-3;
};

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// A side runs n operations and returns the seconds they took. Batched times
// the batch as a whole; EachThen times every operation alone and leaves the
// work after it (undoing what it made, say) out of the time.
template <typename Op>
auto Batched(Op op) {
    return [op](long n) mutable {
        const BenchClock::time_point start = BenchClock::now();
        for (long i = 0; i < n; ++i) op();
        return SecondsSince(start);
    };
}

template <typename Op, typename Untimed>
auto EachThen(Op op, Untimed untimed) {
    return [op, untimed](long n) mutable {
        double seconds = 0;
        for (long i = 0; i < n; ++i) {
            const BenchClock::time_point start = BenchClock::now();
            op();
            seconds += SecondsSince(start);
            untimed();
        }
        return seconds;
    };
}

// Doubles the batch until one lasts minSeconds; the runs double as warm-up.
template <typename Side>
long BatchFor(Side& side, double minSeconds) {
    long n = 1;
    while (side(n) < minSeconds && n < (1L << 24)) n *= 2;
    return n;
}

inline const char* UnitName(TimeUnit unit) {
    return unit == TimeUnit::kMilliseconds ? "ms" : "µs";
}

inline double PerOperation(double seconds, long operations, TimeUnit unit) {
    const double scale = unit == TimeUnit::kMilliseconds ? 1e3 : 1e6;
    return operations == 0 ? 0 : seconds * scale / static_cast<double>(operations);
}

template <typename Ours, typename Peer>
void RunSideBySide(benchmark::State& state, const SideBySide& setup, Ours ours, Peer peer) {
    const long oursBatch = BatchFor(ours, setup.minBatchSeconds);
    const long peerBatch = BatchFor(peer, setup.minBatchSeconds);
    double oursSeconds = 0, peerSeconds = 0;
    long oursOps = 0, peerOps = 0;
    for (auto _ : state) {
        oursSeconds += ours(oursBatch);
        oursOps += oursBatch;
        peerSeconds += peer(peerBatch);
        peerOps += peerBatch;
    }
    state.counters["ours"] = PerOperation(oursSeconds, oursOps, setup.unit);
    state.counters["peer"] = PerOperation(peerSeconds, peerOps, setup.unit);
    state.counters["ours_batch"] = static_cast<double>(oursBatch);
    state.counters["peer_batch"] = static_cast<double>(peerBatch);
    state.SetLabel(std::string(UnitName(setup.unit)) + ";" + setup.peer);
}

}  // namespace fehrest::bench
