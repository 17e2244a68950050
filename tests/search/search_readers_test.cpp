// The global search over an index held in memory follows decoded numbers and
// fills the entries only at the end; reading through the store instead must
// leave everything the same: result files, the two entries, slot 0 and the
// word search, after searches from every state the one before leaves, with
// cancels in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "app/startup.h"
#include "browser/index_store.h"
#include "builder.h"
#include "platform/headless_backend.h"
#include "records/program.h"
#include "search/global_search.h"
#include "search/word_index.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

struct Built {
    std::string index, tree, list;
};

Built Synthetic(int entries, int fanout) {
    tools::BuildOutput out;
    tools::BuildError err;
    EXPECT_TRUE(tools::BuildFromSource(tools::SyntheticIndexSource(entries, 5), fanout, out, err))
        << err.message;
    return {out.index, out.tree, out.list};
}

// Some word records pointing at the first entry, past the last one or
// nowhere, as a damaged word list can.
Built WithStrayWordRecords(Built data) {
    const char* const stray[] = {"    1", "99999", "    0", "   -3"};
    for (std::size_t at = 0, n = 0; at + 24 <= data.list.size(); at += 24 * 7, ++n)
        data.list.replace(at + 17, 5, stray[n % 4]);
    return data;
}

// Every first letter of a word, and every third word whole (logical order).
std::vector<std::string> Keys(const std::string& list) {
    std::set<std::string> words;
    for (std::size_t at = 0; at + 24 <= list.size(); at += 24) {
        std::string field = list.substr(at, 16);
        words.insert(field.substr(0, field.find(' ')));
    }
    std::set<std::string> keys;
    int n = 0;
    for (const std::string& w : words) {
        keys.insert(w.substr(0, 1));
        if (n++ % 3 == 0) keys.insert(w);
    }
    return {keys.begin(), keys.end()};
}

std::string EntryState(const IndexEntry& e) {
    std::ostringstream s;
    s << e.title.str() << '|' << e.levelMark << e.mainText.str() << e.subText.str()
      << e.partText.str() << '|' << e.mainNo << ',' << e.subNo << ',' << e.partNo << ',' << e.index
      << ',' << int{e.hitMark};
    return s.str();
}

// What one search leaves that anything after it can see.
std::string StateAfterSearch(Program& p) {
    const BrowserState& b = p.browser;
    const WordSearchState& ws = p.words.state;
    std::ostringstream s;
    s << EntryState(b.currentEntry) << '\n'
      << EntryState(b.previousEntry) << '\n'
      << b.slots[0].current << ' ' << FilePosition(b.slots[0].file) << ' ' << int{b.windowCount}
      << ' ' << int{b.currentSlot} << ' ' << int{p.loop.messageCode} << '\n'
      << ws.lastWord.str() << ' ' << ws.currentRecord << ' ' << int{ws.wordLevel} << '\n';
    if (b.currentSlot > 0) s << ReadFile(b.slots[b.currentSlot].fullPath);
    return s.str();
}

// Runs every key in turn, each search from where the one before left off,
// closing the windows when they run out; cancelAt > 0 answers the cancel
// question with "f" at that poll of every search.
std::vector<std::string> RunSearches(const Built& data, const std::vector<std::string>& keys,
                                     bool throughStore, int cancelAt) {
    TempDir dir;
    WriteFile(dir.File(kIndexFileName), data.index);
    WriteFile(dir.File(kWordTreeFileName), data.tree);
    WriteFile(dir.File(kWordListFileName), data.list);
    std::filesystem::create_directory(dir.File("TEMP"));
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    HeadlessBackend script;
    Program p;
    p.console.backend = &script;
    OpenIndexFile(p);
    SetDefaults(p);
    OpenWordIndex(p);
    std::vector<std::string> states;
    for (const std::string& key : keys) {
        script.script.clear();
        if (cancelAt > 0) script.NoKey(cancelAt - 1).Key(27).NoKey().Key('f');
        p.searchLine.text = PStr<20>(std::string_view(key));
        SearchAll(p, throughStore ? IndexReading::kThroughStore : IndexReading::kHeldWhereItCan);
        states.push_back(StateAfterSearch(p));
        if (p.browser.windowCount == kSlotCount - 1)
            while (p.browser.windowCount > 0) CloseCurrentWindow(p);
    }
    std::filesystem::current_path(home);
    return states;
}

TEST(SearchReaders, HeldIndexAndStoreLeaveTheSameResultsAndState) {
    struct Case {
        int entries, fanout, cancelAt;
        bool strayWords;
    };
    for (const Case c : {Case{700, 24, 0, false}, Case{700, 24, 3, false}, Case{300, 2, 2, false},
                         Case{500, 24, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, cancel at " << c.cancelAt
                                        << (c.strayWords ? ", stray word records" : ""));
        const Built data = c.strayWords ? WithStrayWordRecords(Synthetic(c.entries, c.fanout))
                                        : Synthetic(c.entries, c.fanout);
        const std::vector<std::string> keys = Keys(data.list);
        ASSERT_GT(keys.size(), 20u);
        const auto held = RunSearches(data, keys, false, c.cancelAt);
        const auto store = RunSearches(data, keys, true, c.cancelAt);
        ASSERT_EQ(held.size(), store.size());
        for (std::size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ(held[i], store[i]) << "key " << keys[i];
    }
}

}  // namespace
}  // namespace fehrest::test
