// The indexes of growing size with a marker word in a fixed number of part
// titles. The marker begins with a letter no synthetic word has, so its hits
// are exactly the marked titles; part titles, so that every hit costs the
// search a walk back to its sub and main titles.
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "bench_index.h"
#include "support/scenario.h"

namespace fehrest::bench {
namespace {

const char kMarker[] = "ژاله";
const char kHeader[] = "level\tmain\tsub\tpart\ttext\n";

// The marker's bytes as the word list holds them: built on its own.
std::string MarkerBytes() {
    const tools::BuildOutput out = Built(std::string(kHeader) + "*\t1\t0\t0\t" + kMarker + "\n");
    return ParseWordList(out.list).at(0).word;
}

// The first part title of evenly spread main titles: each hit in a main title
// of its own, so the walk back to its titles is no shorter where hits crowd
// (as they do in a small index) than where they are far apart.
std::string MarkedSource(int entries, int markerHits) {
    std::istringstream in(tools::SyntheticIndexSource(entries, 1));
    std::vector<std::string> lines;
    std::vector<std::size_t> firstPartTitles;
    bool partSeen = true;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("*\t", 0) == 0) partSeen = false;
        if (!partSeen && line.rfind(".\t", 0) == 0) {
            firstPartTitles.push_back(lines.size());
            partSeen = true;
        }
        lines.push_back(line);
    }
    if (static_cast<int>(firstPartTitles.size()) < markerHits)
        throw std::runtime_error("too few main titles for the marker");
    for (int k = 0; k < markerHits; ++k)
        lines[firstPartTitles[k * firstPartTitles.size() / markerHits]] +=
            std::string(" ") + kMarker;
    std::string source;
    for (const std::string& line : lines) source += line + "\n";
    return source;
}

struct Stored {
    test::TempDir dir;
    SizedIndex index;
};

std::unique_ptr<Stored> Make(int entries, int markerHits) {
    auto s = std::make_unique<Stored>();
    const tools::BuildOutput out = Built(MarkedSource(entries, markerHits));
    PlaceDataFiles(s->dir.path(), out);
    const std::vector<ListWord> words = ParseWordList(out.list);
    SizedIndex& x = s->index;
    x.dir = s->dir.path();
    x.entries = out.entries;
    x.marker = MarkerBytes();
    x.markerHits = PrefixCount(words, x.marker);
    x.common = MostFrequentWord(words);
    x.commonHits = PrefixCount(words, x.common);
    if (x.markerHits != markerHits) throw std::runtime_error("the marker stands elsewhere too");
    return s;
}

}  // namespace

const SizedIndex& TheSizedIndex(int entries, int markerHits) {
    static std::map<std::pair<int, int>, std::unique_ptr<Stored>> built;
    std::unique_ptr<Stored>& s = built[{entries, markerHits}];
    if (!s) s = Make(entries, markerHits);
    std::filesystem::current_path(s->index.dir);
    return s->index;
}

}  // namespace fehrest::bench
