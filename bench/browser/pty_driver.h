// A pseudo-terminal driver for the terminal benchmarks: runs a program at
// 80 x 25 under TERM=xterm-256color, types keys into it and counts what it
// writes back until the screen has been quiet for a while.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace fehrest::bench {

using Clock = std::chrono::steady_clock;

// The key strings of xterm-256color in keypad-transmit mode, which both
// programs measured switch on.
inline const std::string kKeyDown = "\x1bOB";
inline const std::string kKeyUp = "\x1bOA";
inline const std::string kKeyPageDown = "\x1b[6~";
inline const std::string kKeyPageUp = "\x1b[5~";
inline const std::string kKeyAltX = "\x1bx";

// What came back for one step: the bytes, and when the first and the last of
// them arrived (both equal to the step's start when nothing came).
struct Output {
    long bytes = 0;
    Clock::time_point first, last;
    std::string text;  // kept only when asked for
};

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    Clock::time_point started;
};

// Starts argv[0] with argv in dir; typedAhead is in the terminal's input before
// the program runs, as keys typed while it starts.
PtyProgram Spawn(const std::vector<std::string>& argv, const std::string& dir,
                 const std::string& typedAhead = "");

void Send(const PtyProgram& p, const std::string& keys);

// Reads until no byte has come for quietMs, waiting up to firstMs for the first.
Output Drain(const PtyProgram& p, int firstMs, int quietMs, bool keepText = false);

// Sends keys, then drains the answer; the times are counted from the send.
Output Press(const PtyProgram& p, const std::string& keys, int firstMs, int quietMs,
             Clock::time_point* sent = nullptr);

// The peak resident set of the running program in KB (VmHWM), 0 if unknown.
long PeakRssKb(const PtyProgram& p);

// Sends the quit keys and waits for the end; returns the exit status, or -1
// when the program had to be killed.
int Quit(PtyProgram& p, const std::string& quitKeys, int waitMs);

// Runs argv with its standard output into outPath; true when it ended with 0.
bool RunToFile(const std::vector<std::string>& argv, const std::string& outPath);

double Ms(Clock::duration d);

}  // namespace fehrest::bench
