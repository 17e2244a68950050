// FriBidi's own blocks under the fuzzers: the C library's allocator, which
// the sanitizer does not intercept (see cmake/fuzz_fribidi.cmake), behind
// lists of freed small blocks.
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
}

namespace {

// FriBidi builds a run list of small blocks for every paragraph and frees it
// before it returns: a line of a few dozen runs outgrows the C library's
// per-thread cache, and every block then took its slow path both ways. Freed
// small blocks are kept here by size and given out again.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes are kept
// Before each block: its class, or kClasses for a block of the C library's.
// Sixteen bytes keep the block as aligned as malloc's.
constexpr std::size_t kHeader = 16;

struct FreeBlock {
    FreeBlock* next;
};

thread_local FreeBlock* freed[kClasses] = {};

}  // namespace

extern "C" {

void* fehrest_fribidi_malloc(std::size_t size) {
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kStep;
    if (cls < kClasses && freed[cls] != nullptr) {
        FreeBlock* block = freed[cls];
        freed[cls] = block->next;
        return block;
    }
    const std::size_t room = cls < kClasses ? (cls + 1) * kStep : size;
    auto* raw = static_cast<unsigned char*>(__libc_malloc(room + kHeader));
    if (raw == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(raw) = cls < kClasses ? cls : kClasses;
    return raw + kHeader;
}

void fehrest_fribidi_free(void* block) {
    if (block == nullptr) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
    if (cls == kClasses) {
        __libc_free(raw);
        return;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = freed[cls];
    freed[cls] = kept;
}
}
