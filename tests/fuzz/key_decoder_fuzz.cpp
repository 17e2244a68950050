// Fuzzes the key decoder on arbitrary terminal input: bytes arriving in
// chunks with arbitrary pauses between them, over a key table that holds
// arbitrary strings of the terminal's own. Every call must make progress (a key
// or the break takes at least one byte off the front, and nothing else is
// taken but what the decoder drops), wait only when it may (for an escape
// sequence or a UTF-8 character cut short, before the escape wait is over),
// and once the wait is over everything pending must come out.
//
// Input: the terminal's key strings (one a line: a scan code byte, then the
// sequence), the part marker, then chunks: a byte that picks the pause after
// the chunk and its length (0 to 15), then the chunk's bytes.
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

namespace {

using namespace fehrest;

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kCtrlCByte = 0x03;
constexpr std::uint8_t kCtrlZByte = 0x1A;
constexpr int kPauses[] = {0, 1, kEscapeWaitMs - 1, kEscapeWaitMs, kEscapeWaitMs + 1, 1000};

bool IsTableKeyEnding(const KeyTable& table, std::string_view taken, KeyEvent key) {
    return std::any_of(table.begin(), table.end(), [&](const KeySequence& seq) {
        return seq.key.code == key.code && seq.key.extended == key.extended &&
               taken.size() >= seq.bytes.size() &&
               taken.substr(taken.size() - seq.bytes.size()) == seq.bytes;
    });
}

// What one call took off the front must account for what it returned.
void CheckTaken(const KeyTable& table, std::string_view taken, KeyStatus status, KeyEvent key) {
    const auto last = taken.empty() ? 0 : static_cast<std::uint8_t>(taken.back());
    if (status == KeyStatus::kBreak || status == KeyStatus::kSuspend) {
        FUZZ_CHECK(last == (status == KeyStatus::kBreak ? kCtrlCByte : kCtrlZByte));
        return;
    }
    if (key.extended) {
        // A sequence of the table, or Alt with the letter on the X key of a
        // Persian layout (ESC and the letter's UTF-8 bytes).
        const bool persianAlt =
            last >= 0x80 &&
            std::string_view(taken).find(static_cast<char>(kEscByte)) != std::string_view::npos;
        FUZZ_CHECK(IsTableKeyEnding(table, taken, key) || persianAlt);
        return;
    }
    FUZZ_CHECK(key.code != 0);
    if (key.code == kEscByte) {
        FUZZ_CHECK(last == kEscByte);
    } else if (last < 0x80) {
        // A plain byte is its own key (DEL reads as Backspace).
        FUZZ_CHECK(last == key.code || (last == 0x7F && key.code == 8));
        FUZZ_CHECK(last != kEscByte && last != kCtrlCByte && last != kCtrlZByte);
    }
    // Otherwise a Persian letter or digit in UTF-8, as its Latin key.
}

// Calls the decoder until it has nothing to give; returns the last status.
KeyStatus Drain(const KeyTable& table, KeyInput& in) {
    const bool waited = in.idleMs >= kEscapeWaitMs;
    // Each key takes a byte at least, so the pending bytes bound the calls.
    const std::size_t mostCalls = in.pending.size() + 1;
    for (std::size_t calls = 0; calls < mostCalls; ++calls) {
        const std::string before = in.pending;
        KeyEvent key{0xEE, true};
        const KeyStatus status = NextKey(table, in, key);
        const std::string& after = in.pending;
        // Bytes leave from the front only.
        FUZZ_CHECK(after.size() <= before.size() &&
                   std::string_view(before).substr(before.size() - after.size()) == after);
        const std::string_view taken =
            std::string_view(before).substr(0, before.size() - after.size());
        switch (status) {
            case KeyStatus::kNone:
                FUZZ_CHECK(after.empty());
                return status;
            case KeyStatus::kIncomplete: {
                FUZZ_CHECK(!waited && !after.empty());
                const auto first = static_cast<std::uint8_t>(after[0]);
                FUZZ_CHECK(first == kEscByte || first >= 0xC2);
                return status;
            }
            case KeyStatus::kKey:
            case KeyStatus::kBreak:
            case KeyStatus::kSuspend:
                FUZZ_CHECK(!taken.empty());
                CheckTaken(table, taken, status, key);
                break;
        }
    }
    fuzz::Broken("the decoder made no progress", __FILE__, __LINE__);
}

std::vector<KeySequence> TerminalStrings(std::string_view part) {
    std::vector<KeySequence> strings;
    for (const std::string& line : fuzz::Lines(part, 32)) {
        if (line.empty()) continue;
        const auto scan = static_cast<std::uint8_t>(line[0]);
        strings.push_back({line.substr(1), KeyEvent{scan, true}});
    }
    return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 2);
    const KeyTable table = BuildKeyTable(TerminalStrings(parts[0]));
    for (std::size_t i = 0; i < table.size(); ++i) {
        FUZZ_CHECK(table[i].bytes.size() >= 2 && table[i].bytes[0] == '\x1b');
        for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(table[j].bytes != table[i].bytes);
    }

    KeyInput in;
    std::string_view script = parts[1];
    while (!script.empty()) {
        const auto control = static_cast<std::uint8_t>(script[0]);
        const std::size_t length = std::min<std::size_t>(control & 0x0F, script.size() - 1);
        in.pending.append(script.substr(1, length));
        script.remove_prefix(1 + length);
        in.idleMs = 0;  // a byte just arrived
        Drain(table, in);
        in.idleMs = kPauses[(control >> 4) % std::size(kPauses)];
        Drain(table, in);
    }
    // Once the escape wait is over for good, nothing is left pending.
    in.idleMs = 1000;
    FUZZ_CHECK(Drain(table, in) == KeyStatus::kNone);
    return 0;
}
