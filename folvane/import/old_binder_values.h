#pragma once
// Values as the old binders wrote them in their style attributes and links.

#include <cstdint>
#include <string_view>

namespace folvane {

// "#RRGGBB" (the "#" optional, characters that are not hexadecimal digits
// skipped) as a colour reference: red in the low byte, then green, then blue.
uint32_t ParseHtmlColour(std::u16string_view text);
// The hexadecimal digits of text as a number; other characters skipped.
uint32_t ParseWideHex(std::u16string_view text);
// The decimal digits at the start of text ("720px" gives 720; "" and "-5"
// give 0); held to 1,000,000,000.
int32_t ParseLeadingDecimal(std::u16string_view text);
// ".exe", ".com", ".bat", ".cmd", ".pif", ".scr" and ".lnk" in any case.
bool IsExecutableExtension(std::u16string_view extension);

} // namespace folvane
