// xterm's screen strings as its terminfo entry gives them, fixed in the tests
// so that what they record does not depend on the machine's terminfo.
#pragma once

#include <cstdio>
#include <string>

#include "platform/screen_writer.h"

namespace fehrest::test {

// Builds a TerminalStrings filled with xterm control sequences, so tests can compare a writer's
// output with known bytes. Sequences that take numbers are lambdas that share one snprintf helper.
// The helper passes two numbers to each format, and a format with a single %d ignores the second.
inline std::string FormatNumbers(const char* format, int a, int b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

inline TerminalStrings XtermStrings() {
    TerminalStrings t;
    // Callers count rows and columns from 0 and the terminal counts from 1, so (0, 0) gives ESC
    // [1;1H.
    t.moveTo = [](int r, int c) { return FormatNumbers("\x1b[%d;%dH", r + 1, c + 1); };
    t.column = [](int c) { return FormatNumbers("\x1b[%dG", c + 1); };
    t.right = [](int n) { return FormatNumbers("\x1b[%dC", n); };
    t.eraseChars = [](int n) { return FormatNumbers("\x1b[%dX", n); };
    t.scrollRegion = [](int top, int bottom) {
        return FormatNumbers("\x1b[%d;%dr", top + 1, bottom + 1);
    };
    // Colours from 8 up use the bright 90s codes: 12 gives ESC [94m, but as a background ESC [44m.
    t.fore = [](int c) { return FormatNumbers(c < 8 ? "\x1b[3%dm" : "\x1b[9%dm", c % 8); };
    t.back = [](int c) { return FormatNumbers("\x1b[4%dm", c % 8); };
    t.scrollUp = "\n";
    t.scrollDown = "\x1bM";
    t.scrollUpBy = [](int n) { return FormatNumbers("\x1b[%dS", n); };
    t.scrollDownBy = [](int n) { return FormatNumbers("\x1b[%dT", n); };
    t.carriageReturn = "\r";
    t.down = "\n";
    t.up = "\x1b[A";
    t.left = "\b";
    t.downBy = [](int n) { return FormatNumbers("\x1b[%dB", n); };
    t.upBy = [](int n) { return FormatNumbers("\x1b[%dA", n); };
    // Split in two because a hex escape swallows any hex digits that follow it, here the 7.
    t.saveCursor =
        "\x1b"
        "7";
    t.restoreCursor =
        "\x1b"
        "8";
    t.autoMarginsOff = "\x1b[?7l";
    t.normal = "\x1b(B\x1b[m";
    t.bold = "\x1b[1m";
    t.blink = "\x1b[5m";
    t.reverse = "\x1b[7m";
    t.clear = "\x1b[H\x1b[2J";
    t.backgroundErase = true;
    return t;
}

}  // namespace fehrest::test
