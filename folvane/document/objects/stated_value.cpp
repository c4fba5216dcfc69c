/*
 * Fills and merges the fixed-size text attributes of the selection's summary: merging moves state
 * from 0 to 1 to 2, while the setters overwrite whatever was held and always leave state 1.
 */
#include "folvane/document/objects/stated_value.h"

#include "platform/text.h"

namespace folvane {

namespace {

template <std::size_t N> void mergeText(std::u16string_view text, StatedText<N>& value) {
    if (value.state == 0) {
        CopyWide(value.value, text);
        value.state = 1;
    } else if (value.state == 1) {
        // The stored value ends at its first zero unit, so text is cut there too; otherwise units
        // behind a terminator would make equal texts count as different.
        std::size_t n = 0;
        while (n < text.size() && text[n] != 0) {
            ++n;
        }
        if (WideView(value.value) != text.substr(0, n)) {
            value.state = 2;
        }
    }
}

} // namespace

void MergeTextValue1000(std::u16string_view text, StatedText1000& value) {
    mergeText(text, value);
}

void MergeTextValue64(std::u16string_view text, StatedText64& value) {
    mergeText(text, value);
}

void SetWideText64(std::string_view ansiText, StatedText64& value) {
    CopyWide(value.value, platform::cp932ToUtf16(ansiText));
    value.state = 1;
}

void SetTextValue64(std::u16string_view text, StatedText64& value) {
    CopyWide(value.value, text);
    value.state = 1;
}

} // namespace folvane
