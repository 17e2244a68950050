// The file layer's read window, held files and gathered writes, which the
// store and the search lean on: reads anywhere, forwards and backwards and past the end, give the
// file's bytes; gathered writes are on disk once read, flushed or closed, and
// a failure in handing them over is fatal as at the write.
#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.h"
#include "platform/file_io.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST(FileBuffering, WindowedAndHeldReadsGiveTheFilesBytesAnywhere) {
    TempDir dir;
    const std::string bytes = Pattern(200000);
    WriteFile(dir.File("data"), bytes);
    // Forwards in entry-sized steps, backwards across window and page
    // boundaries, scattered, across the end, and blocks larger than the window
    // takes.
    std::vector<std::pair<std::int64_t, std::size_t>> reads;
    for (std::int64_t at = 0; at < 70000; at += 112) reads.push_back({at, 112});
    for (std::int64_t at = 100000; at > 20000; at -= 112) reads.push_back({at, 112});
    for (std::int64_t at : {199990, 5, 131071, 32767, 65535, 199999}) reads.push_back({at, 24});
    reads.push_back({199900, 200});
    reads.push_back({1000, 512});
    reads.push_back({32000, 4096});
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held whole" : "through the window");
        File f;
        OpenFile(f, dir.File("data"), OpenMode::kRead);
        if (held) HoldWhole(f);
        for (auto [at, n] : reads) {
            std::string got(n, '\x55');
            std::size_t count = ReadAt(f, at, got.data(), n);
            ASSERT_EQ(count, std::min<std::size_t>(n, bytes.size() - at)) << at;
            ASSERT_EQ(got.substr(0, count), bytes.substr(at, count)) << at;
            // In place, where the bytes are in memory already.
            if (const std::uint8_t* in = ReadInPlaceAt(f, at, count)) {
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(in), count),
                          got.substr(0, count));
            }
        }
        std::string past(6, '\0');
        EXPECT_EQ(ReadAt(f, 300000, past.data(), 6), 0u);
        CloseFile(f);
    }
}

// A file held whole that is cut short behind the program reads as what is
// left of it, never as bytes it does not have.
TEST(FileBuffering, AHeldFileCutShortReadsAsWhatIsLeft) {
    TempDir dir;
    const std::string bytes = Pattern(100000);
    WriteFile(dir.File("data"), bytes);
    File f;
    OpenFile(f, dir.File("data"), OpenMode::kRead);
    HoldWhole(f);
    std::string got(112, '\0');
    ASSERT_EQ(ReadAt(f, 0, got.data(), 112), 112u);  // the first page is in
    WriteFile(dir.File("data"), bytes.substr(0, 40000));
    EXPECT_EQ(ReadAt(f, 39950, got.data(), 112), 50u);
    EXPECT_EQ(got.substr(0, 50), bytes.substr(39950, 50));
    EXPECT_EQ(ReadAt(f, 70000, got.data(), 112), 0u);
    EXPECT_EQ(ReadInPlaceAt(f, 39950, 112), nullptr);
    CloseFile(f);
}

// A file smaller than the window: its window is the file, and reads across
// or past its end, in any order, give what is there.
TEST(FileBuffering, ReadsAroundTheEndOfASmallFileGiveWhatIsThere) {
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{448}}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const std::string bytes = Pattern(size);
        WriteFile(dir.File("data"), bytes);
        File f;
        OpenFile(f, dir.File("data"), OpenMode::kRead);
        for (std::int64_t at : {std::int64_t{0}, std::int64_t(size) - 3, std::int64_t(size),
                                std::int64_t(size) + 10, std::int64_t{1}, std::int64_t{0}}) {
            if (at < 0) continue;
            std::string got(112, '\x55');
            const std::size_t count = ReadAt(f, at, got.data(), 112);
            const std::size_t there = at < std::int64_t(size) ? size - at : 0;
            ASSERT_EQ(count, std::min<std::size_t>(112, there)) << at;
            ASSERT_EQ(got.substr(0, count), bytes.substr(std::min<std::size_t>(at, size), count));
        }
        CloseFile(f);
    }
}

TEST(FileBuffering, GatheredWritesReachTheFileWhenReadFlushedOrClosed) {
    TempDir dir;
    File f;
    OpenFile(f, dir.File("out"), OpenMode::kCreate);
    BufferWrites(f);
    ResetFileLayer();
    for (int i = 0; i < 1000; ++i) WriteBlock(f, "abcdef", 6);
    EXPECT_EQ(FileLayer().writes, 1000);
    EXPECT_EQ(FileSize(f), 6000);
    EXPECT_EQ(ReadFile(dir.File("out")).size(), 0u);  // all still gathered

    std::string back(6, '\0');
    EXPECT_EQ(ReadAt(f, 5994, back.data(), 6), 6u);  // a read sees every write
    EXPECT_EQ(back, "abcdef");
    EXPECT_EQ(ReadFile(dir.File("out")).size(), 6000u);

    std::string front(12, '\0');
    EXPECT_EQ(ReadAt(f, 0, front.data(), 12), 12u);
    SeekFile(f, 6);
    WriteBlock(f, "XY", 2);  // a write elsewhere, then one after the end
    SeekFile(f, 6000);
    WriteBlock(f, "Z", 1);
    // Bytes read before are read again as they are now, never from memory.
    EXPECT_EQ(ReadAt(f, 0, front.data(), 12), 12u);
    EXPECT_EQ(front, "abcdefXYcdef");
    EXPECT_EQ(ReadAt(f, 5998, front.data(), 12), 3u);
    EXPECT_EQ(front.substr(0, 3), "efZ");
    // Looked at in place, the bytes are as they are now too, and none are
    // while writes wait.
    const std::uint8_t* in = ReadInPlaceAt(f, 0, 12);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in), 12), "abcdefXYcdef");
    WriteBlock(f, "?", 1);
    EXPECT_EQ(ReadInPlaceAt(f, 0, 6), nullptr);
    FlushFile(f);
    std::string onDisk = ReadFile(dir.File("out"));
    EXPECT_EQ(onDisk.size(), 6002u);
    EXPECT_EQ(onDisk.substr(0, 12), "abcdefXYcdef");
    WriteBlock(f, "!", 1);
    CloseFile(f);
    EXPECT_EQ(ReadFile(dir.File("out")).back(), '!');
    ResetFileLayer();
}

TEST(FileBuffering, AFullDiskAtTheFlushIsFatal) {
    File f;
    OpenFile(f, "/dev/full", OpenMode::kReadWrite);
    BufferWrites(f);
    WriteBlock(f, "abcdef", 6);
    EXPECT_EQ(ExitStatus([&] { FlushFile(f); }), kDiskWriteError);
    WriteBlock(f, "abcdef", 6);
    EXPECT_EQ(ExitStatus([&] { CloseFile(f); }), kDiskWriteError);
}

}  // namespace
}  // namespace fehrest::test
