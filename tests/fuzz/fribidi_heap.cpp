// FriBidi's own blocks under the fuzzers: the C library's allocator, which
// the sanitizer does not intercept (see cmake/fuzz_fribidi.cmake).
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);

void* fehrest_fribidi_malloc(std::size_t size) {
    return __libc_malloc(size);
}

void fehrest_fribidi_free(void* block) {
    __libc_free(block);
}
}
