// Printing the current result window as framed ESC/P pages for an Epson
// LQ-class printer, to the print spooler or to a numbered file under TEMP.
#pragma once

#include <string>

namespace fehrest {

struct Program;

inline constexpr int kPageWidth = 93;   // columns between the two frame borders
inline constexpr int kPageLength = 60;  // a page closes when lineCount would exceed it

inline constexpr char kPrintDirectory[] = "TEMP";

// The name of print-to-file job n, under the working directory.
std::string PrintFileName(int n);

// Prints the window currentSlot; Esc asks whether to cancel after each line.
void PrintCurrentWindow(Program& p);

}  // namespace fehrest
