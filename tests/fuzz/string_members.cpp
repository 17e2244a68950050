// std::string's members for a harness, built without comparison tracing and
// linked ahead of the code that calls them, so that the copy the linker keeps
// of each is this one. Their comparisons are of lengths and capacities: a
// call for each was a tenth of the dump harness's time, and gave the mutator
// nothing an input holds. Their edges stay counted.
#include <string>

template class std::basic_string<char>;
