#pragma once
// CPageData: the one page object of the document, always the current page.
// Every object lies in a fixed slot array of its kind; nothing is allocated
// per object. Its record is the page record of binder files, page files and
// clipboard files.

#include "folvane/document/flashcard_captions.h"
#include "folvane/document/kyozai_data.h"
#include "folvane/document/prim_kinds.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

class XFILE;

// Slots in each array (the add operations fill one fewer, except the panel).
inline constexpr int kTextSlots = 51;
inline constexpr int kPictureSlots = 11;
inline constexpr int kLabelSlots = 101;
inline constexpr int kLinkUnitSlots = 21;
inline constexpr int kBalloonSlots = 101;
inline constexpr int kQuestionSlots = 1;
inline constexpr int kShapeSlots = 101;
inline constexpr int kRichTextSlots = 51;
// The slot records of one page record (old text objects are never written).
inline constexpr int kPageRecordSlots = kRichTextSlots + kPictureSlots + kLabelSlots +
                                        kLinkUnitSlots + kBalloonSlots + kQuestionSlots +
                                        kShapeSlots;

// The version this system writes into document and page tags.
inline constexpr int kFileVersion = 15;
inline constexpr int kOldestFileVersion = 10;
// Version-14 pages hold old text objects where version 15 holds text frames.
inline constexpr int kOldTextVersion = 14;

class CPageData {
public:
    static constexpr std::size_t kNameLength = 64;
    static constexpr std::string_view kStartTag = "e_page__0"; // + three digits
    static constexpr std::string_view kEndTag = "e_page__9";

    CPageData();

    // Name "無題", no question material, empty captions, every slot empty.
    void Reset();

    void SetName(std::u16string_view name);
    std::u16string_view Name() const;

    // One page record; both return true on failure (the status is the
    // stream's).
    bool Write(XFILE& stream, int mode) const;
    bool Read(XFILE& stream);

    std::array<char, 1000> importMessage{};
    std::array<char16_t, kNameLength> name{};
    std::array<PRIM_TEXT, kTextSlots> oldTexts;
    std::array<PRIM_DRAW, kPictureSlots> pictures;
    std::array<PRIM_LABEL, kLabelSlots> labels;
    std::array<PRIM_LINKUNIT, kLinkUnitSlots> linkUnits;
    std::array<PRIM_BALLOON, kBalloonSlots> balloons;
    std::array<PRIM_QUESTION, kQuestionSlots> questions;
    std::array<PRIM_SHAPE, kShapeSlots> shapes;
    FlashcardCaptions flashcards;
    std::array<PRIM_RichTEXT, kRichTextSlots> richTexts;
    int32_t importedMaterialCount = 0;
    std::array<std::array<char16_t, 64>, 10> importedMaterialIds{};
    // 0 an ordinary page; 1 a question page; 2 a question page whose answers
    // lie under peel seals.
    int32_t kyozaiFlag = 0;
    KyozaiData kyozai;

private:
    bool readSlots(XFILE& stream, int version);
};

} // namespace folvane
