#pragma once
// CPageData: the one page object of the document, always the current page.
// Every object lies in a fixed slot array of its kind; nothing is allocated
// per object. Its record is the page record of binder files, page files and
// clipboard files. It is the face the rest calls: its selection, its
// arrangement and the copies merged into it are its parts (selection(),
// arrangement(), merge()).

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/document/objects/prim_kinds.h"
#include "folvane/document/objects/text_attribute.h"
#include "folvane/document/page/page_arrangement.h"
#include "folvane/document/page/page_merge.h"
#include "folvane/document/page/page_selection.h"
#include "folvane/document/page/slot_counts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace folvane {

class CanvasBitmapPool;
struct DocumentContext;
class XFILE;
struct ObjectRef;
struct PasteAttachments;
class AttachedFileTable;
class AttachedSoundTable;
struct RenderTarget;
struct SelectionInfo;
struct TextFrameEdit;
struct TrackerItem;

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

    // The picture frames take their bitmaps from the pool (none without).
    // The page of a document edits its text frames in the document's
    // context; a page made without one keeps a context of its own.
    explicit CPageData(CanvasBitmapPool* pool = nullptr, DocumentContext* context = nullptr);
    ~CPageData();
    CPageData(const CPageData&) = delete;
    CPageData& operator=(const CPageData&) = delete;

    DocumentContext& context() const { return *context_; }
    // The page's parts: which objects are selected, where they lie and how
    // they stack, and the copies merged in.
    PageSelection& selection() { return selection_; }
    const PageSelection& selection() const { return selection_; }
    PageArrangement& arrangement() { return arrangement_; }
    const PageArrangement& arrangement() const { return arrangement_; }
    PageMerge& merge() { return merge_; }

    // Name "無題", no question material, empty captions, every slot empty
    // (picture frames hold an 8 x 8 white picture); a text frame being
    // edited leaves its edit first. Like every operation that empties text
    // frames (a read, a paste, a deletion), it sets the context's text
    // colour back to 0.
    void Reset();

    void SetName(std::u16string_view name);
    std::u16string_view Name() const;

    // One page record; both return true on failure (the status is the
    // stream's).
    bool Write(XFILE& stream, int mode) const;
    bool Read(XFILE& stream);

    // Objects. The add operations take the first free slot (the last slot
    // of each array is only filled by files and pastes) and report whether
    // they found one; a new object is selected and stacked on top.
    int32_t NextZOrder() const;
    bool AddPeelSeal(const IntRect& rect);
    // An empty text frame in the typing attributes.
    bool AddTextFrame(const IntRect& rect);
    // Fails when the page's one question panel slot is taken.
    bool AddQuestionPanel(const IntRect& rect);
    // The viewer's start: the panel's answer is reset and the first answer
    // record made its question (kind 4); every peel seal is closed. Gives
    // the number of questions (0 or 1).
    int PrepareQuestionPanelAnswer(std::array<AnswerRecord, 10>& answers);
    // A viewer click at point (zoomed page pixels): on a question page the
    // material's answers take it; otherwise the topmost object under the
    // point decides, reporting its sound, file and link in result.
    bool ViewerHitTest(bool testOnly, FloatPoint point, float zoom,
                       std::array<AnswerRecord, 10>& answers, ViewerClickTarget& result,
                       KyozaiAnswerInput* input);
    bool AddBalloon(const IntRect& rect);
    bool AddShape(const IntRect& rect, int32_t shapeType);
    // A white frame for rect; out gets (2, slot).
    bool AddPictureFrame(const IntRect& rect, ObjectRef& out, bool deselect);
    // A frame showing an image (or rect's width x height pixels, 24 bits,
    // blue, green, red, rows without gaps) placed at rect, shrunk to fit
    // the page and the frame's largest picture when it does not.
    bool AddPictureFromBitmap(const QImage& image, int32_t pageWidth, int32_t pageHeight,
                              const IntRect& rect);
    bool AddPictureFromPixels(const uint8_t* pixels, int32_t pageWidth, int32_t pageHeight,
                              const IntRect& rect);
    // Starts decoding the pictures of the page on threads beside, in place
    // of those started for another page (see PRIM_PICTURE::DecodeAhead).
    void DecodePicturesAhead() const;

    // Peel seals in the viewer: whether one is open; closing them all (the
    // viewer's "めくりシールを元に戻す").
    bool AnyPeelSealOpen() const;
    void CloseAllPeelSeals();
    // Every picture frame drawn in leaves its edit mode; whether one was.
    bool EndPictureEditing();

    // Deleting the selection (page_edit_ops.cpp): whether an object was
    // deleted; the copies of its attachments in workFolder go with it.
    bool DeleteSelection(bool keepFullyLocked, AttachedFileTable& files, AttachedSoundTable& sounds,
                         const std::string& workFolder);

    // Rendering onto any painter (screen, thumbnail, print): every object in
    // stacking order, each by its kind's drawing.
    void Render(RenderTarget& target, float zoom, bool rotationMode, int32_t outputFlag,
                const ObjectRef& editTarget) const;
    // The object being drawn into or edited, over the kept image of the
    // rest; the text frame being edited (editTarget) is drawn as textEdit
    // says.
    void RenderEditCanvas(RenderTarget& target, float zoom, bool rotationMode, int32_t outputFlag,
                          const ObjectRef& editTarget,
                          const TextFrameEdit* textEdit = nullptr) const;

    // The objects of one kind (PRIM_RichTEXT, PRIM_DRAW, ...) in slot order,
    // and one object by its slot; page_slots.h walks every kind.
    template <typename Kind> const auto& Slots() const { return slotsOf<Kind>(*this); }
    template <typename Kind> Kind& Slot(int32_t slot) {
        return slotsOf<Kind>(*this)[static_cast<std::size_t>(slot)];
    }
    template <typename Kind> const Kind& Slot(int32_t slot) const {
        return slotsOf<Kind>(*this)[static_cast<std::size_t>(slot)];
    }

    std::array<char, 1000> importMessage{};
    std::array<char16_t, kNameLength> name{};
    FlashcardCaptions flashcards;
    int32_t importedMaterialCount = 0;
    std::array<std::array<char16_t, 64>, 10> importedMaterialIds{};
    // 0 an ordinary page; 1 a question page; 2 a question page whose answers
    // lie under peel seals.
    int32_t kyozaiFlag = 0;
    KyozaiData kyozai;

private:
    friend class PageSelection;
    friend class PageArrangement;
    friend class PageMerge;
    template <typename Page, typename F> friend void ForEachSlotArray(Page& page, F&& f);

    template <typename Kind, typename Page> static auto& slotsOf(Page& page) {
        if constexpr (std::is_same_v<Kind, PRIM_TEXT>) {
            return page.oldTexts_;
        } else if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
            return page.richTexts_;
        } else if constexpr (std::is_same_v<Kind, PRIM_DRAW>) {
            return page.pictures_;
        } else if constexpr (std::is_same_v<Kind, PRIM_LABEL>) {
            return page.labels_;
        } else if constexpr (std::is_same_v<Kind, PRIM_LINKUNIT>) {
            return page.linkUnits_;
        } else if constexpr (std::is_same_v<Kind, PRIM_BALLOON>) {
            return page.balloons_;
        } else if constexpr (std::is_same_v<Kind, PRIM_QUESTION>) {
            return page.questions_;
        } else {
            static_assert(std::is_same_v<Kind, PRIM_SHAPE>);
            return page.shapes_;
        }
    }

    bool readSlots(XFILE& stream, int version);
    // The text frames of the page were emptied.
    void textFramesReset();
    // A text frame leaves edit mode, when its session edits it.
    void endTextEditing(PRIM_RichTEXT& frame);

    // The slot arrays, in the fixed order of page_slots.h.
    std::array<PRIM_TEXT, kTextSlots> oldTexts_;
    std::array<PRIM_RichTEXT, kRichTextSlots> richTexts_;
    std::array<PRIM_DRAW, kPictureSlots> pictures_;
    std::array<PRIM_LABEL, kLabelSlots> labels_;
    std::array<PRIM_LINKUNIT, kLinkUnitSlots> linkUnits_;
    std::array<PRIM_BALLOON, kBalloonSlots> balloons_;
    std::array<PRIM_QUESTION, kQuestionSlots> questions_;
    std::array<PRIM_SHAPE, kShapeSlots> shapes_;
    std::unique_ptr<DocumentContext> ownContext_;
    DocumentContext* context_;
    PageSelection selection_{*this};
    PageArrangement arrangement_{*this};
    PageMerge merge_;
};

} // namespace folvane
