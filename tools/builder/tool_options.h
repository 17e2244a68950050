// What fehrest-build and fehrest-dump share of reading their options with
// getopt_long: the name of an option it refused, for the message.
#pragma once

#include <getopt.h>

#include <string>

namespace fehrest::tools {

// After getopt_long returned '?' (with opterr 0): the option as it was given.
inline std::string RefusedOption(char** argv) {
    const std::string given = argv[optind - 1];
    if (given.rfind("--", 0) == 0) return given.substr(0, given.find('='));
    return std::string("-") + static_cast<char>(optopt);
}

}  // namespace fehrest::tools
