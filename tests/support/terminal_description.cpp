// Terminfo's strings for the screen writer of each terminal type checked.
// (term.h's macros clash with libvterm's names: the two live apart.)
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "platform/screen_glyphs.h"
#include "platform/terminfo_format.h"
#include "support/vterm_screen.h"

namespace fehrest::test {
namespace {

std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return WithoutPadding(s);
}

// Parameterised strings go through terminfo's own interpreter: the oracle
// takes nothing from the program's faster rendering of them.
std::function<std::string(int, int)> Param2(const char* name) {
    std::string cap = Capability(name);
    if (cap.empty()) return {};
    return [cap](int a, int b) {
        const char* s = tiparm(cap.c_str(), a, b);
        return std::string(s ? s : "");
    };
}

std::function<std::string(int)> Param1(const char* name) {
    auto two = Param2(name);
    if (!two) return {};
    return [two](int a) { return two(a, 0); };
}

}  // namespace

TerminalDescription DescribeTerminal(const std::string& term, bool noColour) {
    int status = 0;
    if (setupterm(const_cast<char*>(term.c_str()), STDOUT_FILENO, &status) != OK)
        throw std::runtime_error("no terminfo description of " + term);
    TerminalDescription d;
    d.term = term;
    TerminalStrings& t = d.strings;
    t.moveTo = Param2("cup");
    t.column = Param1("hpa");
    t.right = Param1("cuf");
    t.eraseChars = Param1("ech");
    t.scrollRegion = Param2("csr");
    t.fore = Param1("setaf");
    t.back = Param1("setab");
    t.scrollUp = Capability("ind");
    t.scrollDown = Capability("ri");
    t.scrollUpBy = Param1("indn");
    t.scrollDownBy = Param1("rin");
    t.carriageReturn = Capability("cr");
    t.down = Capability("cud1");
    t.normal = Capability("sgr0");
    t.bold = Capability("bold");
    t.blink = Capability("blink");
    t.reverse = Capability("rev");
    t.clear = Capability("clear");
    t.backgroundErase = tigetflag(const_cast<char*>("bce")) > 0;
    t.lastCellScrolls =
        tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    int colours = tigetnum(const_cast<char*>("colors"));
    if (!noColour && t.fore && t.back)
        d.depth = colours >= 16  ? ColourDepth::kSixteen
                  : colours >= 8 ? ColourDepth::kEight
                                 : ColourDepth::kNone;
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
