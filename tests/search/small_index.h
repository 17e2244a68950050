// The small index that the go-to-word and global search cases share: four main
// titles with sub and part titles, continuation and address lines, and a word
// list whose matches for "ab" fall on part, main and address entries.
#pragma once

#include <vector>

#include "search/search_fixture.h"

namespace fehrest::test {

inline std::vector<Record> SmallIndex() {
    return {
        {"M1", '*', 1, 0, 0},         //  0
        {"M1 more", ' ', 1, 0, 0},    //  1
        {"S11", '/', 1, 1, 0},        //  2
        {"P111", '.', 1, 1, 1},       //  3
        {"P111 more", ' ', 1, 1, 1},  //  4
        {"P112", '.', 1, 1, 2},       //  5
        {"P112 addr", '=', 1, 1, 2},  //  6
        {"M2", '*', 2, 0, 0},         //  7
        {"S21", '/', 2, 1, 0},        //  8
        {"P211", '.', 2, 1, 1},       //  9
        {"M3", '*', 3, 0, 0},         // 10
        {"S31", '/', 3, 1, 0},        // 11
        {"S31 addr", '=', 3, 1, 0},   // 12
        {"S31 more", ' ', 3, 1, 0},   // 13
        {"M4", '*', 4, 0, 0},         // 14
    };
}

// Entry numbers count from 1: "ab" holds entries 3, 5, 7 and 9 (0-based).
inline std::vector<WordRec> SmallWords() {
    return {
        {"aa", '*', 1},  {"ab", '.', 4},   {"ab", '.', 6}, {"ab", '*', 8},
        {"ab", '.', 10}, {"abe", '=', 13}, {"s", '/', 3},  {"x", '*', 15},
    };
}

}  // namespace fehrest::test
