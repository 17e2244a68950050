// The user's cache: small files kept between runs to spare work that can always
// be done again, under $XDG_CACHE_HOME/fehrest (else ~/.cache/fehrest). Nothing
// here is fatal: a cache that cannot be found, read or written costs only the
// work it would have spared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_io.h"

namespace fehrest {

// What tells one state of a file from another without reading it: any write,
// replacement or copy changes at least one of these.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const File& file);

// The cache directory from the environment; empty when neither variable gives
// an absolute path.
std::string UserCacheDirectory();

// The directory is used only when it is a real directory owned by the user
// (made private to the user where this makes it); any other is passed over
// as if there were no cache.
//
// The whole of a cache file of at most limit bytes; none when it is missing,
// not a regular file, unreadable or longer.
std::optional<std::string> ReadCacheFile(const std::string& directory, const std::string& name,
                                         std::size_t limit);
// Replaces the cache file in one step (a reader sees the old or the new
// contents, never a part), making its directory first. Failures are ignored.
void WriteCacheFile(const std::string& directory, const std::string& name,
                    const std::string& contents);

}  // namespace fehrest
