#pragma once
// One attribute of the selection's summary (the record the formatting
// commands fill from the selected objects and write back into them): a
// state and a value. State 0: no selected object had the attribute yet; 1:
// all that had it agree on the value (on applying: set it); 2: they differ
// (on applying: leave it).

#include "folvane/document/objects/wide_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folvane {

template <typename T> struct StatedValue {
    uint8_t state = 0;
    T value{};

    // The merge rule shared by every attribute.
    void Merge(const T& seen) {
        if (state == 0) {
            value = seen;
            state = 1;
        } else if (state == 1 && !(value == seen)) {
            state = 2;
        }
    }
    // Writes the value into target when the selection agrees on it.
    void ApplyTo(T& target) const {
        if (state == 1) {
            target = value;
        }
    }
    void Set(const T& v) {
        value = v;
        state = 1;
    }
};

// A text attribute of the summary, held as the records hold it: at most N-1
// units, zero-terminated; the last unit always 0.
template <std::size_t N> struct StatedText {
    uint8_t state = 0;
    std::array<char16_t, N> value{};
};
using StatedText1000 = StatedText<1000>;
using StatedText64 = StatedText<64>;

void MergeTextValue1000(std::u16string_view text, StatedText1000& value);
void MergeTextValue64(std::u16string_view text, StatedText64& value);
// ansiText is code page 932.
void SetWideText64(std::string_view ansiText, StatedText64& value);
void SetTextValue64(std::u16string_view text, StatedText64& value);

} // namespace folvane
