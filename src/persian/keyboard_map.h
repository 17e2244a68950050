// The keyboard map: 84 Latin key characters and the code-page byte each types.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace fehrest {

struct KeyMapping {
    char key;
    std::uint8_t byte;
};

extern const std::array<KeyMapping, 84> KeyboardMap;

// The byte the key types, or nothing for a key outside the map.
std::optional<std::uint8_t> MapKey(char key);

}  // namespace fehrest
