// Decoding terminal input into keys: the bytes the terminal has sent and the
// time since the last of them arrived go in, PC key events come out. Pure, so
// tests feed it literals and ESC timing needs no clock.
//
// Known sequences come from a table (the terminal's own terminfo strings first,
// then the sequences of xterm, tmux/screen, rxvt and the Linux console); other
// escape sequences are consumed whole and ignored, as is input outside ASCII
// that is no Persian letter or digit. A lone ESC counts as the Esc key once
// kEscapeWaitMs have passed without a byte following it.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace fehrest {

inline constexpr int kEscapeWaitMs = 50;

struct KeySequence {
    std::string bytes;
    KeyEvent key;
};

using KeyTable = std::vector<KeySequence>;

// The table the decoder matches against: fromTerminal (this terminal's own
// strings, which win where both name the same bytes) followed by the built-in
// sequences.
KeyTable BuildKeyTable(const std::vector<KeySequence>& fromTerminal);

// Bytes read from the terminal and not yet decoded.
struct KeyInput {
    std::string pending;
    int idleMs = 0;  // since the last byte of pending arrived
};

enum class KeyStatus {
    kKey,         // a key was taken off pending
    kNone,        // pending is empty
    kIncomplete,  // pending holds the start of a sequence; wait for more bytes
    kBreak,       // Ctrl-C: the break request
    kSuspend,     // Ctrl-Z: the request to stop, as the terminal's own SIGTSTP
};

// Takes the next key off in.pending, dropping what is ignored on the way.
KeyStatus NextKey(const KeyTable& table, KeyInput& in, KeyEvent& key);

}  // namespace fehrest
