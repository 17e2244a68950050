// fehrest-build as a library: a UTF-8 index source in, the bytes of the index
// file, the word tree and the word list out. Tests build their fixtures through
// BuildFromSource; WriteDataFiles puts the three files in place all at once.
#pragma once

#include <string>
#include <string_view>

namespace fehrest::tools {

// The three data files, byte for byte.
struct BuildOutput {
    std::string index;  // "MELQ01.qdn"
    std::string tree;   // "melq02.qdn"
    std::string list;   // "MELQ03.qdn"
    int entries = 0;    // index records written, continuation lines included
};

// Where a source is wrong: 1-based line and column (in characters) of the
// source, 0 when the fault belongs to no one place.
struct BuildError {
    int line = 0, column = 0;
    std::string message;
};

constexpr int kDefaultFanout = 24;
constexpr int kMinFanout = 2;
constexpr int kMaxFanout = 24;
constexpr int kMaxEntries = 99999;

// Builds the three files from a tab-separated source. fanout caps the entries
// of every word tree block (2..24). False with err filled on a bad source.
bool BuildFromSource(std::string_view tsv, int fanout, BuildOutput& out, BuildError& err);

// Writes the three files into outDir under fresh temporary names and renames
// them into place once all three are complete and on disk. False with error
// set on failure: before the renames nothing of it is left behind; a failure
// among them leaves the switch marker for CompleteInterruptedSwitch.
bool WriteDataFiles(const BuildOutput& files, const std::string& outDir, std::string& error);

// The marker that stands in outDir while the three files are being switched.
inline constexpr char kSwitchMarkerName[] = "fehrest-build.switch";
std::string SwitchMarkerPath(const std::string& outDir);

// Puts in place the files of a switch that was stopped part-way (the marker
// names them) and removes the marker; completed tells whether there was one.
// False with error set when the marker is not one a build wrote, or a rename
// fails.
bool CompleteInterruptedSwitch(const std::string& outDir, bool& completed, std::string& error);

// A deterministic synthetic index source of exactly `entries` index entries
// (1..99,999): realistic levels and a long-tailed spread of word frequencies,
// the commonest words in thousands of entries.
std::string SyntheticIndexSource(int entries, unsigned seed = 1);

}  // namespace fehrest::tools
