// What the terminal backend writes to a real terminal for one key: the real
// program on the 32,767-entry synthetic index in a pty of 80 x 25, the bytes
// of the full paint of the main screen against those of one Down and one PgDn.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "builder.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

constexpr int kEntries = 32767;

// Reads what the program writes until it has been quiet for quietMs.
long Drain(int master, int quietMs) {
    long total = 0;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, quietMs) <= 0) return total;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return total;
        total += n;
    }
}

void Send(int master, const std::string& keys) {
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("writing keys to the pty");
}

void BM_TerminalBytesPerKey(benchmark::State& state) {
    test::TempDir dir;
    tools::BuildOutput out;
    tools::BuildError err;
    if (!tools::BuildFromSource(tools::SyntheticIndexSource(kEntries), tools::kDefaultFanout, out,
                                err))
        throw std::runtime_error("synthetic index: " + err.message);
    test::WriteFile(dir.File("MELQ01.qdn"), out.index);
    test::WriteFile(dir.File("melq02.qdn"), out.tree);
    test::WriteFile(dir.File("MELQ03.qdn"), out.list);
    std::filesystem::create_directory(dir.File("TEMP"));

    long full = 0, down = 0, pageDown = 0;
    for (auto _ : state) {
        winsize size{25, 80, 0, 0};
        int master = -1;
        pid_t child = forkpty(&master, nullptr, nullptr, &size);
        if (child < 0) throw std::runtime_error("forkpty");
        if (child == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            setenv("TERM", "xterm-256color", 1);
            execl(FEHREST_BINARY, FEHREST_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        Drain(master, 300);  // the logotype page
        Send(master, " ");
        Drain(master, 300);  // the title page
        Send(master, " ");
        full = Drain(master, 300);  // the main screen over the title
        Send(master, "\x1b[B");
        down = Drain(master, 300);
        Send(master, "\x1b[6~");
        pageDown = Drain(master, 300);
        Send(master, "\x1bx");
        Drain(master, 300);
        int status = 0;
        waitpid(child, &status, 0);
        close(master);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("fehrest did not end with status 0");
    }
    state.counters["full_paint_bytes"] = static_cast<double>(full);
    state.counters["down_bytes"] = static_cast<double>(down);
    state.counters["pgdn_bytes"] = static_cast<double>(pageDown);
}

BENCHMARK(BM_TerminalBytesPerKey)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fehrest

BENCHMARK_MAIN();
