// Reading and writing a file in one piece through the file layer; a failure
// throws ProgramExit like every file operation.
#pragma once

#include <string>

namespace fehrest::tools {

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace fehrest::tools
