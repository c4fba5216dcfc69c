#pragma once
// The one attribute a formatting command changes in a text frame, in its
// edited text or in the whole frame, when the selection's summary is
// written back (PageSelection::ApplyInfo); other kinds take every
// marked attribute whatever it says.

namespace folvane {

enum class TextAttribute {
    AllMarked = 0, // the attributes every kind shares (lock, link, ...); a frame keeps its own
    Size = 1,
    Face = 2,
    Italic = 3,
    Bold = 4,
    Underline = 5,
    TextColour = 6,
    FrameAndBackground = 7,
    VerticalWriting = 9,
    Alignment = 10,
    LineSpacing = 13,
};

} // namespace folvane
