// What the run leaves that must not outlive it: the child process it writes
// to (a spooler) and the file of a job not yet whole. The normal ways out end
// and remove them themselves; a signal that ends the run does it through
// EndRunLeftovers, which is safe inside a signal handler.
#pragma once

#include <sys/types.h>

#include <string>

namespace fehrest {

// A child process that a signal ending the run kills and waits for first.
void SetChildToEnd(pid_t child);
void ClearChildToEnd();
// A file that a signal ending the run removes first; with an open
// descriptor of the file, only while the name still leads to that file.
void SetFileToRemove(const std::string& path, int openAs = -1);
void ClearFileToRemove();

// Kills and waits for the child, removes the file; async-signal-safe.
void EndRunLeftovers();

}  // namespace fehrest
