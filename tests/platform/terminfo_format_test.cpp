// Plain terminfo strings written out by hand give exactly what tiparm makes of
// them, for the terminals the program is used on; strings with other
// operations are left to tiparm.
#include "platform/terminfo_format.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

namespace fehrest {
namespace {

TEST(TerminfoFormat, PlainStringsRenderAsTiparmDoes) {
    const char* terms[] = {"xterm-256color", "screen-256color", "tmux-256color", "linux", "vt100"};
    const char* caps[] = {"cup", "hpa",  "vpa", "cuf",   "cub",  "ech",
                          "csr", "indn", "rin", "setaf", "setab"};
    int checked = 0;
    for (const char* term : terms) {
        int status = 0;
        // With a status pointer setupterm returns an error instead of ending the process, so a
        // terminal this system has no description for is passed over.
        if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &status) != OK) continue;
        TERMINAL* description = cur_term;
        for (const char* cap : caps) {
            char* s = tigetstr(const_cast<char*>(cap));
            // Null means the terminal lacks the capability, and -1 that the name is not a string
            // capability.
            if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
            std::optional<PlainFormat> plain = ParsePlainFormat(s);
            if (!plain) continue;
            // The values straddle changes in digit count, also after %i adds one: 9 is sent as 10
            // and 99 as 100.
            for (int a : {0, 1, 7, 9, 10, 24, 79, 99, 100, 255})
                for (int b : {0, 3, 24, 79}) {
                    // Copied at once, because tiparm's result lives in a buffer that its next call
                    // may overwrite.
                    std::string want = tiparm(s, a, b);
                    EXPECT_EQ(Render(*plain, a, b), want)
                        << term << " " << cap << " " << a << "," << b;
                }
            ++checked;
        }
        // The capability strings belong to this description, so it is freed only after the last of
        // them has been used.
        del_curterm(description);
    }
    // Counts capabilities per terminal, not value pairs. As missing terminals and strings that are
    // not plain are skipped, the loops could otherwise pass having compared nothing.
    EXPECT_GT(checked, 10);  // the usual terminals' moves are all plain
}

TEST(TerminfoFormat, OtherOperationsAreLeftToTiparm) {
    const char* notPlain[] = {
        "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",  // xterm's setaf
        "\x1b[%i%p1%02d;%p2%02dH",                                            // padded digits
        "\x1b=%p1%' '%+%c%p2%' '%+%c",                                        // characters
        "\x1b[%p1%d%",                                                        // cut short
    };
    for (const char* s : notPlain) EXPECT_FALSE(ParsePlainFormat(s)) << s;
    // %i raises both parameters, 4 and 5 to 5 and 6, and the second is written first, giving
    // "6,5"; %% becomes a single percent sign.
    EXPECT_EQ(Render(*ParsePlainFormat("100%% at %i%p2%d,%p1%d"), 4, 5), "100% at 6,5");
}

TEST(TerminfoFormat, PaddingIsTakenOut) {
    struct Case {
        const char* cap;
        const char* sent;
    };
    const Case cases[] = {
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
        {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
        {"$<2*/>\x1b[K$<1.5>", "\x1b[K"},
        {"cost $<not padding> $5", "cost $<not padding> $5"},
        {"\x1b[0m$<", "\x1b[0m$<"},
    };
    // A delay goes wherever it stands, with a fraction or the * and / marks too; "$<" without a
    // number or a closing bracket stays as text.
    for (const Case& c : cases) EXPECT_EQ(WithoutPadding(c.cap), c.sent) << c.cap;
}

}  // namespace
}  // namespace fehrest
