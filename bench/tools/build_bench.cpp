// How long fehrest-build takes over the synthetic sources of 32,767 and
// 99,999 entries, beside SQLite building an FTS5 index over the same texts;
// the peak memory of the program on a hostile source of one 18 MB line; and,
// as diagnostics, the build in memory at the widest and the narrowest
// tree, the making of the source and the dumper's check.
//
// What each side does: both start from the source text in memory and end
// with their files written and closed, neither forcing them to the disk (the
// builder does not sync, so SQLite runs with synchronous=OFF). fehrest-build
// reads the source, shapes every text, builds the word list and the tree and
// writes the three data files; SQLite splits the same lines, inserts each
// entry's text into an FTS5 table (the default tokenizer, the prefix indexes
// the search benchmark's table has) in one transaction and commits. Removing
// the database before each build is left out of the time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "bench/support/side_by_side.h"
#include "bench/support/sqlite.h"
#include "builder.h"
#include "dump.h"
#include "support/scenario.h"

namespace fehrest::bench {
namespace {

using namespace fehrest::tools;

const std::string& Source(int entries) {
    static std::map<int, std::string> sources;
    std::string& s = sources[entries];
    if (s.empty()) s = SyntheticIndexSource(entries, 1);
    return s;
}

void BuildAndWrite(const std::string& source, const std::string& dir) {
    BuildOutput out;
    BuildError err;
    std::string error;
    if (!BuildFromSource(source, kDefaultFanout, out, err)) throw std::runtime_error(err.message);
    if (!WriteDataFiles(out, dir, error)) throw std::runtime_error(error);
}

// What follows the fourth tab: level, main, sub and part come first.
const char* TextField(const std::string& line) {
    std::size_t at = 0;
    for (int tab = 0; tab < 4; ++tab) {
        at = line.find('\t', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    return line.c_str() + at;
}

// The text of every source line after the header, as SQLite gets it.
void FtsBuild(const std::string& source, const std::string& databasePath) {
    sqlite3* db = OpenDatabase(databasePath);
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db, "CREATE VIRTUAL TABLE entries USING fts5(text, prefix='1 2 3')");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = Prepare(db, "INSERT INTO entries(rowid, text) VALUES(?1, ?2)");
    std::istringstream in(source);
    std::string line;
    std::getline(in, line);
    for (std::int64_t row = 1; std::getline(in, line); ++row) {
        const char* text = TextField(line);
        sqlite3_bind_int64(insert, 1, row);
        sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

void BM_Build(benchmark::State& state, int entries) {
    const std::string& source = Source(entries);
    test::TempDir dir;
    const std::string database = dir.File("entries.db");
    std::filesystem::create_directory(dir.File("out"));
    auto ours = EachThen([&] { BuildAndWrite(source, dir.File("out")); }, [] {});
    auto peer =
        EachThen([&] { FtsBuild(source, database); }, [&] { std::filesystem::remove(database); });
    RunSideBySide(state, {"FTS5 build", TimeUnit::kMilliseconds}, ours, peer);
    state.counters["entries"] = entries;
}
BENCHMARK_CAPTURE(BM_Build, 32767, 32767)
    ->Name("fehrest-build, 32,767 entries")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, 99999, 99999)
    ->Name("fehrest-build, 99,999 entries")
    ->Unit(benchmark::kMillisecond);

void BM_BuildSynthetic32767(benchmark::State& state) {
    const int fanout = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BuildOutput out;
        BuildError err;
        if (!BuildFromSource(Source(32767), fanout, out, err))
            state.SkipWithError(err.message.c_str());
        benchmark::DoNotOptimize(out.list.data());
    }
    state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(BM_BuildSynthetic32767)->Arg(24)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GenerateSynthetic32767(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SyntheticIndexSource(32767, 1).size());
}
BENCHMARK(BM_GenerateSynthetic32767)->Unit(benchmark::kMillisecond);

void BM_CheckSynthetic32767(benchmark::State& state) {
    BuildOutput out;
    BuildError err;
    BuildFromSource(Source(32767), kDefaultFanout, out, err);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckDataFiles(out.index, out.tree, out.list).size());
}
BENCHMARK(BM_CheckSynthetic32767)->Unit(benchmark::kMillisecond);

// fehrest-build as a process on a title of 18 MB, which it refuses as soon
// as the text overflows its 50 lines: the peak memory is about the source's
// own, read whole. GNU time measures it, from a process of its own: a child
// of this one would count this process's own peak as its own.
void BM_LongLinePeak(benchmark::State& state) {
    test::TempDir dir;
    {
        std::string source = "level\tmain\tsub\tpart\ttext\n*\t1\t0\t0\t";
        for (int i = 0; i < 9'000'000; ++i) source += "\xD8\xA8";  // beh
        test::WriteFile(dir.File("long.tsv"), source + "\n");
    }
    const std::string builder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fehrest-build";
    std::string time = "/usr/bin/time", format = "-f%M", output = "-o" + dir.File("peak");
    std::string in = dir.File("long.tsv"), out = dir.File("out");
    char* argv[] = {time.data(), format.data(), output.data(), const_cast<char*>(builder.c_str()),
                    in.data(),   out.data(),    nullptr};
    // The builder's message about the line is expected; it is not shown.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    double peakKb = 0;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, time.c_str(), &quiet, nullptr, argv, environ) != 0)
            return state.SkipWithError("cannot start /usr/bin/time (Debian package time)");
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            return state.SkipWithError("fehrest-build did not refuse the line");
        // time notes the status on a line before the figure.
        const std::string report = test::ReadFile(dir.File("peak"));
        peakKb = std::stod(report.substr(report.find_last_of('\n', report.size() - 2) + 1));
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["ours"] = peakKb;
    state.SetLabel("KB");
}
BENCHMARK(BM_LongLinePeak)
    ->Name("fehrest-build peak memory, a source of one 18 MB line")
    ->Iterations(1);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
