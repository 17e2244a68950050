// From the items of a job to lines of cells. A line ends at CR LF or at the
// form feed that ends its page; a form feed right after a line end starts no
// line of its own, since the paper only moves on.
#include "job_pages.h"

namespace fehrest::tools {
namespace {

void Obey(PageReader& r, const JobItem& item) {
    if (item.code == kColour && item.argument < kColourCount)
        r.colour = static_cast<std::uint8_t>(item.argument);
    else if (item.code == kCharacterStyle)
        r.style = item.argument;
    else if (item.code == kMasterSelect)
        r.master = item.argument;
}

}  // namespace

bool NextPrintedPage(PageReader& r, PrintedPage& page) {
    page.lines.clear();
    PrintedLine line;
    JobItem item;
    bool any = false;
    while (NextJobItem(r.job, item)) {
        any = true;
        switch (item.kind) {
            case JobItemKind::kText: {
                const bool bold = r.style != 0 || (r.master & kMasterBold) != 0;
                for (char c : item.text)
                    line.cells.push_back({static_cast<std::uint8_t>(c), r.colour, bold});
                break;
            }
            case JobItemKind::kCommand:
                Obey(r, item);
                break;
            case JobItemKind::kLineEnd:
                page.lines.push_back(std::move(line));
                line.cells.clear();
                break;
            case JobItemKind::kPageEnd:
                if (!line.cells.empty()) page.lines.push_back(std::move(line));
                return true;
            case JobItemKind::kUnknownCommand:
            case JobItemKind::kTruncatedCommand:
                break;
        }
    }
    // A job that was not checked may end without its form feed.
    if (!line.cells.empty()) page.lines.push_back(std::move(line));
    return any;
}

}  // namespace fehrest::tools
