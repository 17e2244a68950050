// fehrest-dump as a library: each of the program's files as readable UTF-8
// text, and the cross-check of the three data files. The readers never trust
// a size, a count or a pointer in the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fehrest::tools {

enum class FileKind { kUnknown, kIndex, kWordTree, kWordList, kResult, kPrint };

// By the file's name first (case does not matter), then by its shape.
FileKind KindOfFile(const std::string& path, std::string_view bytes);

// Each appends its text to out and returns false when the file has defects.
// Damage that stops the dump is also said in out (after a line that says
// how); every defect, that one included, is named in defects (when given),
// one line each, for standard error.
using Defects = std::vector<std::string>;
bool DumpIndex(std::string_view bytes, std::string& out, Defects* defects = nullptr);
bool DumpWordList(std::string_view bytes, std::string& out, Defects* defects = nullptr);
bool DumpWordTree(std::string_view bytes, std::string& out, Defects* defects = nullptr);
// index: the index file beside the result file, empty when there is none.
bool DumpResult(std::string_view bytes, std::string_view index, std::string& out,
                Defects* defects = nullptr);
// A print job that the browser could not have written whole (cut off, an
// unknown command, a stray CR or LF) is shown as far as it goes and its
// first defect named.
bool DumpPrint(std::string_view bytes, std::string& out, Defects* defects = nullptr);

// Every violation of the three files against each other and the tree's rules;
// empty when they agree.
std::vector<std::string> CheckDataFiles(std::string_view index, std::string_view tree,
                                        std::string_view list);

}  // namespace fehrest::tools
