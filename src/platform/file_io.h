// The file layer: every open, seek, read, write, close and delete of the program
// goes through here. Each operation tests its result at once; a failure is fatal
// (platform/fatal.h) with the DOS code of the errno. Files are byte-addressed:
// the layer keeps the position itself and reads and writes with pread/pwrite.
// A read that gets fewer bytes than asked is not a failure.
//
// Tests count operations and inject failures through FileLayerControl.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fehrest {

struct File {
    int fd = -1;
    std::string path;  // as opened, for error locations
    std::int64_t position = 0;
    std::int64_t size = 0;  // kept current by this layer's writes
    bool isOpen() const { return fd >= 0; }

    // A file opened for reading only is read through a window of its bytes, so
    // the many small reads of entries and word records cost a copy, not a
    // system call each. The window is up to 64 KB (no larger than the file),
    // or, once a reader of records all over the file asks for that with
    // HoldWhole, the whole file (up to 16 MB) in memory, each 8 KB page
    // fetched when a read first reaches it; nothing of this run writes such a
    // file. A file that gathers its writes (BufferWrites) is read through the
    // window too, which every write that reaches the file empties. The window
    // holds windowLength bytes from windowStart.
    bool readOnly = false;
    bool holdWhole = false;
    std::unique_ptr<std::uint8_t[]> readWindow;
    std::size_t windowCapacity = 0;
    std::size_t windowLength = 0;
    std::int64_t windowStart = 0;
    std::unique_ptr<std::uint8_t[]> heldBytes;  // the file's bytes at their offsets
    std::vector<std::uint8_t> heldPages;        // 1 for each page fetched
    // The bytes there are: the size, less what a fetch found missing.
    std::int64_t heldLength = 0;
    // With BufferWrites, writes that follow one another are gathered here and
    // reach the file when it is read, flushed or closed, or the buffer fills.
    // The buffer is allocated whole at the first write; pendingLength bytes of
    // it are gathered, for the file from pendingStart on.
    bool buffersWrites = false;
    std::vector<std::uint8_t> pendingWrites;
    std::size_t pendingLength = 0;
    std::int64_t pendingStart = 0;
};

// kRead and kCreate take regular files only, so that a FIFO or a device put
// in a data file's place cannot hang or fool the run: anything else fails
// with "access denied". kCreate follows no link at the name. kReadWrite opens
// whatever is there (tests use it on devices).
enum class OpenMode { kRead, kReadWrite, kCreate /* create or empty, read and write */ };

void OpenFile(File& file, const std::string& path, OpenMode mode);
// Creates a file that did not exist (O_EXCL, no link followed), read and
// write; false when something already has the name, nothing opened.
bool CreateNewFile(File& file, const std::string& path);
// Creates a file of a fresh name: prefix followed by six characters of the
// system's choosing, readable by others as a created file is. Returns the
// name.
std::string CreateUniqueFile(File& file, const std::string& prefix);
// A file this run writes that others must leave alone while the run lives (a
// result file): an advisory lock on its own descriptor, which outlasts the
// file's closes and reopens until it is released.
struct FileHold {
    int fd = -1;
};
// Creates the file, or takes over one of that name that no live run holds
// (one a finished run left), emptied; the file is open to read and write and
// held. False, with nothing opened, when the name is not free: a link,
// anything but a regular file, a file this user may not write, or one that
// another live run holds.
bool CreateHeldFile(File& file, FileHold& hold, const std::string& path);
// Opens a held file again by its name to read; a name that no longer leads
// to the held file (replaced meanwhile) is "file not found".
void OpenHeldFile(File& file, const FileHold& hold, const std::string& path);
// Deletes the held file's name, unless it now names another file, and
// releases the hold.
void DeleteHeldFile(FileHold& hold, const std::string& path);
void ReleaseHold(FileHold& hold);
// Closes and deletes a held file that a failing run leaves unfinished;
// nothing here fails, as the run is ending anyway.
void DiscardHeldFile(File& file, FileHold& hold, const std::string& path);
// The same for a file of the run's own that is not held.
void DiscardFile(File& file, const std::string& path);

// Hands the file's bytes to the disk and waits until they are there.
void SyncFile(File& file);
// The same for a directory's entries: the renames and deletes in it.
void SyncDirectory(const std::string& path);
void CloseFile(File& file);
void DeleteFile(const std::string& path);
// Moves a file to a new name in one step, replacing what had that name.
void RenameFile(const std::string& from, const std::string& to);
// Moves a file to a name that nothing has yet, in one step; false, with the
// file where it was, when something already has the name.
bool RenameToNewName(const std::string& from, const std::string& to);

// Past the end is allowed. Inline, as the next three: the entry store asks
// these around every entry it reads.
inline void SeekFile(File& file, std::int64_t position);
inline std::int64_t FileSize(const File& file) {
    return file.size;
}
inline std::int64_t FilePosition(const File& file) {
    return file.position;
}
// Position at or past the end, or before the start.
inline bool AtEndOfFile(const File& file) {
    return file.position >= file.size || file.position < 0;
}

// From the next read on, a read-only file of up to 16 MB is held whole in
// memory instead of through its 64 KB window, and reads of up to 4 KB at any
// place cost a copy. For files read all over, many times: the word tree, and
// the index and the word list once a global search starts.
void HoldWhole(File& file);

// Reads up to n bytes at the position and moves past them; returns the count.
std::size_t ReadBlock(File& file, void* buffer, std::size_t n);
// Reads n bytes at an offset without moving the position; returns the count.
std::size_t ReadAt(File& file, std::int64_t offset, void* buffer, std::size_t n);
// Writes all n bytes at the position; a short write is a failure (disk full).
inline void WriteBlock(File& file, const void* buffer, std::size_t n);
// Gathers the file's following writes (a result file written entry by entry);
// each WriteBlock still counts as one write. FlushFile hands what is gathered
// to the system, and a failure there is fatal as at the write.
void BufferWrites(File& file);
void FlushFile(File& file);

// A name relative to the working directory made absolute.
std::string FullPath(const std::string& name);
bool FileExists(const std::string& path);

// Counts and failure injection, for tests.
struct FileLayerControl {
    long opens = 0, reads = 0, writes = 0, seeks = 0, closes = 0, deletes = 0;
    long bytesRead = 0;        // what readers asked for and got
    long systemBytesRead = 0;  // what the system read for them (windows, pages, blocks)
    long renames = 0, syncs = 0;
    // When failAfter reaches 0 at an operation, that operation fails with
    // failErrno; -1 never.
    long failAfter = -1;
    int failErrno = 5;
};
inline FileLayerControl fileLayerControl;
inline FileLayerControl& FileLayer() {
    return fileLayerControl;
}
void ResetFileLayer();

// Counts an operation; true when a test asked for it to fail, with errno set.
bool InjectedFailureNow();
inline bool OperationCounted(long& counter) {
    ++counter;
    return fileLayerControl.failAfter >= 0 && InjectedFailureNow();
}
// Ends the run for a failed operation on the file, with the errno's code.
[[noreturn]] void FailOn(const char* operation, const File& file);
// The same for an operation on a file that is not open.
[[noreturn]] void FailOnClosed(const char* operation, const File& file);

inline void SeekFile(File& file, std::int64_t position) {
    if (OperationCounted(fileLayerControl.seeks)) FailOn("seek", file);
    if (!file.isOpen()) FailOnClosed("seek", file);
    file.position = position;
}

inline constexpr std::int64_t kHeldFileLimit = 16 * 1024 * 1024;
inline constexpr int kHeldPageShift = 13;  // 8 KB pages

inline bool HeldWhole(const File& file) {
    return file.readOnly && file.holdWhole && file.size <= kHeldFileLimit;
}

// The held bytes of a range within the file's held length, fetching the
// pages it reaches; null when the file is not held whole. Nothing is counted:
// the reader counts what it reads.
const std::uint8_t* FetchHeld(File& file, std::int64_t offset, std::size_t n);
inline const std::uint8_t* HeldAt(File& file, std::int64_t offset, std::size_t n) {
    if (file.heldBytes && n > 0 && file.heldPages[offset >> kHeldPageShift] &&
        file.heldPages[(offset + static_cast<std::int64_t>(n) - 1) >> kHeldPageShift])
        return file.heldBytes.get() + offset;
    return FetchHeld(file, offset, n);
}
// How many of n bytes at the offset a file held whole has (0 outside it),
// their pages fetched.
std::size_t HeldCount(File& file, std::int64_t offset, std::size_t n);
// Whether all of n bytes (no more than a page) at the offset are held and
// fetched already, so that HeldCount would give n without fetching.
inline bool HeldFetched(const File& file, std::int64_t offset, std::size_t n) {
    return file.heldBytes && offset >= 0 && n > 0 && n <= (std::size_t{1} << kHeldPageShift) &&
           offset + static_cast<std::int64_t>(n) <= file.heldLength &&
           file.heldPages[offset >> kHeldPageShift] &&
           file.heldPages[(offset + static_cast<std::int64_t>(n) - 1) >> kHeldPageShift];
}

// ReadAt without the copy, when all n bytes at the offset are in memory
// already (the file's window or the whole file held): their address, counted
// as one read; otherwise null, with nothing read.
inline const std::uint8_t* ReadInPlaceAt(File& file, std::int64_t offset, std::size_t n) {
    if (HeldWhole(file)) {
        if (n == 0 || (!HeldFetched(file, offset, n) && HeldCount(file, offset, n) != n))
            return nullptr;
        if (OperationCounted(fileLayerControl.reads)) FailOn("read", file);
        fileLayerControl.bytesRead += static_cast<long>(n);
        return file.heldBytes.get() + offset;
    }
    // A file that gathers its writes has in its window what the file has
    // while none are waiting.
    const std::int64_t from = offset - file.windowStart;
    if (!(file.readOnly || file.buffersWrites) || file.pendingLength > 0 || offset < 0 || n == 0 ||
        from < 0 ||
        from + static_cast<std::int64_t>(n) > static_cast<std::int64_t>(file.windowLength))
        return nullptr;
    if (OperationCounted(fileLayerControl.reads)) FailOn("read", file);
    fileLayerControl.bytesRead += static_cast<long>(n);
    return file.readWindow.get() + from;
}

// ReadBlock without the copy, for n bytes at the position already in memory:
// their address, counted as one read, with the position moved past them;
// otherwise null, with nothing read and the position where it was.
inline const std::uint8_t* ReadInPlace(File& file, std::size_t n) {
    const std::uint8_t* at = ReadInPlaceAt(file, file.position, n);
    if (at != nullptr) file.position += static_cast<std::int64_t>(n);
    return at;
}

// WriteBlock but for a write that follows the gathered ones and fits.
void WriteBlockOutOfLine(File& file, const void* buffer, std::size_t n);

// Inline: a result file is written in thousands of 6-byte entries.
inline void WriteBlock(File& file, const void* buffer, std::size_t n) {
    if (file.pendingLength == 0 ||
        file.position != file.pendingStart + static_cast<std::int64_t>(file.pendingLength) ||
        file.pendingWrites.size() - file.pendingLength < n) {
        WriteBlockOutOfLine(file, buffer, n);
        return;
    }
    if (OperationCounted(fileLayerControl.writes)) FailOn("write", file);
    std::memcpy(file.pendingWrites.data() + file.pendingLength, buffer, n);
    file.pendingLength += n;
    file.position += static_cast<std::int64_t>(n);
    if (file.position > file.size) file.size = file.position;
}

}  // namespace fehrest
