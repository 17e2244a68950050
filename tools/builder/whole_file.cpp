// Whole-file reads and writes for the tools.
#include "whole_file.h"

#include "platform/file_io.h"

namespace fehrest::tools {

// Each function opens, transfers and closes in one pass, holding the whole content in memory.
std::string ReadWholeFile(const std::string& path) {
    File file;
    OpenFile(file, path, OpenMode::kRead);
    std::string bytes(static_cast<std::size_t>(FileSize(file)), '\0');
    // Cut to the count ReadBlock returns, so a short read leaves no padding zeros behind.
    bytes.resize(ReadBlock(file, bytes.data(), bytes.size()));
    CloseFile(file);
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    File file;
    OpenFile(file, path, OpenMode::kCreate);
    if (!bytes.empty()) WriteBlock(file, bytes.data(), bytes.size());
    CloseFile(file);
}

}  // namespace fehrest::tools
