// fehrest: the index browser. Takes no arguments; reads its data files from the
// current directory.
#include <cstdio>
#include <memory>

#include "app/program.h"
#include "platform/fatal.h"
#include "platform/terminal_backend.h"

int main(int argc, char**)
{
    using namespace fehrest;
    if (argc > 1) {
        std::fputs("fehrest takes no arguments; run it in the folder that holds the index files.\n",
                   stderr);
        return 2;
    }
    std::unique_ptr<Backend> terminal;
    int status = 0;
    std::string message;
    try {
        terminal = OpenTerminalBackend();
        auto program = std::make_unique<Program>();
        program->console.backend = terminal.get();
        status = RunFehrest(*program);
    } catch (const ProgramExit& e) {
        status = e.status;
        message = e.message;
    }
    if (terminal) terminal->Restore();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}
