// The pages of a print job as an Epson printer lays them down: each line a
// row of cells, one a column, carrying the colour and the weight of type in
// force where its byte was printed. Commands take no column.
#pragma once

#include <cstdint>
#include <vector>

#include "print_job.h"

namespace fehrest::tools {

struct PrintedCell {
    std::uint8_t byte = ' ';
    std::uint8_t colour = 0;  // ESC r: 0 black .. 6 green
    bool bold = false;        // a character style or an emphasized master select
};

struct PrintedLine {
    std::vector<PrintedCell> cells;
};

struct PrintedPage {
    std::vector<PrintedLine> lines;
};

// Reads a checked job page by page; the printer's colour and style carry from
// one line and one page to the next, as on paper.
struct PageReader {
    JobReader job;
    std::uint8_t colour = 0;
    int style = 0;
    int master = 0;
};

// The next page of the job; false after the last one.
bool NextPrintedPage(PageReader& reader, PrintedPage& page);

}  // namespace fehrest::tools
