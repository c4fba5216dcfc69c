#pragma once
// Question panel ("問題作成"): a page's own multiple-choice question, a
// coloured panel with two to four answer boxes in one of eight
// arrangements. In the viewer a click on a box chooses it and records the
// answer, right or wrong, in the page's first answer record. The panel has
// no transform.

#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/objects/slot_record.h"
#include "folvane/document/objects/stated_value.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

// The panel's share of the selection's summary.
struct QuestionSelection {
    StatedValue<int32_t> layout, lineWidth;
    StatedValue<uint32_t> panelColour, boxColour, lineColour;
    std::array<StatedText64, 5> captions;
    StatedValue<float> fontSize;
    StatedText64 fontFace;
    StatedValue<uint8_t> italic, bold, underline, strikeout;
    std::array<StatedValue<uint8_t>, 4> correct;
};

// What a viewer click on an object reports: its sound, file and link.
struct ViewerClickTarget {
    int32_t soundIndex = -1;
    int32_t fileIndex = -1;
    std::u16string link;
};

// A box of a layout: left, top, width, height; width 0 means no box.
struct QuestionBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Layout groups: 0 horizontal, 1 vertical, 2 grid.
int QuestionLayoutGroup(int32_t layout);
// A stored layout as the radio index of the panel's property dialog, and
// back; -1 outside the eight layouts.
int QuestionLayoutToChoice(int32_t layout);
int32_t QuestionChoiceToLayout(int choice);
// rect = (0, 0, width, height) of the group's default panel size.
void GetQuestionPanelDefaultRect(int group, IntRect& rect);

struct PRIM_QUESTION {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Question;
    static constexpr std::string_view kTag = "e_questi";
    // The size of a new object's text, in points.
    static constexpr float kDefaultFontSize = 24.0f;
    static constexpr int32_t kDefaultLineWidth = 2;
    static constexpr std::size_t kCaptionLength = 64;
    static constexpr std::size_t kFaceLength = 32;
    static constexpr int kBoxes = 5;

    PRIM prim;
    uint32_t panelColour = 0x80FF;
    uint32_t boxColour = 0xFFFFFF;
    uint32_t lineColour = 0xA0000;
    int32_t lineWidth = kDefaultLineWidth;
    int32_t layout = 0;
    std::array<std::array<char16_t, kCaptionLength>, kBoxes> captions{};
    float fontSize = kDefaultFontSize;
    std::array<char16_t, kFaceLength> fontFace{};
    uint8_t italic = 0, bold = 0, underline = 0, strikeout = 0;
    std::array<uint8_t, 4> correct{1, 0, 0, 0};
    std::array<int32_t, kBoxes> order{0, 1, 2, 3, 4};
    int32_t chosen = -1;
    uint8_t judged = 0;

    // A new panel in use at rect (centre x, centre y, width, height).
    void InitNew(const IntRect& rect);
    void ResetFields();
    // Choice positions 0 to 4, no answer, not judged.
    void ResetAnswer();
    std::u16string_view Caption(int k) const;
    void SetCaption(int k, std::u16string_view text);

    // The boxes of the layout for a panel rectangle, each with a width
    // scaled by zoom and rounded; a layout outside 0 to 7 gives none.
    static void GetBoxes(int32_t layout, int32_t left, int32_t top, int32_t width, int32_t height,
                         float zoom, std::array<QuestionBox, kBoxes>& boxes);

    static void CopyForPaste(const PRIM_QUESTION& source, PRIM_QUESTION& target,
                             PasteAttachments& attachments);
    // point in zoomed page pixels; answer is the page's first answer record.
    bool ClickInViewer(ViewerClickTarget& target, bool testOnly, FloatPoint point, float zoom,
                       AnswerRecord& answer);
    // True when the panel lies wholly outside the page; flags say which
    // centre coordinate is off the page.
    bool TestOutsidePage(std::array<uint8_t, 2>& flags, int32_t pageWidth,
                         int32_t pageHeight) const;

    void GatherSelectionInfo(QuestionSelection& info) const;
    void ApplySelectionInfo(const QuestionSelection& info);

    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_QUESTION> : SlotRecordDefaults<PRIM_QUESTION> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_QUESTION& panel) { return panel.Write(stream); }
    static bool Read(XFILE& stream, PRIM_QUESTION& panel) { return panel.Read(stream); }
    static void CopyForPaste(const PRIM_QUESTION& source, PRIM_QUESTION& target,
                             PasteAttachments& attachments) {
        PRIM_QUESTION::CopyForPaste(source, target, attachments);
    }
};

} // namespace folvane
