// How long fehrest-dump takes per record, beside reading the same file alone:
// the index file of the 99,999-entry synthetic source and the check of its
// three files, and result files whose entries all name one mixed-direction
// title (Latin words, numbers and brackets among the Persian ones, the
// slowest kind to put back in reading order). Both sides read the files from
// disk; ours then dumps or checks them as the command does, the peer only
// splits them into their records. The figures are microseconds per record
// (per entry for the result files, per word record for the check), which must
// not grow with the number of entries that name the same record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "bench/support/side_by_side.h"
#include "builder.h"
#include "data_files.h"
#include "dump.h"
#include "format/file_format.h"
#include "support/scenario.h"
#include "whole_file.h"

namespace fehrest::bench {
namespace {

using namespace fehrest::tools;

BuildOutput Build(const std::string& source) {
    BuildOutput out;
    BuildError err;
    if (!BuildFromSource(source, kDefaultFanout, out, err)) throw std::runtime_error(err.message);
    return out;
}

// Per operation the side-by-side times are of the whole file; the table shows
// them per record.
void PerRecord(benchmark::State& state, long records) {
    for (const char* side : {"ours", "peer"}) state.counters[side] /= static_cast<double>(records);
    state.counters["records"] = static_cast<double>(records);
}

void BM_DumpSyntheticIndex(benchmark::State& state) {
    test::TempDir dir;
    const std::string path = dir.File("MELQ01.qdn");
    test::WriteFile(path, Build(SyntheticIndexSource(99999, 1)).index);
    const long records = static_cast<long>(ReadIndexRecords(ReadWholeFile(path)).size());
    auto ours = Batched([&] {
        std::string out;
        DumpIndex(ReadWholeFile(path), out);
        benchmark::DoNotOptimize(out.data());
    });
    auto peer = Batched([&] { benchmark::DoNotOptimize(ReadIndexRecords(ReadWholeFile(path))); });
    RunSideBySide(state, {"reading the file alone", TimeUnit::kMicroseconds, 0.05}, ours, peer);
    PerRecord(state, records);
}
BENCHMARK(BM_DumpSyntheticIndex)
    ->Name("fehrest-dump per record, 99,999-entry synthetic index")
    ->Unit(benchmark::kMillisecond);

// The check of the three files a user runs on a big index: per word record,
// beside reading the three files and splitting the index and the list into
// their records.
void BM_CheckSyntheticIndex(benchmark::State& state) {
    test::TempDir dir;
    const BuildOutput built = Build(SyntheticIndexSource(99999, 1));
    const std::string index = dir.File("MELQ01.qdn"), tree = dir.File("melq02.qdn"),
                      list = dir.File("MELQ03.qdn");
    test::WriteFile(index, built.index);
    test::WriteFile(tree, built.tree);
    test::WriteFile(list, built.list);
    const long records = static_cast<long>(ReadWordRecords(built.list).size());
    auto ours = Batched([&] {
        benchmark::DoNotOptimize(
            CheckDataFiles(ReadWholeFile(index), ReadWholeFile(tree), ReadWholeFile(list)));
    });
    auto peer = Batched([&] {
        const std::string treeBytes = ReadWholeFile(tree), listBytes = ReadWholeFile(list);
        benchmark::DoNotOptimize(ReadIndexRecords(ReadWholeFile(index)));
        benchmark::DoNotOptimize(ReadWordRecords(listBytes));
        benchmark::DoNotOptimize(treeBytes.data());
    });
    RunSideBySide(state, {"reading the files alone", TimeUnit::kMicroseconds, 0.05}, ours, peer);
    PerRecord(state, records);
}
BENCHMARK(BM_CheckSyntheticIndex)
    ->Name("fehrest-dump --check per word record, 99,999-entry synthetic index")
    ->Unit(benchmark::kMillisecond);

// A result file of `entries` entries, every one naming record 0.
std::string ResultNamingOneRecord(long entries) {
    std::string bytes(kResultHeaderLength, '\0');
    bytes[0] = 3;
    bytes.replace(1, 3, "abc");
    for (long i = 0; i < entries; ++i) {
        const std::int32_t record = 0;
        char entry[kResultEntryLength] = {0, 0, 0, 0, '*', 1};
        std::memcpy(entry, &record, sizeof record);
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

void BM_DumpResultNamingOneRecord(benchmark::State& state) {
    const long entries = state.range(0);
    test::TempDir dir;
    test::WriteFile(dir.File("MELQ01.qdn"),
                    Build("level\tmain\tsub\tpart\ttext\n\n"
                          "*\t1\t0\t0\tx-12 v2.0 {ok} (سعدی) باب 3.5% [درویش] word#5 a/b\n")
                        .index);
    const std::string path = dir.File("Srch1.QD$");
    test::WriteFile(path, ResultNamingOneRecord(entries));
    const std::string indexPath = dir.File("MELQ01.qdn");
    auto ours = Batched([&] {
        std::string out;
        DumpResult(ReadWholeFile(path), ReadWholeFile(indexPath), out);
        benchmark::DoNotOptimize(out.data());
    });
    // Reading alone: both files in, the index split into records and every
    // entry's record number taken.
    auto peer = Batched([&] {
        const std::string bytes = ReadWholeFile(path);
        benchmark::DoNotOptimize(ReadIndexRecords(ReadWholeFile(indexPath)));
        std::int64_t sum = 0;
        for (std::size_t at = kResultHeaderLength; at + kResultEntryLength <= bytes.size();
             at += kResultEntryLength)
            sum += Int32At(bytes, at);
        benchmark::DoNotOptimize(sum);
    });
    RunSideBySide(state, {"reading the file alone", TimeUnit::kMicroseconds, 0.02}, ours, peer);
    PerRecord(state, entries);
}
BENCHMARK(BM_DumpResultNamingOneRecord)
    ->Name("fehrest-dump per entry, result file naming one record")
    ->ArgName("entries")
    ->Arg(1)
    ->Arg(843)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
