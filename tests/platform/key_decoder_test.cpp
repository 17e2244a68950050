// Key decoding: byte strings from xterm, tmux/screen, rxvt and the Linux
// console in, PC key events out; the escape wait, UTF-8 Persian letters, the
// break request and what is ignored.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"

namespace fehrest {
namespace {

struct Decoded {
    std::vector<KeyEvent> keys;
    KeyStatus last = KeyStatus::kNone;
};

Decoded DecodeAll(const KeyTable& table, const std::string& bytes, int idleMs) {
    KeyInput in{bytes, idleMs};
    Decoded d;
    KeyEvent key;
    while ((d.last = NextKey(table, in, key)) == KeyStatus::kKey) d.keys.push_back(key);
    return d;
}

std::string Show(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%02X ", b);
        out += hex;
    }
    return out;
}

KeyEvent Ext(std::uint8_t scan) {
    return KeyEvent{scan, true};
}
KeyEvent Plain(std::uint8_t code) {
    return KeyEvent{code, false};
}

bool operator==(const KeyEvent& a, const KeyEvent& b) {
    return a.code == b.code && a.extended == b.extended;
}

struct Case {
    std::string bytes;
    std::vector<KeyEvent> keys;
};

void ExpectKeys(const KeyTable& table, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Decoded d = DecodeAll(table, c.bytes, 1000);
        EXPECT_EQ(d.last, KeyStatus::kNone) << "bytes " << Show(c.bytes);
        ASSERT_EQ(d.keys.size(), c.keys.size()) << "bytes " << Show(c.bytes);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(d.keys[i].code, c.keys[i].code) << "bytes " << Show(c.bytes) << " key " << i;
            EXPECT_EQ(d.keys[i].extended, c.keys[i].extended) << "bytes " << Show(c.bytes);
        }
    }
}

TEST(KeyDecoder, ExtendedKeysOfEveryTerminalFamily) {
    KeyTable table = BuildKeyTable({});
    ExpectKeys(
        table,
        {
            {"\x1bOR", {Ext(kScanF3)}},    // xterm, tmux
            {"\x1b[13~", {Ext(kScanF3)}},  // rxvt, vt220
            {"\x1b[[C", {Ext(kScanF3)}},   // Linux console
            {"\x1b[17~", {Ext(kScanF6)}},      {"\x1b[18~", {Ext(kScanF7)}},
            {"\x1b[21~", {Ext(kScanF10)}},     {"\x1b[17;2~", {Ext(kScanShiftF6)}},  // xterm, tmux
            {"\x1b[29~", {Ext(kScanShiftF6)}},  // Linux console, rxvt
            {"\x1bx", {Ext(kScanAltX)}},       {"\x1bX", {Ext(kScanAltX)}},
            {"\x1b[120;3u", {Ext(kScanAltX)}}, {"\x1b[A", {Ext(kScanUp)}},
            {"\x1bOA", {Ext(kScanUp)}},        {"\x1b[B", {Ext(kScanDown)}},
            {"\x1bOB", {Ext(kScanDown)}},      {"\x1b[C", {Ext(kScanRight)}},
            {"\x1bOC", {Ext(kScanRight)}},     {"\x1b[D", {Ext(kScanLeft)}},
            {"\x1bOD", {Ext(kScanLeft)}},      {"\x1b[H", {Ext(kScanHome)}},
            {"\x1bOH", {Ext(kScanHome)}},      {"\x1b[1~", {Ext(kScanHome)}},
            {"\x1b[7~", {Ext(kScanHome)}},     {"\x1b[F", {Ext(kScanEnd)}},
            {"\x1bOF", {Ext(kScanEnd)}},       {"\x1b[4~", {Ext(kScanEnd)}},
            {"\x1b[8~", {Ext(kScanEnd)}},      {"\x1b[5~", {Ext(kScanPgUp)}},
            {"\x1b[6~", {Ext(kScanPgDn)}},
        });
}

TEST(KeyDecoder, PlainKeysAndWhatIsIgnored) {
    KeyTable table = BuildKeyTable({});
    ExpectKeys(table, {
                          {"aA1 ", {Plain('a'), Plain('A'), Plain('1'), Plain(' ')}},
                          {"\r", {Plain(13)}},
                          {"\x7f", {Plain(8)}},  // Backspace as most terminals send it
                          {"\x08", {Plain(8)}},
                          {"\t", {Plain(9)}},
                          {std::string("\0", 1), {}},   // Ctrl-Space
                          {"\x1b[1;5A", {}},            // Ctrl-Up: no PC code here
                          {"\x1b[15~x", {Plain('x')}},  // F5, consumed whole
                          {"\x1b[[Aq", {Plain('q')}},   // Linux F1
                          {"\x1bOPq", {Plain('q')}},    // xterm F1
                          {"\x1b"
                           "a",
                           {}},                                       // Alt-A
                          {"\x1b\x1b[A", {Plain(27), Ext(kScanUp)}},  // ESC, then Up
                          {"\x1b[A\x1b[B", {Ext(kScanUp), Ext(kScanDown)}},
                          {"\xc3\xa9", {}},             // e acute
                          {"\xff\x80z", {Plain('z')}},  // bytes no UTF-8 starts with
                          {"\xd8\x41", {Plain('A')}},   // broken UTF-8: the lead byte goes
                      });
}

TEST(KeyDecoder, PersianLayoutLettersArriveAsTheirLatinKeys) {
    KeyTable table = BuildKeyTable({});
    ExpectKeys(table,
               {
                   {"\xd8\xb4", {Plain('a')}},                      // sheen
                   {"\xd9\x81\xd9\x87", {Plain('t'), Plain('i')}},  // feh, heh
                   {"\xdb\xb1\xd9\xa2", {Plain('1'), Plain('2')}},  // Persian one, Arabic-Indic two
                   {"\xda\xaf", {Plain('\'')}},                     // gaf
                   // Alt with the tah of the X key is Alt-X; Alt with other letters
                   // is consumed whole and gives nothing.
                   {"\x1b\xd8\xb7", {Ext(kScanAltX)}},
                   {"\x1b\xd8\xb4"
                    "a",
                    {Plain('a')}},
               });
}

TEST(KeyDecoder, LoneEscapeWaitsFiftyMilliseconds) {
    KeyTable table = BuildKeyTable({});
    struct Timed {
        std::string bytes;
        int idleMs;
        KeyStatus last;
        std::vector<KeyEvent> keys;
    };
    const Timed cases[] = {
        {"\x1b", 0, KeyStatus::kIncomplete, {}},
        {"\x1b", 49, KeyStatus::kIncomplete, {}},
        {"\x1b", 50, KeyStatus::kNone, {Plain(27)}},
        {"\x1b[", 10, KeyStatus::kIncomplete, {}},
        {"\x1b[17", 10, KeyStatus::kIncomplete, {}},
        {"\x1b[17;2", 10, KeyStatus::kIncomplete, {}},
        {"\x1bO", 10, KeyStatus::kIncomplete, {}},
        // A sequence that never completes: ESC, then its bytes as typed keys.
        {"\x1b[", 60, KeyStatus::kNone, {Plain(27), Plain('[')}},
        {"\x1bO", 60, KeyStatus::kNone, {Plain(27), Plain('O')}},
        {"a\x1b", 0, KeyStatus::kIncomplete, {Plain('a')}},
        {"\xd8", 0, KeyStatus::kIncomplete, {}},
        {"\xd8", 60, KeyStatus::kNone, {}},
        // A whole sequence needs no wait.
        {"\x1b[A", 0, KeyStatus::kNone, {Ext(kScanUp)}},
    };
    for (const Timed& t : cases) {
        Decoded d = DecodeAll(table, t.bytes, t.idleMs);
        EXPECT_EQ(d.last, t.last) << Show(t.bytes) << "after " << t.idleMs << " ms";
        EXPECT_EQ(d.keys.size(), t.keys.size()) << Show(t.bytes) << "after " << t.idleMs;
        for (std::size_t i = 0; i < std::min(d.keys.size(), t.keys.size()); ++i)
            EXPECT_TRUE(d.keys[i] == t.keys[i]) << Show(t.bytes) << "key " << i;
    }
}

TEST(KeyDecoder, IncompleteInputStaysPendingUntilTheRestArrives) {
    KeyTable table = BuildKeyTable({});
    KeyInput in{"\x1b[1", 0};
    KeyEvent key;
    ASSERT_EQ(NextKey(table, in, key), KeyStatus::kIncomplete);
    in.pending += "7~";
    ASSERT_EQ(NextKey(table, in, key), KeyStatus::kKey);
    EXPECT_TRUE(key == Ext(kScanF6));
    EXPECT_EQ(NextKey(table, in, key), KeyStatus::kNone);
}

TEST(KeyDecoder, CtrlCBreaksAndCtrlZSuspendsWhereverTheyStand) {
    KeyTable table = BuildKeyTable({});
    for (auto [control, status] :
         {std::pair{'\x03', KeyStatus::kBreak}, std::pair{'\x1a', KeyStatus::kSuspend}}) {
        KeyInput in{std::string("ab") + control + "c", 100};
        KeyEvent key;
        EXPECT_EQ(NextKey(table, in, key), KeyStatus::kKey);
        EXPECT_EQ(NextKey(table, in, key), KeyStatus::kKey);
        EXPECT_EQ(key.code, 'b');
        EXPECT_EQ(NextKey(table, in, key), status);
        // The keys after it stay for the program, after the break or the return.
        ASSERT_EQ(NextKey(table, in, key), KeyStatus::kKey);
        EXPECT_EQ(key.code, 'c');
    }
}

// Whatever arrives, decoding ends: every call takes bytes off or stops, and
// once the escape wait is over nothing stays pending.
TEST(KeyDecoder, AnyInputIsDecodedToTheEnd) {
    KeyTable table = BuildKeyTable({});
    const std::string alphabet =
        std::string("\x1b[O0129;~ABCRx\x7f\r\xd8\xb4\xdb\xc3\x80\xbf\xff", 23);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (std::uint32_t n = next() % 12; n > 0; --n) bytes += alphabet[next() % alphabet.size()];
        KeyInput in{bytes, 1000};
        KeyEvent key;
        KeyStatus status = KeyStatus::kKey;
        std::size_t calls = 0;
        while (status == KeyStatus::kKey || status == KeyStatus::kBreak ||
               status == KeyStatus::kSuspend) {
            status = NextKey(table, in, key);
            ASSERT_LE(++calls, bytes.size() + 1) << Show(bytes);
        }
        EXPECT_EQ(status, KeyStatus::kNone) << Show(bytes);
        EXPECT_TRUE(in.pending.empty()) << Show(bytes);
    }
}

TEST(KeyDecoder, TerminalStringsComeFirstAndExtendTheTable) {
    // A terminal whose F3 sends what the built-in table knows as F6, and whose
    // Home sends a sequence no built-in entry has.
    KeyTable table = BuildKeyTable({{"\x1b[17~", Ext(kScanF3)},
                                    {"\x1b[99z", Ext(kScanHome)},
                                    {"", Ext(kScanEnd)},
                                    {"q", Ext(kScanEnd)}});
    ExpectKeys(table, {
                          {"\x1b[17~", {Ext(kScanF3)}},
                          {"\x1b[99z", {Ext(kScanHome)}},
                          {"q", {Plain('q')}},  // a terminal string that is no sequence is left out
                      });
}

}  // namespace
}  // namespace fehrest
