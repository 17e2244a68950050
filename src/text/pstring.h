// Length-prefixed strings of the code page: a length 0..Cap and that many bytes.
// Every variable declares its capacity; assigning a longer value cuts it there,
// so no operation can write past the end of a string.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fehrest {

template <int Cap>
struct PStr {
    static_assert(Cap >= 0 && Cap <= 255, "a length-prefixed string holds at most 255 bytes");
    std::uint8_t length = 0;
    std::array<std::uint8_t, Cap> bytes{};

    PStr() = default;
    // From raw bytes (code-page text): cut to the capacity.
    PStr(const std::uint8_t* data, std::size_t n) { Assign(data, n); }
    PStr(std::string_view text)  // NOLINT(google-explicit-constructor): texts are strings
    {
        Assign(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    PStr(const char* text) : PStr(std::string_view(text)) {}  // NOLINT
    PStr(std::initializer_list<std::uint8_t> list) { Assign(list.begin(), list.size()); }
    template <int Other>
    PStr(const PStr<Other>& other)  // NOLINT: cutting on assignment is the rule
    {
        Assign(other.bytes.data(), other.length);
    }

    void Assign(const std::uint8_t* data, std::size_t n) {
        length = static_cast<std::uint8_t>(std::min<std::size_t>(n, Cap));
        std::copy(data, data + length, bytes.begin());
    }
    static constexpr int capacity = Cap;
    int size() const { return length; }
    bool empty() const { return length == 0; }
    const std::uint8_t* data() const { return bytes.data(); }
    std::uint8_t* data() { return bytes.data(); }
    // 1-based access as the design counts bytes; 0-based through operator[].
    std::uint8_t& operator[](int i) { return bytes[i]; }
    std::uint8_t operator[](int i) const { return bytes[i]; }
    std::uint8_t& at1(int i) { return bytes[i - 1]; }
    std::uint8_t at1(int i) const { return bytes[i - 1]; }
    void push_back(std::uint8_t b) {
        if (length < Cap) bytes[length++] = b;
    }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
    std::string str() const { return std::string(view()); }
};

template <int A, int B>
bool operator==(const PStr<A>& a, const PStr<B>& b) {
    return a.view() == b.view();
}

// Concatenation, cut at 255 bytes.
template <int A, int B>
PStr<255> operator+(const PStr<A>& a, const PStr<B>& b) {
    PStr<255> r(a);
    for (int i = 0; i < b.length; ++i) r.push_back(b.bytes[i]);
    return r;
}

using Str = PStr<255>;

// A string of explicit bytes: Bytes({0x3A, 0xF8}).
inline Str Bytes(std::initializer_list<std::uint8_t> list) {
    return Str(list);
}

}  // namespace fehrest
