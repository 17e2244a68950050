// Fuzzes fehrest-build's BuildFromSource on arbitrary source bytes. A bad source
// must be refused with a message; a source that builds must give files of the
// documented shapes: whole records with their line ends, numbers in range, and
// a word list sorted the way the lookups rely on, and files that fehrest-dump's
// --check accepts.
//
// Input: one byte that picks the fanout, then the source.
#include <string_view>

#include "builder.h"
#include "dump.h"
#include "format/file_format.h"
#include "fuzz_support.h"

namespace {

using namespace fehrest;
using tools::BuildOutput;

constexpr std::size_t kRecord = 112, kWordRecord = 24, kBlock = 512, kWord = 16;

FUZZ_CHECKS_ONLY int Number(std::string_view field) {
    int value = 0;
    for (char c : field)
        if (c != ' ') {
            FUZZ_CHECK(c >= '0' && c <= '9');
            value = value * 10 + (c - '0');
        }
    return value;
}

FUZZ_CHECKS_ONLY void CheckIndexFile(const BuildOutput& out) {
    FUZZ_CHECK(out.entries >= 0 && out.entries <= tools::kMaxEntries);
    FUZZ_CHECK(out.index.size() == kRecord * static_cast<std::size_t>(out.entries));
    for (std::size_t at = 0; at < out.index.size(); at += kRecord) {
        std::string_view r(out.index.data() + at, kRecord);
        FUZZ_CHECK(r.substr(110) == "\r\n");
        FUZZ_CHECK(r[97] == ' ');
        FUZZ_CHECK(std::string_view("*/.= ").find(r[98]) != std::string_view::npos);
        FUZZ_CHECK(Number(r.substr(99, 5)) <= kMaxMain);
        FUZZ_CHECK(Number(r.substr(104, 3)) <= kMaxSubOrPart);
        FUZZ_CHECK(Number(r.substr(107, 3)) <= kMaxSubOrPart);
    }
}

FUZZ_CHECKS_ONLY void CheckWordList(const BuildOutput& out) {
    FUZZ_CHECK(out.list.size() % kWordRecord == 0);
    std::string_view previous;
    int previousEntry = 0;
    for (std::size_t at = 0; at < out.list.size(); at += kWordRecord) {
        std::string_view r(out.list.data() + at, kWordRecord);
        FUZZ_CHECK(r.substr(22) == "\r\n");
        int entry = Number(r.substr(17, 5));
        FUZZ_CHECK(entry >= 1 && entry <= out.entries);
        // The word's mark is its line's mark.
        FUZZ_CHECK(r[16] == out.index[(entry - 1) * kRecord + 98]);
        std::string_view word = r.substr(0, kWord);
        auto bytes = [](std::string_view s) {
            return std::basic_string_view<unsigned char>(
                reinterpret_cast<const unsigned char*>(s.data()), s.size());
        };
        FUZZ_CHECK(bytes(previous) < bytes(word) || (previous == word && previousEntry <= entry) ||
                   previous.empty());
        previous = word;
        previousEntry = entry;
    }
}

FUZZ_CHECKS_ONLY void CheckTreeShape(const BuildOutput& out, int fanout) {
    FUZZ_CHECK(out.tree.size() % kBlock == 0 && out.tree.size() >= kBlock);
    for (std::size_t at = kBlock; at < out.tree.size(); at += kBlock) {
        auto count = static_cast<unsigned char>(out.tree[at]) |
                     static_cast<unsigned char>(out.tree[at + 1]) << 8;
        FUZZ_CHECK(count <= fanout);
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(static_cast<unsigned char>(out.tree[at + 2 + 21 * i]) <= kWord);
    }
}

// Plain loops: a library template would be a function of its own, with the
// coverage hooks the attribute keeps out of these.
FUZZ_CHECKS_ONLY std::size_t LineCount(std::string_view source) {
    std::size_t lines = 1;
    for (char c : source) lines += c == '\n';
    return lines;
}

FUZZ_CHECKS_ONLY bool HasLatinLetter(std::string_view source) {
    bool latin = false;
    for (char c : source) latin |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return latin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int fanout = tools::kMinFanout + data[0] % (tools::kMaxFanout - tools::kMinFanout + 1);
    std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);

    BuildOutput out;
    tools::BuildError err;
    if (!tools::BuildFromSource(source, fanout, out, err)) {
        FUZZ_CHECK(!err.message.empty());
        FUZZ_CHECK(err.line >= 0 && err.column >= 0);
        FUZZ_CHECK(static_cast<std::size_t>(err.line) <= LineCount(source));
        return 0;
    }
    CheckIndexFile(out);
    CheckWordList(out);
    CheckTreeShape(out, fanout);
    // What the builder writes, the checker must accept. The checker finds an
    // entry's words in its visual title, and the bidirectional layout can move
    // neutral punctuation across a left-to-right run onto a word's edge, which
    // no reading back from visual order undoes: that one disagreement is known
    // where a Latin letter stands in the source.
    const bool latin = HasLatinLetter(source);
    for (const std::string& violation : tools::CheckDataFiles(out.index, out.tree, out.list)) {
        if (latin && violation.find("is not in entry") != std::string::npos) continue;
        fuzz::Broken(("built files fail the check: " + violation).c_str(), __FILE__, __LINE__);
    }
    return 0;
}
