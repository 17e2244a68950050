// The fixed geometry and colours of the main screen. Both start from constants
// at start-up (SetDefaults); only scrollOffset changes while the program runs.
#pragma once

#include <cstdint>

namespace fehrest {

struct ScreenLayout {
    std::uint8_t titleLength = 98;
    std::int32_t recordLength = 112;
    std::uint8_t listColumn = 3;
    std::uint8_t listWidth = 76;
    std::uint8_t scrollOffset = 22;  // 1..22, first title byte shown for sub and part titles
    std::uint8_t listRows = 21;
    std::uint8_t listTop = 3;
    std::uint8_t searchLength = 20;
    std::uint8_t searchRight = 63;
    std::uint8_t searchLeft = 43;
    std::uint8_t searchRow = 24;
    std::uint8_t thumbChar = 0x04;
    std::uint8_t trackChar = 0xB0;
};

struct ScreenColours {
    std::uint8_t screenBack = 0;
    std::uint8_t menuFore = 15;
    std::uint8_t frameFore = 3;
    std::uint8_t messageFore = 14;
    std::uint8_t mainTitleFore = 2;
    std::uint8_t subTitleFore = 7;
    std::uint8_t partTitleFore = 7;
    std::uint8_t messageBack = 1;
    std::uint8_t mainTitleBack = 0;
    std::uint8_t subTitleBack = 0;
    std::uint8_t partTitleBack = 0;
    std::uint8_t searchBack = 0;
    std::uint8_t searchFore = 12;
    std::uint8_t searchFieldFore = 7;
    std::uint8_t scrollBack = 3;
    std::uint8_t scrollFore = 1;
    std::uint8_t arrowLitFore = 4;
    std::uint8_t statusFore = 11;
    std::uint8_t hitMarkBack = 1;
    std::uint8_t hitMarkFore = 10;
    std::uint8_t foundBack = 1;
};

}  // namespace fehrest
