// The screen writer's strings from terminfo. tiparm is slow beside the rest
// of an update: plain strings are written out directly, the others made by
// tiparm. The writer keeps each string it makes, so either is made once for
// each number it is asked for.
#include "platform/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <functional>
#include <optional>

#include "platform/terminfo_format.h"

namespace fehrest {
namespace {

std::function<std::string(int, int)> Param2(const char* name) {
    std::string cap = TerminfoString(name);
    if (cap.empty()) return {};
    if (std::optional<PlainFormat> plain = ParsePlainFormat(cap))
        return [plain = *plain](int a, int b) { return Render(plain, a, b); };
    return [cap](int a, int b) {
        const char* p = tiparm(cap.c_str(), a, b);  // a static buffer: copied at once
        return std::string(p ? p : "");
    };
}

std::function<std::string(int)> Param1(const char* name) {
    auto two = Param2(name);
    if (!two) return {};
    return [two](int a) { return two(a, 0); };
}

}  // namespace

std::string TerminfoString(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return WithoutPadding(s);
}

int TerminfoNumber(const char* name) {
    return tigetnum(const_cast<char*>(name));
}

bool TerminfoFlag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

TerminalStrings TerminfoScreenStrings() {
    TerminalStrings t;
    t.moveTo = Param2("cup");
    t.column = Param1("hpa");
    t.right = Param1("cuf");
    t.eraseChars = Param1("ech");
    t.scrollRegion = Param2("csr");
    t.fore = Param1("setaf");
    t.back = Param1("setab");
    t.scrollUp = TerminfoString("ind");
    t.scrollDown = TerminfoString("ri");
    t.scrollUpBy = Param1("indn");
    t.scrollDownBy = Param1("rin");
    t.carriageReturn = TerminfoString("cr");
    t.down = TerminfoString("cud1");
    t.up = TerminfoString("cuu1");
    t.left = TerminfoString("cub1");
    t.downBy = Param1("cud");
    t.upBy = Param1("cuu");
    t.saveCursor = TerminfoString("sc");
    t.restoreCursor = TerminfoString("rc");
    t.normal = TerminfoString("sgr0");
    t.bold = TerminfoString("bold");
    t.blink = TerminfoString("blink");
    t.reverse = TerminfoString("rev");
    t.clear = TerminfoString("clear");
    t.backgroundErase = TerminfoFlag("bce");
    t.lastCellScrolls = TerminfoFlag("am") && !TerminfoFlag("xenl");
    // Where the margins can be turned on again as the program leaves; a
    // terminal without automatic margins keeps the cursor there anyway.
    if (TerminfoFlag("am") && !TerminfoString("smam").empty())
        t.autoMarginsOff = TerminfoString("rmam");
    return t;
}

ColourDepth TerminfoColourDepth() {
    if (TerminfoString("setaf").empty() || TerminfoString("setab").empty())
        return ColourDepth::kNone;
    int colours = TerminfoNumber("colors");
    if (colours >= 16) return ColourDepth::kSixteen;
    if (colours >= 8) return ColourDepth::kEight;
    return ColourDepth::kNone;
}

}  // namespace fehrest
