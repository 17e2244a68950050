// The keyboard map: which code-page byte each of the 84 Latin keys types.
// Plain letter keys type joining forms and their shifted keys word-ending
// forms, so most words need no shaping beyond what the keys already give.
#include "persian/keyboard_map.h"

namespace fehrest {

const std::array<KeyMapping, 84> KeyboardMap = {{
    {'a', 0xAA},  {'b', 0xA3}, {'c', 0xA5}, {'d', 0xFE},  {'e', 0x99}, {'f', 0x93}, {'g', 0xF3},
    {'h', 0x90},  {'i', 0xFB}, {'j', 0x97}, {'k', 0xF7},  {'l', 0xF5}, {'m', 0x8E}, {'n', 0xA2},
    {'o', 0xA1},  {'p', 0x9F}, {'q', 0xAE}, {'r', 0xEC},  {'s', 0xA8}, {'t', 0xEA}, {'u', 0xE4},
    {'v', 0xA4},  {'w', 0xAC}, {'x', 0xAF}, {'y', 0xE8},  {'z', 0xE0}, {'A', 0xA9}, {'B', 0xF2},
    {'C', 0xE2},  {'D', 0xFC}, {'E', 0x98}, {'F', 0x92},  {'G', 0xF1}, {'H', 0x91}, {'I', 0xF9},
    {'J', 0x96},  {'K', 0xF6}, {'L', 0xF4}, {'M', 0x8F},  {'N', 0xFA}, {'O', 0xA0}, {'P', 0x9E},
    {'Q', 0xAD},  {'R', 0xEB}, {'S', 0xA7}, {'T', 0xE9},  {'U', 0xE1}, {'V', 0xE3}, {'W', 0xAB},
    {'X', 0xE7},  {'Y', 0xE5}, {'Z', 0xE6}, {',', 0xF8},  {'.', 0xA6}, {'/', 0x2F}, {';', 0xEE},
    {'\'', 0xF0}, {'[', 0x9B}, {']', 0x9D}, {'\\', 0x95}, {'<', 0xFD}, {'>', 0x8D}, {'?', 0x8C},
    {':', 0xED},  {'"', 0xEF}, {'{', 0x9A}, {'}', 0x9C},  {'|', 0x94}, {'0', 0x80}, {'1', 0x81},
    {'2', 0x82},  {'3', 0x83}, {'4', 0x84}, {'5', 0x85},  {'6', 0x86}, {'7', 0x87}, {'8', 0x88},
    {'9', 0x89},  {'-', 0x2D}, {'_', 0x8B}, {'(', 0x28},  {')', 0x29}, {'=', 0x3D}, {'^', 0x2C},
}};

std::optional<std::uint8_t> MapKey(char key) {
    for (const KeyMapping& m : KeyboardMap)
        if (m.key == key) return m.byte;
    return std::nullopt;
}

}  // namespace fehrest
