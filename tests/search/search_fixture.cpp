// The go-to-word and global search fixture.
#include "search/search_fixture.h"

#include <filesystem>

#include "app/startup.h"
#include "browser/index_store.h"
#include "search/word_index.h"

namespace fehrest::test {

std::string OneLeafTree(const std::vector<WordRec>& records) {
    std::vector<TreeKey> keys;
    // Only neighbours are compared, so equal words must be adjacent: 1001 records of "ab" give one
    // key at record 1, while a repeat further on would get a second key.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (keys.empty() || keys.back().key != records[i].word)
            keys.push_back({records[i].word, static_cast<std::int32_t>(i + 1)});
    return TreeHeaderBlock(1, 1) + TreeBlock(keys);
}

std::string WordList(const std::vector<WordRec>& records) {
    std::string list;
    for (const WordRec& r : records) list += WordRecordBytes(r.word, r.mark, r.entry);
    return list;
}

std::string ResultFileBytes(const std::string& phrase, const std::string& levelSet,
                            const std::vector<Written>& entries) {
    // Bytes not set below stay zero, so no hit counts are expected in the file.
    std::string h(512, '\0');
    // Each string is a length byte followed by its text, at 0 and 256; equal-length replacement
    // keeps the header at 512 bytes.
    h[0] = static_cast<char>(phrase.size());
    h.replace(1, phrase.size(), phrase);
    h[256] = static_cast<char>(levelSet.size());
    h.replace(257, levelSet.size(), levelSet);
    for (const Written& e : entries) h += Int32Bytes(e.record) + e.mark + static_cast<char>(e.kind);
    return h;
}

void SearchFixture::Open(const std::vector<Record>& index, const std::vector<WordRec>& words) {
    WriteIndexFile(File(kIndexFileName), index);
    // An existing TEMP is no error, so a test can call this again after closing the program's
    // files.
    std::filesystem::create_directory(File("TEMP"));
    WriteTree(OneLeafTree(words));
    WriteList(WordList(words));
    OpenIndexFile(*program);
    SetDefaults(*program);
    OpenWordIndex(*program);
}

void SearchFixture::Type(const std::string& logical) {
    program->searchLine.text = PStr<20>(std::string_view(logical));
}

// The number is that of the search, not the slot: closed windows do not free theirs.
std::string SearchFixture::ResultFile(int n) const {
    return ReadFile(File("TEMP/Srch" + std::to_string(n) + ".QD$"));
}

}  // namespace fehrest::test
