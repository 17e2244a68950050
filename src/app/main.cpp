// fehrest: the index browser. Takes no arguments; reads its data files from the
// current directory. The run owns the terminal: whatever way it ends (normal
// end, fatal error, break), the terminal is put back before anything is
// written to it, and the exit status is the run's.
#include <cstdio>
#include <memory>

#include "app/program.h"
#include "platform/terminal_backend.h"
#include "platform/user_cache.h"

int main(int argc, char**) {
    using namespace fehrest;
    if (argc > 1) {
        std::fputs("fehrest takes no arguments; run it in the folder that holds the index files.\n",
                   stderr);
        return 2;
    }
    return RunOnTerminal([](Backend& terminal) {
        auto program = std::make_unique<Program>();
        program->console.backend = &terminal;
        program->browser.levelTotalsCache = UserCacheDirectory();
        return RunFehrest(*program);
    });
}
