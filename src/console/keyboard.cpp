// GetKey, FlushKeys and the key-pressed test over the backend's key source.
#include "console/keyboard.h"

namespace fehrest {

bool KeyPressed(Console& c) {
    return c.backend->KeyWaiting(ViewOf(c));
}

void GetKey(Console& c, Keyboard& k) {
    KeyEvent e = c.backend->ReadKey(ViewOf(c));
    k.KeyCode = e.code;
    k.KeyExtended = e.extended;
}

void FlushKeys(Console& c) {
    while (c.backend->KeyWaiting(ViewOf(c))) c.backend->ReadKey(ViewOf(c));
}

}  // namespace fehrest
