// Out-of-line copies of the text and file layers' inline helpers for a
// harness, built without comparison tracing and linked ahead of the code that
// calls them, so that the copy the linker keeps of each is this one rather
// than one carrying the hooks of whichever file it came from. Their
// comparisons are of lengths, offsets and capacities, which give the mutator
// nothing an input holds. Their edges stay counted.
#include "platform/file_io.h"
#include "text/pstring.h"

template struct fehrest::PStr<3>;
template struct fehrest::PStr<4>;
template struct fehrest::PStr<5>;
template struct fehrest::PStr<6>;
template struct fehrest::PStr<20>;
template struct fehrest::PStr<30>;
template struct fehrest::PStr<79>;
template struct fehrest::PStr<255>;

namespace {
[[gnu::used]] auto* const kReadInPlaceAt = &fehrest::ReadInPlaceAt;
[[gnu::used]] auto* const kReadInPlace = &fehrest::ReadInPlace;
}  // namespace
