#pragma once
// The markup in which a text frame's characters are stored and copied: code
// page 932 text with attribute marks "$FT=face$FT", "$FP=points$FP",
// "$FC=colour$FC" (hexadecimal), "$FS=items$FS" (Italic, Bold, Under,
// Normal, -I, -B, -U) and "$XY=a,b,c,d$XY" (read, without effect). A "$" that
// begins none of these is text; a text holding a whole mark reads back as
// that mark (the format has no escape, and other readers of the files
// expect it as it is).

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane {

// One piece of a markup text: a mark (name "FT", "FP", "FC", "FS" or "XY"
// and its value) or a run of text.
struct MarkupToken {
    bool isMark = false;
    std::string_view name;
    std::string_view value;
    std::string_view whole; // the token as it stands in the text
};

// Takes the token at the front of rest. False for a mark without its
// closing name (rest is then left as it was).
bool TakeMarkupToken(std::string_view& rest, MarkupToken& token);

// Removes the attribute marks that repeat the value last set for their
// kind; 1, or 0 at a broken mark (text then holds what was kept before it).
int OptimizeRichTextMarkup(std::string& text);

// The longest front of markup of at most limit bytes that ends between two
// tokens or two characters of a run: what a bounded buffer can hold without
// a mark or a character cut in two.
std::size_t MarkupCutLength(std::string_view markup, std::size_t limit);

} // namespace folvane
