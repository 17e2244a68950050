// The PDF of the largest result window of the 99,999-entry synthetic index:
// the commonest word's window (hits and the titles that place them) printed
// to a file for the colour printer, then set as a PDF. Rows: the time of a
// page (the whole job rendered in process, divided by its pages), and
// fehrest-print run on the job file as a user runs it: pages per second from
// its start to its end, and its peak resident memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "app/startup.h"
#include "bench/browser/synthetic_dir.h"
#include "browser/index_store.h"
#include "pdf_pages.h"
#include "print/print_window.h"
#include "records/program.h"
#include "search/global_search.h"
#include "search/word_index.h"
#include "support/scenario.h"

extern char** environ;

namespace fehrest::bench {
namespace {

constexpr int kEntries = 99999;

struct LargestJob {
    test::TempDir dir;
    std::string job;
    int pages = 0;
    long hits = 0;  // word records of the word
};

// The word with the most records in the word list, in its logical bytes.
std::string CommonestWord(const std::string& list, long& records) {
    std::map<std::string, long> counts;
    for (std::size_t at = 0; at + kWordRecordSize <= list.size(); at += kWordRecordSize) {
        const std::string word = list.substr(at, 16);
        ++counts[word.substr(0, word.find(' '))];
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    records = most->second;
    return most->first;
}

void MakeJob(LargestJob& j) {
    WriteSyntheticDataFiles(j.dir, kEntries);
    std::filesystem::current_path(j.dir.path());
    auto p = std::make_unique<Program>();
    OpenIndexFile(*p);
    SetDefaults(*p);
    OpenWordIndex(*p);
    const std::string word = CommonestWord(test::ReadFile(j.dir.File(kWordListFileName)), j.hits);
    p->searchLine.text = PStr<20>(std::string_view(word));
    SearchAll(*p);
    p->print.outputDevice = "FILE   ";
    p->print.printerType = "(COLOR)";
    PrintCurrentWindow(*p);
    j.job = test::ReadFile(j.dir.File(PrintFileName(p->print.printFileCounter)));
    j.pages = static_cast<int>(std::count(j.job.begin(), j.job.end(), '\x0C'));
    if (j.pages == 0) throw std::runtime_error("the largest window printed nothing");
}

const LargestJob& TheLargestJob() {
    static LargestJob j;
    if (j.job.empty()) MakeJob(j);
    return j;
}

double RenderSeconds(const LargestJob& j) {
    std::FILE* sink = std::fopen("/dev/null", "wb");
    const auto start = std::chrono::steady_clock::now();
    const tools::RenderOutcome outcome = tools::RenderJobPdf(j.job, tools::kA4, sink);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fclose(sink);
    if (!outcome.ok || outcome.pages != j.pages) throw std::runtime_error("render failed");
    return took.count();
}

void Report(benchmark::State& state, const LargestJob& j) {
    state.counters["pages"] = j.pages;
    state.counters["word_records"] = static_cast<double>(j.hits);
    state.counters["job_bytes"] = static_cast<double>(j.job.size());
}

void BM_PdfPage(benchmark::State& state) {
    const LargestJob& j = TheLargestJob();
    double seconds = 0;
    for (auto _ : state) {
        seconds = RenderSeconds(j);
        state.SetIterationTime(seconds);
    }
    state.counters["ours"] = seconds * 1000 / j.pages;
    state.SetLabel("ms");
    Report(state, j);
}

struct WholeRun {
    double seconds = 0;
    long peakKb = 0;
    std::uintmax_t pdfBytes = 0;
};

// fehrest-print as a user runs it on the job file, to a PDF file: its time
// from start to end and its peak resident memory.
WholeRun RunFehrestPrint(const LargestJob& j) {
    const std::string job = j.dir.File("TEMP/largest.job"), pdf = j.dir.File("largest.pdf");
    test::WriteFile(job, j.job);
    WholeRun run;
    {
        std::string binary = FEHREST_PRINT_BINARY, dashO = "-o";
        char* argv[] = {binary.data(), const_cast<char*>(job.c_str()), dashO.data(),
                        const_cast<char*>(pdf.c_str()), nullptr};
        pid_t child = -1;
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&child, binary.c_str(), nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start fehrest-print");
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("fehrest-print failed");
        run.seconds = took.count();
        run.peakKb = usage.ru_maxrss;
    }
    run.pdfBytes = std::filesystem::file_size(pdf);
    return run;
}

void BM_FehrestPrintPagesPerSecond(benchmark::State& state) {
    const LargestJob& j = TheLargestJob();
    WholeRun run;
    for (auto _ : state) {
        run = RunFehrestPrint(j);
        state.SetIterationTime(run.seconds);
    }
    state.counters["ours"] = j.pages / run.seconds;
    state.SetLabel("pages/s");
    Report(state, j);
    state.counters["pdf_bytes"] = static_cast<double>(run.pdfBytes);
}

void BM_FehrestPrintPeakMemory(benchmark::State& state) {
    const LargestJob& j = TheLargestJob();
    WholeRun run;
    for (auto _ : state) run = RunFehrestPrint(j);
    state.counters["ours"] = run.peakKb / 1024.0;
    state.SetLabel("MB");
    Report(state, j);
}

// Each run takes seconds over thousands of pages: one of each, whatever the
// repetitions asked for the other benchmarks.
BENCHMARK(BM_PdfPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(BM_FehrestPrintPagesPerSecond)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(BM_FehrestPrintPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
