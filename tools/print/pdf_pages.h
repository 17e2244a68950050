// A print job as a PDF: one PDF page for each page of the job, its lines
// where the printer would have put them, the text shaped right to left by
// Pango in a Persian type that the PDF embeds, frames and rules as lines,
// the printer's colours as colours.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fehrest::tools {

struct Paper {
    const char* name;
    double width, height;  // in points
};

inline constexpr Paper kA4{"a4", 595.276, 841.89};
inline constexpr Paper kLetter{"letter", 612.0, 792.0};

// A4 or letter by name, case aside; nullptr for any other.
const Paper* PaperNamed(std::string_view name);

// The type the pages are set in, found through fontconfig.
inline constexpr const char* kTypeFamily = "Nazli";

// True when fontconfig has the family itself rather than a stand-in for it.
bool TypeInstalled();

struct RenderOutcome {
    bool ok = false;
    int pages = 0;
    std::string error;  // when not ok
};

// Renders a job that CheckPrintJob passed into out; out is written to only
// through cairo's stream, and the outcome says whether every write succeeded.
RenderOutcome RenderJobPdf(std::string_view job, const Paper& paper, std::FILE* out);

}  // namespace fehrest::tools
