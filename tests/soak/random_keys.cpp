// Random keys for the whole program and the invariants of the main loop's wait.
#include "random_keys.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "console/keyboard.h"
#include "fuzz_support.h"
#include "persian/keyboard_map.h"
#include "platform/file_io.h"

namespace fehrest::soak {

namespace {

KeyEvent Plain(std::uint8_t code) {
    return {code, false};
}
KeyEvent Extended(std::uint8_t scan) {
    return {scan, true};
}

// Runs of keys a user types as one thought. ESC waits in a real terminal are
// no matter here: the keys arrive as the program reads them. In these strings
// \x01 stands for F3, \x02 for F6, \x05 for F7; \b\b\b\b clears a short line.
const char* const kKeyRuns[] = {
    "\b\b\b\b\b\b\b\b\b\bfhf \x01",    // a word with many hits, searched
    "\b\b\b\b\b\b\b\b\b\bf\x01\x05",   // a prefix with very many, printed
    "\b\b\b\b\b\b\b\b\b\bfhf \r\r\r",  // go to it, and on
    "\x02\x02\x05",
    "\x1b]of\x1b",  // menu, Print, Output, File: print into TEMP
    "\x1b]op\x1b",  // ... Printer: print through the spooler
    "\x1b]kc\x1b",  // ... Printer type, colour
    "\x1b]kb\x1b",  // ... black and white
    "\x1bnh\x1b",   // Range: main titles on or off
    "\x1bnt\x1b",   // sub titles
    "\x1bn[\x1b",   // part titles
    "\x1bn`\x1b",   // addresses
    "fhf ",         // a word with many hits
    "fh",           // a prefix
};

const std::uint8_t kNavigation[] = {kScanHome,  kScanUp,  kScanPgUp, kScanLeft,
                                    kScanRight, kScanEnd, kScanDown, kScanPgDn};

std::string MapKeys() {
    std::string keys;
    for (int c = 0x21; c < 0x7F; ++c)
        if (MapKey(static_cast<char>(c)).has_value()) keys.push_back(static_cast<char>(c));
    return keys;
}

[[noreturn]] void Broken(const std::string& what, const SoakCounts& counts) {
    throw std::runtime_error("after key " + std::to_string(counts.keys) + ": " + what);
}

}  // namespace

std::deque<std::string> ResultFilesIn(const std::string& dir) {
    std::deque<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string_view(e->d_name).starts_with("Srch")) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int DescriptorsInto(const std::string& dir) {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (dirent* e = ::readdir(d)) {
            char target[PATH_MAX];
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string_view(target, n).starts_with(dir + "/")) ++count;
        }
        ::closedir(d);
    }
    return count;
}

RandomKeys::RandomKeys(unsigned seed, long keys, std::string tempDir, int baseDescriptors)
    : rng_(seed),
      keysLeft_(keys),
      tempDir_(std::move(tempDir)),
      baseDescriptors_(baseDescriptors) {}

bool RandomKeys::KeyWaiting(const ScreenView&) {
    ++counts.polls;
    // A program that polls without end instead of reading a key is spinning.
    if (++pollsSinceKey_ > 10'000'000) Broken("ten million polls without a key read", counts);
    return !planned_.empty() || rng_() % 16 == 0;
}

KeyEvent RandomKeys::ReadKey(const ScreenView&) {
    pollsSinceKey_ = 0;
    if (program != nullptr && program->loop.waitingForKey) CheckInvariants(*program);
    if (planned_.empty()) {
        if (keysLeft_ <= 0) throw KeysUsedUp{};
        Plan();
    }
    KeyEvent key = planned_.front();
    planned_.pop_front();
    --keysLeft_;
    ++counts.keys;
    return key;
}

void RandomKeys::Plan() {
    static const std::string letters = MapKeys();
    const unsigned roll = rng_() % 100;
    if (roll < 30) {
        planned_.push_back(Plain(static_cast<std::uint8_t>(letters[rng_() % letters.size()])));
    } else if (roll < 35) {
        planned_.push_back(Plain(' '));
    } else if (roll < 40) {
        planned_.push_back(Plain(8));
    } else if (roll < 48) {
        planned_.push_back(Plain(13));
    } else if (roll < 54) {
        ++counts.menus;
        planned_.push_back(Plain(27));
    } else if (roll < 68) {
        planned_.push_back(Extended(kNavigation[rng_() % std::size(kNavigation)]));
    } else if (roll < 74) {
        ++counts.searches;
        planned_.push_back(Extended(kScanF3));
    } else if (roll < 78) {
        planned_.push_back(Extended(kScanF6));
    } else if (roll < 81) {
        planned_.push_back(Extended(kScanShiftF6));
    } else if (roll < 85) {
        planned_.push_back(Extended(kScanF10));
    } else if (roll < 88) {
        ++counts.prints;
        planned_.push_back(Extended(kScanF7));
    } else if (roll < 97) {
        for (char c : std::string_view(kKeyRuns[rng_() % std::size(kKeyRuns)])) {
            switch (c) {
                case '\x01':
                    planned_.push_back(Extended(kScanF3));
                    break;
                case '\x02':
                    planned_.push_back(Extended(kScanF6));
                    break;
                case '\x05':
                    planned_.push_back(Extended(kScanF7));
                    break;
                default:
                    planned_.push_back(Plain(static_cast<std::uint8_t>(c)));
            }
        }
    } else if (roll < 99) {
        planned_.push_back(Plain(static_cast<std::uint8_t>(rng_() % 256)));
    } else {
        planned_.push_back(Extended(static_cast<std::uint8_t>(rng_() % 256)));
    }
}

void RandomKeys::CheckInvariants(const Program& p) {
    ++counts.checks;
    const BrowserState& b = p.browser;
    counts.mostWindows = std::max<int>(counts.mostWindows, b.windowCount);
    if (p.console.stackDepth != 0 || p.console.stackTop != nullptr)
        Broken("the screen stack holds " + std::to_string(p.console.stackDepth) + " screens",
               counts);
    if (b.windowCount > 5) Broken("windowCount " + std::to_string(b.windowCount), counts);
    if (b.currentSlot > b.windowCount)
        Broken("currentSlot " + std::to_string(b.currentSlot) + " beyond windowCount " +
                   std::to_string(b.windowCount),
               counts);
    // The current result window's file is open, and every window holds its
    // own against other runs with a descriptor of its own.
    const int resultFilesOpen = DescriptorsInto(tempDir_);
    if (resultFilesOpen != b.windowCount + (b.currentSlot > 0 ? 1 : 0))
        Broken(std::to_string(resultFilesOpen) + " files of TEMP open in slot " +
                   std::to_string(b.currentSlot),
               counts);
    // Exactly the open windows' files are in TEMP: none lost, none left over.
    std::deque<std::string> expected;
    for (int s = 1; s <= b.windowCount; ++s) {
        if (!FileExists(b.slots[s].fullPath))
            Broken("no file for window " + std::to_string(s), counts);
        expected.push_back(b.slots[s].fullPath.substr(b.slots[s].fullPath.rfind('/') + 1));
    }
    std::sort(expected.begin(), expected.end());
    if (ResultFilesIn(tempDir_) != expected)
        Broken(std::to_string(ResultFilesIn(tempDir_).size()) + " result files in TEMP for " +
                   std::to_string(b.windowCount) + " windows",
               counts);
    const int searchColumn = p.layout.searchRight - p.searchLine.cursor;
    if (!CursorVisible(p.console) || p.console.cursorX != searchColumn ||
        p.console.cursorY != p.layout.searchRow)
        Broken("cursor at " + std::to_string(p.console.cursorX) + "," +
                   std::to_string(p.console.cursorY) + (CursorVisible(p.console) ? "" : " hidden"),
               counts);
    // The index file and the two word index files, the current result file,
    // and each window's hold on its file.
    const int expectedDescriptors =
        baseDescriptors_ + 3 + b.windowCount + (b.currentSlot > 0 ? 1 : 0);
    if (fuzz::OpenDescriptorCount() != expectedDescriptors)
        Broken(std::to_string(fuzz::OpenDescriptorCount()) + " descriptors open, expected " +
                   std::to_string(expectedDescriptors),
               counts);
}

}  // namespace fehrest::soak
