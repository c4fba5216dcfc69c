#pragma once
// Text in the fixed, zero-terminated arrays of the object records.

#include <array>
#include <cstddef>
#include <string_view>

namespace folvane {

// Copies at most N-1 units of text (up to its first zero) and terminates.
template <std::size_t N> void CopyWide(std::array<char16_t, N>& dest, std::u16string_view text) {
    std::size_t i = 0;
    for (; i < N - 1 && i < text.size() && text[i] != 0; ++i) {
        dest[i] = text[i];
    }
    for (; i < N; ++i) {
        dest[i] = 0;
    }
}

// The text held in a zero-terminated array.
template <std::size_t N> std::u16string_view WideView(const std::array<char16_t, N>& text) {
    std::size_t n = 0;
    while (n < N && text[n] != 0) {
        ++n;
    }
    return {text.data(), n};
}

} // namespace folvane
