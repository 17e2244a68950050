// The screen writer's strings of each terminal type checked, as the program
// takes them from terminfo. (term.h's macros clash with libvterm's names: the
// two live apart.)
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/screen_glyphs.h"
#include "platform/terminfo_strings.h"
#include "support/vterm_screen.h"

namespace fehrest::test {

TerminalDescription DescribeTerminal(const std::string& term, bool noColour) {
    int status = 0;
    if (setupterm(const_cast<char*>(term.c_str()), STDOUT_FILENO, &status) != OK)
        throw std::runtime_error("no terminfo description of " + term);
    TerminalDescription d;
    d.term = term;
    d.strings = TerminfoScreenStrings();
    d.depth = noColour ? ColourDepth::kNone : TerminfoColourDepth();
    del_curterm(cur_term);
    return d;
}

const std::vector<std::string>& CheckedTerminalTypes() {
    static const std::vector<std::string> types = {
        "xterm-256color", "screen-256color", "tmux-256color", "linux", "xterm-16color", "xterm"};
    return types;
}

void SetUpWriterFor(ScreenWriter& w, const TerminalDescription& d, int height, int width) {
    w = ScreenWriter{};
    w.strings = d.strings;
    w.termLines = height;
    w.termColumns = width;
    SetUpScreenWriter(w, d.depth, ScreenGlyph.data());
}

}  // namespace fehrest::test
