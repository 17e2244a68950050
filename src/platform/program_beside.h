// Programs installed together: one of them found in the directory of the
// running program, as /proc/self/exe names it.
#pragma once

#include <string>

namespace fehrest {

// The full path of the named program beside this one when it is a regular
// file this process may run; empty otherwise.
std::string ProgramBesideThisOne(const std::string& name);

}  // namespace fehrest
