// Shared pieces of the fuzz harnesses: a scratch directory per process that the
// harness works in, the splitting of one fuzz input into several files, and the
// check that stops the run when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The libFuzzer entry point; every harness defines it, the fuzzer or the replay
// test calls it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fehrest {
struct Program;
}

namespace fehrest::fuzz {

// Parts of a fuzz input are separated by this marker, so one input can carry
// several data files (and a key script) that the mutator changes independently.
inline constexpr std::string_view kPartMarker = "\n%%%%\n";

// Splits the input at every marker; missing parts are empty.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts);
// The same parts, as views into the input.
std::vector<std::string_view> SplitInputInPlace(const std::uint8_t* data, std::size_t size,
                                                std::size_t parts);

// Makes the paths among a fuzzer's arguments absolute (the corpus folders, and
// the options that name files), and saves crashes in the working folder
// unless told where: the harnesses change into their scratch folder.
void ResolvePathArguments(int* argc, char*** argv);

// The process's scratch directory, made on first use and removed at exit; the
// process works inside it (the program reads its data files from the working
// directory). Empties it on every call so no input sees the files of another,
// but for what the harness names: the folders are left there, emptied (made
// if missing), and the files (paths from the scratch directory, in it or in
// those folders) as they are, for the harness writes them anew with
// WriteBytes before the program looks at them.
const std::string& FreshScratchDir(std::initializer_list<std::string_view> folders = {},
                                   std::initializer_list<std::string_view> files = {});

// The lines of a text part, at most maxCount of them.
std::vector<std::string> Lines(std::string_view text, std::size_t maxCount);

// Closes every file a Program may hold open (the records have no destructors;
// the real program leaves that to the end of the process).
void CloseProgramFiles(Program& p);

// Writes the file with these bytes; a file FreshScratchDir kept that still
// holds them from the input before is left alone. A kept file is written
// through a descriptor the harness holds from one input to the next (one
// descriptor for each, open before the first input's program starts).
void WriteBytes(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);
std::string ReadBytes(const std::string& path);

// Counts the open descriptors of the process, to catch leaks across runs.
int OpenDescriptorCount();

// The number the next open descriptor would get: a descriptor a run leaves
// open (or closes that it did not open) changes it.
int LowestFreeDescriptor();

// An invariant broke: says which, then aborts so the fuzzer keeps the input.
[[noreturn]] void Broken(const char* what, const char* file, int line);

}  // namespace fehrest::fuzz

// For the functions that only check invariants: they steer nothing (a check
// that fails ends the run), yet under the coverage instrumentation every
// comparison of theirs is a call, and a check that reads every byte of the
// output would cost nearly as much as making it. Never inlined, as the
// instrumentation would reach them in their callers.
//
// FUZZ_UPKEEP is for the harnesses' own upkeep between and around inputs
// (the scratch folder, the files written and read back, the input's parts):
// its branches follow what the input before left there as much as the input
// itself, and what they go through the program's own edges count already.
#if defined(__clang__)
#define FUZZ_CHECKS_ONLY __attribute__((noinline, no_sanitize("coverage")))
#define FUZZ_UPKEEP __attribute__((noinline, no_sanitize("coverage")))
#else
#define FUZZ_CHECKS_ONLY
#define FUZZ_UPKEEP
#endif

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fehrest::fuzz::Broken(#cond, __FILE__, __LINE__))
