// Terminal input decoding: the built-in sequence table, escape sequences,
// UTF-8 and the plain bytes.
#include "platform/key_decoder.h"

#include <cstdint>

#include "platform/keys.h"
#include "platform/layout_keys.h"

namespace fehrest {
namespace {

struct BuiltinSequence {
    const char* bytes;
    std::uint8_t scan;
};

// xterm in either cursor-key mode, tmux and screen, rxvt (ESC [7~ / [8~ for
// Home/End, ESC [13~ for F3) and the Linux console (ESC [[C for F3, its
// Shift-F6 being F16, ESC [29~, which rxvt also sends). Alt-X arrives as ESC x
// or ESC X, or as the CSI u and modifyOtherKeys forms of newer terminals.
const BuiltinSequence kBuiltinSequences[] = {
    {"\x1bOR", kScanF3},          {"\x1b[13~", kScanF3},      {"\x1b[[C", kScanF3},
    {"\x1b[17~", kScanF6},        {"\x1b[18~", kScanF7},      {"\x1b[21~", kScanF10},
    {"\x1b[17;2~", kScanShiftF6}, {"\x1b[29~", kScanShiftF6}, {"\x1bx", kScanAltX},
    {"\x1bX", kScanAltX},         {"\x1b[120;3u", kScanAltX}, {"\x1b[27;3;120~", kScanAltX},
    {"\x1b[H", kScanHome},        {"\x1bOH", kScanHome},      {"\x1b[1~", kScanHome},
    {"\x1b[7~", kScanHome},       {"\x1b[F", kScanEnd},       {"\x1bOF", kScanEnd},
    {"\x1b[4~", kScanEnd},        {"\x1b[8~", kScanEnd},      {"\x1b[A", kScanUp},
    {"\x1bOA", kScanUp},          {"\x1b[B", kScanDown},      {"\x1bOB", kScanDown},
    {"\x1b[C", kScanRight},       {"\x1bOC", kScanRight},     {"\x1b[D", kScanLeft},
    {"\x1bOD", kScanLeft},        {"\x1b[5~", kScanPgUp},     {"\x1b[6~", kScanPgDn},
};

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kCtrlZ = 0x1A;

// How the bytes at the front of pending begin an escape sequence.
struct EscapeMatch {
    bool incomplete = false;  // more bytes may still come
    std::size_t length = 0;   // bytes to consume
    bool isKey = false;
    KeyEvent key;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The length of a syntactically complete CSI (ESC [ params intermediates
// final) or SS3 (ESC O final) sequence at the front of s; 0 when s ends first.
std::size_t ControlSequenceLength(const std::string& s) {
    if (s[1] == 'O') {
        if (s.size() < 3) return 0;
        return s[2] == '\x1b' ? 2 : 3;  // a new sequence already
    }
    if (s.size() >= 3 && s[2] == '[') return s.size() >= 4 ? 4 : 0;  // Linux ESC [[A
    std::size_t i = 2;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
    if (i >= s.size()) return 0;
    return (s[i] >= 0x40 && s[i] <= 0x7E) ? i + 1 : i;  // a broken one ends before the stray byte
}

constexpr EscapeMatch kEscKey{false, 1, true, KeyEvent{27, false}};

std::size_t Utf8Length(std::uint8_t b);
char32_t DecodeUtf8(const std::string& s, std::size_t n);

// Alt with a letter of a Persian keyboard layout arrives as ESC and the letter's
// UTF-8 bytes: the letter on the X key is Alt-X, as ESC x is; any other such
// letter is an Alt key the program has no use for.
EscapeMatch MatchAltLetter(const std::string& s, bool waited) {
    EscapeMatch m;
    std::size_t n = Utf8Length(static_cast<std::uint8_t>(s[1]));
    if (n == 0) {
        m.length = 2;
        return m;
    }
    if (s.size() < 1 + n) {
        if (waited) {
            m.length = s.size();
            return m;
        }
        m.incomplete = true;
        return m;
    }
    m.length = 1 + n;
    char key = LatinKeyForUnicode(DecodeUtf8(s.substr(1), n));
    if (key == 'x' || key == 'X') {
        m.isKey = true;
        m.key = KeyEvent{kScanAltX, true};
    }
    return m;
}

// waited: the escape wait is over, so no more bytes belong to this sequence.
EscapeMatch MatchEscape(const KeyTable& table, const std::string& s, bool waited) {
    EscapeMatch m;
    const KeySequence* best = nullptr;
    for (const KeySequence& seq : table) {
        if (StartsWith(s, seq.bytes)) {
            if (best == nullptr || seq.bytes.size() > best->bytes.size()) best = &seq;
        } else if (!waited && seq.bytes.size() > s.size() && StartsWith(seq.bytes, s)) {
            m.incomplete = true;
        }
    }
    if (best != nullptr && !m.incomplete) {
        m.length = best->bytes.size();
        m.isKey = true;
        m.key = best->key;
        return m;
    }
    if (m.incomplete) return m;
    if (s.size() == 1) {
        if (waited) return kEscKey;
        m.incomplete = true;
        return m;
    }
    if (s[1] == '[' || s[1] == 'O') {
        m.length = ControlSequenceLength(s);
        if (m.length == 0 && waited) return kEscKey;  // ESC, then [ or O typed as keys
        m.incomplete = m.length == 0;
        return m;
    }
    if (s[1] == kEsc) return kEscKey;  // the first ESC stands alone
    if (static_cast<std::uint8_t>(s[1]) >= 0x80) return MatchAltLetter(s, waited);
    m.length = 2;  // an Alt key the program has no use for
    return m;
}

// The number of bytes of the UTF-8 character led by b; 0 for a byte that
// cannot lead one.
std::size_t Utf8Length(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Decodes the UTF-8 character at the front of s, n bytes long; 0 when its
// continuation bytes are wrong.
char32_t DecodeUtf8(const std::string& s, std::size_t n) {
    char32_t ch = static_cast<std::uint8_t>(s[0]) & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        auto b = static_cast<std::uint8_t>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (b & 0x3F);
    }
    return ch;
}

}  // namespace

KeyTable BuildKeyTable(const std::vector<KeySequence>& fromTerminal) {
    KeyTable table;
    auto add = [&table](const KeySequence& seq) {
        if (seq.bytes.size() < 2 || seq.bytes[0] != kEsc) return;  // not a sequence
        for (const KeySequence& have : table)
            if (have.bytes == seq.bytes) return;
        table.push_back(seq);
    };
    for (const KeySequence& seq : fromTerminal) add(seq);
    for (const BuiltinSequence& b : kBuiltinSequences) add({b.bytes, KeyEvent{b.scan, true}});
    return table;
}

KeyStatus NextKey(const KeyTable& table, KeyInput& in, KeyEvent& key) {
    std::string& s = in.pending;
    const bool waited = in.idleMs >= kEscapeWaitMs;
    while (!s.empty()) {
        auto b = static_cast<std::uint8_t>(s[0]);
        if (b == kEsc) {
            EscapeMatch m = MatchEscape(table, s, waited);
            if (m.incomplete) return KeyStatus::kIncomplete;
            s.erase(0, m.length);
            if (!m.isKey) continue;
            key = m.key;
            return KeyStatus::kKey;
        }
        if (b == kCtrlC || b == kCtrlZ) {
            s.erase(0, 1);
            return b == kCtrlC ? KeyStatus::kBreak : KeyStatus::kSuspend;
        }
        if (b < 0x80) {
            s.erase(0, 1);
            if (b == 0) continue;  // Ctrl-Space: 0 would read as an extended key's prefix
            key = KeyEvent{static_cast<std::uint8_t>(b == 0x7F ? 8 : b), false};
            return KeyStatus::kKey;
        }
        std::size_t n = Utf8Length(b);
        if (n == 0) {
            s.erase(0, 1);
            continue;
        }
        if (s.size() < n) {
            if (!waited) return KeyStatus::kIncomplete;
            s.clear();  // a character cut short for good
            continue;
        }
        char32_t ch = DecodeUtf8(s, n);
        if (ch == 0) {
            s.erase(0, 1);
            continue;
        }
        s.erase(0, n);
        if (char latin = LatinKeyForUnicode(ch)) {
            key = KeyEvent{static_cast<std::uint8_t>(latin), false};
            return KeyStatus::kKey;
        }
    }
    return KeyStatus::kNone;
}

}  // namespace fehrest
