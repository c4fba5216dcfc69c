/*
 * Holds a question panel's attributes, works out its answer boxes, takes the viewer's clicks and
 * stores the panel as a record. The layout number decides where GetBoxes puts up to four boxes,
 * and ClickInViewer tests the click against those same boxes. The box hit leads through order to a
 * byte of correct, which decides whether the answer is right. The answer state (order, chosen,
 * judged) is kept apart from the attributes: it is stored in the record, but pasting and selection
 * editing leave it alone. Write and Read must handle the fields in the same order, and both return
 * true on failure.
 */
#include "folvane/document/objects/question_panel.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/stored_ranges.h"

#include <array>

namespace folvane {

namespace {

// Brings every nonzero byte to 1, which matters because ClickInViewer compares correct with
// exactly 1.
uint8_t flag(uint8_t v) {
    return v != 0 ? 1 : 0;
}

int32_t half(int32_t v) {
    return v / 2;
}

} // namespace

// Group 1 stacks its boxes in one column, group 2 sets them in two columns, and group 0 is a
// single row. Unknown numbers fall into group 0.
int QuestionLayoutGroup(int32_t layout) {
    if (layout >= 3 && layout <= 5) {
        return 1;
    }
    if (layout == 6 || layout == 7) {
        return 2;
    }
    return 0;
}

// The rectangle starts at 0, 0, so its last two fields are the width and height themselves. An
// unknown group gets the size of group 0.
void GetQuestionPanelDefaultRect(int group, IntRect& rect) {
    static constexpr int32_t kSizes[3][2] = {{600, 80}, {150, 320}, {300, 160}};
    const int g = group >= 0 && group <= 2 ? group : 0;
    rect = {0, 0, kSizes[g][0], kSizes[g][1]};
}

// Leaves the header alone, so callers set up prim themselves. The first answer starts as the right
// one.
void PRIM_QUESTION::ResetFields() {
    panelColour = 0x80FF;
    boxColour = 0xFFFFFF;
    lineColour = 0xA0000;
    lineWidth = kDefaultLineWidth;
    layout = 0;
    for (auto& caption : captions) {
        caption.fill(0);
    }
    fontSize = kDefaultFontSize;
    fontFace.fill(0);
    italic = bold = underline = strikeout = 0;
    correct = {1, 0, 0, 0};
    ResetAnswer();
}

// Restores the plain order, in which box k stands for answer k, and -1 for no box chosen.
void PRIM_QUESTION::ResetAnswer() {
    order = {0, 1, 2, 3, 4};
    chosen = -1;
    judged = 0;
}

// ResetFields clears the captions and the font face, so it has to run before they are filled in.
void PRIM_QUESTION::InitNew(const IntRect& rect) {
    prim.InitWithRect(rect);
    ResetFields();
    static constexpr const char16_t* kCaptions[kBoxes] = {u"１", u"２", u"３", u"４", u"判定"};
    for (int k = 0; k < kBoxes; ++k) {
        SetCaption(k, kCaptions[k]);
    }
    CopyWide(fontFace, u"ＭＳ ゴシック");
}

// The index is not checked here: k must be from 0 to kBoxes - 1.
std::u16string_view PRIM_QUESTION::Caption(int k) const {
    return WideView(captions[static_cast<std::size_t>(k)]);
}

void PRIM_QUESTION::SetCaption(int k, std::u16string_view text) {
    CopyWide(captions[static_cast<std::size_t>(k)], text);
}

// Here a and b are the left and top edges, c and d the width and height, all before zoom. Starts
// multiply before dividing, so the remainder is spread: with a = 10 and c = 603 the four boxes of
// layout 0 start at 10, 160, 311 and 462, each 150 wide. An unknown layout fills no box.
void PRIM_QUESTION::GetBoxes(int32_t layout, int32_t a, int32_t b, int32_t c, int32_t d, float zoom,
                             std::array<QuestionBox, kBoxes>& boxes) {
    boxes.fill(QuestionBox());
    switch (layout) {
    case 0:
        boxes[0] = {a, b, c / 4, d};
        boxes[1] = {a + c / 4, b, c / 4, d};
        boxes[2] = {a + c * 2 / 4, b, c / 4, d};
        boxes[3] = {a + c * 3 / 4, b, c / 4, d};
        break;
    case 1:
        boxes[0] = {a, b, c / 3, d};
        boxes[1] = {a + c / 3, b, c / 3, d};
        boxes[2] = {a + c * 2 / 3, b, c / 3, d};
        break;
    case 2:
        boxes[0] = {a, b, c * 2 / 4, d};
        boxes[1] = {a + c * 2 / 4, b, c * 2 / 4, d};
        break;
    case 3:
        for (int k = 0; k < 4; ++k) {
            boxes[static_cast<std::size_t>(k)] = {a, b + d * k / 4, c, d / 4};
        }
        break;
    case 4:
    case 5:
        // The height is still divided by four, so the lower part of the panel stays free: at a
        // height of 320, layout 4 covers 240 and layout 5 covers 160.
        for (int k = 0; k < (layout == 4 ? 3 : 2); ++k) {
            boxes[static_cast<std::size_t>(k)] = {a, b + d * k / 4, c, d / 4};
        }
        break;
    case 6:
        boxes[0] = {a, b, c / 2, d / 2};
        boxes[1] = {a + c / 2, b, c / 2, d / 2};
        boxes[2] = {a, b + d / 2, c / 2, d / 2};
        boxes[3] = {a + c / 2, b + d / 2, c / 2, d / 2};
        break;
    case 7:
        // The second box starts at a third of the width, as the old panels
        // were drawn.
        boxes[0] = {a, b, c / 2, d / 2};
        boxes[1] = {a + c / 3, b, c / 2, d / 2};
        boxes[2] = {a, b + d / 2, c / 2, d / 2};
        break;
    default:
        break;
    }
    // Position and size are rounded separately, so neighbours can overlap by a pixel: a box at 75
    // of width 75 becomes 38 and 38 at zoom 0.5, ending at 76, while the next one, at 150, starts
    // at 75.
    for (QuestionBox& box : boxes) {
        if (box.width != 0) {
            box = {RoundHalfAway(box.x * zoom), RoundHalfAway(box.y * zoom),
                   RoundHalfAway(box.width * zoom), RoundHalfAway(box.height * zoom)};
        }
    }
}

// The target's order, chosen and judged are not written, so the target keeps whatever answer state
// it already had. Group numbers are asked to be kept.
void PRIM_QUESTION::CopyForPaste(const PRIM_QUESTION& source, PRIM_QUESTION& target,
                                 PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
    target.layout = source.layout;
    target.panelColour = source.panelColour;
    target.boxColour = source.boxColour;
    target.lineColour = source.lineColour;
    target.lineWidth = source.lineWidth;
    target.captions = source.captions;
    target.fontSize = source.fontSize;
    target.fontFace = source.fontFace;
    target.italic = source.italic;
    target.bold = source.bold;
    target.underline = source.underline;
    target.strikeout = source.strikeout;
    target.correct = source.correct;
}

// Returns whether the click has an effect. Sound, file and link are reported wherever the point
// lies, even when testOnly is set; the caller decides that the panel was clicked at all. Fields of
// target without a counterpart in the header are left untouched.
bool PRIM_QUESTION::ClickInViewer(ViewerClickTarget& target, bool testOnly, FloatPoint point,
                                  float zoom, AnswerRecord& answer) {
    bool result = false;
    if (prim.soundIndex != -1) {
        target.soundIndex = prim.soundIndex;
        result = true;
    }
    if (prim.fileIndex != -1) {
        target.fileIndex = prim.fileIndex;
        result = true;
    }
    if (!prim.Link().empty()) {
        target.link = std::u16string(prim.Link());
        result = true;
    }
    // A judged panel takes no further answer, but its attachments still respond.
    if (judged == 1) {
        return result;
    }
    std::array<QuestionBox, kBoxes> boxes;
    GetBoxes(layout, prim.cx - half(prim.width), prim.cy - half(prim.height), prim.width,
             prim.height, zoom, boxes);
    int hit = -1;
    for (int i = 0; i < kBoxes && hit < 0; ++i) {
        const QuestionBox& b = boxes[static_cast<std::size_t>(i)];
        // Only the middle half of a box in each direction takes the click: a box of 150 by 80 at
        // 0, 0 accepts x from 37.5 to 112.5 and y from 20 to 60. This also keeps the overlapping
        // upper boxes of layout 7 apart: at a panel width of 300 the second accepts x from 137.5
        // to 212.5.
        const float left = b.x + b.width / 4.0f, top = b.y + b.height / 4.0f;
        if (b.width != 0 && point.x >= left && point.x <= left + b.width / 2.0f && point.y >= top &&
            point.y <= top + b.height / 2.0f) {
            hit = i;
        }
    }
    if (hit < 0) {
        return result;
    }
    // A test ends here, before chosen or the answer record changes.
    if (testOnly) {
        return true;
    }
    chosen = hit;
    const int32_t shown = order[static_cast<std::size_t>(hit)];
    // A caption outside the four correct bytes (a damaged order) is wrong.
    const bool right = shown >= 0 && shown < 4 && correct[static_cast<std::size_t>(shown)] == 1;
    // Until the record is judged, each new click replaces its whole state. The low four bits take
    // the number of the box clicked, not the answer that order assigns to it.
    if ((answer.state & kAnswerJudged) == 0) {
        answer.state = (right ? kAnswerAnswered | kAnswerCorrect : kAnswerAnswered) | (hit & 15);
    }
    return true;
}

// True only when the panel does not touch the page at all. The flags then tell whether its centre
// lies beyond the page sideways and vertically; a centre exactly on the edge does not count as
// beyond.
bool PRIM_QUESTION::TestOutsidePage(std::array<uint8_t, 2>& flags, int32_t pageWidth,
                                    int32_t pageHeight) const {
    flags = {0, 0};
    if (prim.OverlapsRect({0, 0, pageWidth, pageHeight}, 1.0f, PrimTransform())) {
        return false;
    }
    flags[0] = prim.cx < 0 || prim.cx > pageWidth ? 1 : 0;
    flags[1] = prim.cy < 0 || prim.cy > pageHeight ? 1 : 0;
    return true;
}

// Adds this panel's attributes to info. The answer state is left out, so editing a selection
// cannot carry one panel's answer to another.
void PRIM_QUESTION::GatherSelectionInfo(QuestionSelection& info) const {
    info.layout.Merge(layout);
    info.lineWidth.Merge(lineWidth);
    info.panelColour.Merge(panelColour);
    info.boxColour.Merge(boxColour);
    info.lineColour.Merge(lineColour);
    for (int k = 0; k < kBoxes; ++k) {
        MergeTextValue64(Caption(k), info.captions[static_cast<std::size_t>(k)]);
    }
    info.fontSize.Merge(fontSize);
    MergeTextValue64(WideView(fontFace), info.fontFace);
    info.italic.Merge(italic);
    info.bold.Merge(bold);
    info.underline.Merge(underline);
    info.strikeout.Merge(strikeout);
    for (std::size_t k = 0; k < 4; ++k) {
        info.correct[k].Merge(correct[k]);
    }
}

void PRIM_QUESTION::ApplySelectionInfo(const QuestionSelection& info) {
    const int32_t newLayout = info.layout.state == 1 ? info.layout.value : 0;
    if (QuestionLayoutGroup(layout) != QuestionLayoutGroup(newLayout)) {
        // The right and bottom edges stay where they were.
        IntRect size;
        GetQuestionPanelDefaultRect(QuestionLayoutGroup(newLayout), size);
        // Uses the old size, so it must come before the new one is stored. Going from width 600 at
        // centre 300 to width 150 moves the centre to 525, and the right edge stays at 600.
        prim.cx += (prim.width - size.right) / 2;
        prim.cy += (prim.height - size.bottom) / 2;
        prim.width = size.right;
        prim.height = size.bottom;
    }
    // Applied after the comparison above, which needs the panel's old layout.
    info.layout.ApplyTo(layout);
    info.lineWidth.ApplyTo(lineWidth);
    info.panelColour.ApplyTo(panelColour);
    info.boxColour.ApplyTo(boxColour);
    info.lineColour.ApplyTo(lineColour);
    for (int k = 0; k < kBoxes; ++k) {
        const StatedText64& caption = info.captions[static_cast<std::size_t>(k)];
        if (caption.state == 1) {
            SetCaption(k, WideView(caption.value));
        }
    }
    info.fontSize.ApplyTo(fontSize);
    if (info.fontFace.state == 1) {
        CopyWide(fontFace, WideView(info.fontFace.value));
    }
    info.italic.ApplyTo(italic);
    info.bold.ApplyTo(bold);
    info.underline.ApplyTo(underline);
    info.strikeout.ApplyTo(strikeout);
    for (std::size_t k = 0; k < 4; ++k) {
        info.correct[k].ApplyTo(correct[k]);
    }
}

// Each chain stops at the first failed write, so a failure leaves a partial record in the stream.
// The layout is stored in 16 bits, and the style, judged and correct bytes as 0 or 1.
bool PRIM_QUESTION::Write(XFILE& stream) const {
    if (stream.PutTag(kTag) || prim.Write(stream) ||
        stream.PutShort(static_cast<int16_t>(layout)) || stream.PutInt(lineWidth) ||
        stream.PutInt(static_cast<int32_t>(panelColour)) ||
        stream.PutInt(static_cast<int32_t>(boxColour)) ||
        stream.PutInt(static_cast<int32_t>(lineColour))) {
        return true;
    }
    for (int k = 0; k < kBoxes; ++k) {
        if (stream.PutWideString(Caption(k))) {
            return true;
        }
    }
    if (stream.PutFloat(fontSize) || stream.PutWideString(WideView(fontFace)) ||
        stream.PutByte(flag(italic)) || stream.PutByte(flag(bold)) ||
        stream.PutByte(flag(underline)) || stream.PutByte(flag(strikeout))) {
        return true;
    }
    for (const int32_t position : order) {
        if (stream.PutInt(position)) {
            return true;
        }
    }
    if (stream.PutInt(chosen) || stream.PutByte(flag(judged))) {
        return true;
    }
    for (const uint8_t right : correct) {
        if (stream.PutByte(flag(right))) {
            return true;
        }
    }
    return stream.PutTag(XFILE_END_MARK);
}

// Starts from defaults, then overwrites field by field. After a failure the panel holds a mix of
// read and default values, so the caller must check the result before using it.
bool PRIM_QUESTION::Read(XFILE& stream) {
    prim.Init();
    ResetFields();
    int16_t storedLayout = 0;
    int32_t colours[3] = {};
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetShort(storedLayout) ||
        stream.GetInt(lineWidth) || stream.GetInt(colours[0]) || stream.GetInt(colours[1]) ||
        stream.GetInt(colours[2])) {
        return true;
    }
    // Any stored number is accepted.
    layout = storedLayout;
    lineWidth = HoldLineWidth(lineWidth, kDefaultLineWidth);
    // The colours are read as signed numbers and converted back, which keeps all 32 bits as Write
    // stored them.
    panelColour = static_cast<uint32_t>(colours[0]);
    boxColour = static_cast<uint32_t>(colours[1]);
    lineColour = static_cast<uint32_t>(colours[2]);
    for (auto& caption : captions) {
        if (stream.GetWideString(caption.data(), kCaptionLength)) {
            return true;
        }
    }
    uint8_t styles[4] = {};
    if (stream.GetFloatWithin(fontSize, kMinStoredPoints, kMaxStoredPoints, kDefaultFontSize) ||
        stream.GetWideString(fontFace.data(), kFaceLength) || stream.GetBytes(styles, 4)) {
        return true;
    }
    italic = flag(styles[0]);
    bold = flag(styles[1]);
    underline = flag(styles[2]);
    strikeout = flag(styles[3]);
    // Positions are taken as stored; ClickInViewer checks their range before using one as an
    // index.
    for (int32_t& position : order) {
        if (stream.GetInt(position)) {
            return true;
        }
    }
    uint8_t judgedByte = 0;
    uint8_t rights[4] = {};
    if (stream.GetInt(chosen) || stream.GetByte(judgedByte) || stream.GetBytes(rights, 4) ||
        stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    judged = flag(judgedByte);
    for (std::size_t k = 0; k < 4; ++k) {
        correct[k] = flag(rights[k]);
    }
    return false;
}

// Gives the place of a layout in the list of choices, or -1 for an unknown layout. Layout 0 is
// choice 5, and QuestionChoiceToLayout turns 5 back into 0.
int QuestionLayoutToChoice(int32_t layout) {
    constexpr std::array<int, 8> kChoices = {5, 2, 0, 6, 3, 1, 7, 4};
    return layout >= 0 && layout < 8 ? kChoices[static_cast<std::size_t>(layout)] : -1;
}

// The exact inverse of the table in QuestionLayoutToChoice, so the two must change together. A new
// layout also needs its case in GetBoxes and its group in QuestionLayoutGroup.
int32_t QuestionChoiceToLayout(int choice) {
    constexpr std::array<int32_t, 8> kLayouts = {2, 5, 1, 4, 7, 0, 3, 6};
    return choice >= 0 && choice < 8 ? kLayouts[static_cast<std::size_t>(choice)] : -1;
}

} // namespace folvane
