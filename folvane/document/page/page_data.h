#pragma once
// CPageData: the one page object of the document, always the current page.
// Every object lies in a fixed slot array of its kind; nothing is allocated
// per object. Its record is the page record of binder files, page files and
// clipboard files.

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/kyozai_data.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/document/objects/prim_kinds.h"
#include "folvane/document/objects/text_attribute.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
// Every slot of a page, old text objects included.
inline constexpr int kPageSlots = kTextSlots + kPageRecordSlots;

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
    void DeselectAll();
    int SelectedCount() const;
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
    // The import's prepared unit (groups not kept); out gets (7, slot).
    bool AddLinkUnitFrom(const PRIM_LINKUNIT& source, ObjectRef& out,
                         PasteAttachments& attachments);
    // The import's prepared text frame (groups not kept); out gets (9, slot).
    bool AddTextFrameFrom(const PRIM_RichTEXT& source, ObjectRef& out,
                          PasteAttachments& attachments);
    int AddPeelSealCopy(const PRIM_LABEL& source, PasteAttachments& attachments);
    bool AddBalloon(const IntRect& rect);
    bool AddShape(const IntRect& rect, int32_t shapeType);
    // The import's prepared shape (groups not kept); out gets (5, shape
    // type in hit, slot).
    bool AddShapeFrom(const PRIM_SHAPE& source, ObjectRef& out, PasteAttachments& attachments);
    // A white frame for rect; out gets (2, slot).
    bool AddPictureFrame(const IntRect& rect, ObjectRef& out, bool deselect);
    int AddPictureFrameCopy(const PRIM_DRAW& source, PasteAttachments& attachments);
    // A frame showing an image (or rect's width x height pixels, 24 bits,
    // blue, green, red, rows without gaps) placed at rect, shrunk to fit
    // the page and the frame's largest picture when it does not.
    bool AddPictureFromBitmap(const QImage& image, int32_t pageWidth, int32_t pageHeight,
                              const IntRect& rect);
    bool AddPictureFromPixels(const uint8_t* pixels, int32_t pageWidth, int32_t pageHeight,
                              const IntRect& rect);
    // Reads one page record and adds its objects as the new selection, above
    // the page's own objects in their stored order; the page keeps its name,
    // material and captions. True on failure (the status is the stream's).
    bool MergeFromStream(XFILE& stream, PRIM_DRAW& scratchFrame, PasteAttachments& attachments);

    // Starts decoding the pictures of the page on threads beside, in place
    // of those started for another page (see PRIM_PICTURE::DecodeAhead).
    void DecodePicturesAhead() const;

    // Peel seals in the viewer: whether one is open; closing them all (the
    // viewer's "めくりシールを元に戻す").
    bool AnyPeelSealOpen() const;
    void CloseAllPeelSeals();

    // Groups.
    void GroupSelection();
    void UngroupSelection();
    void SelectWholeGroups();
    bool CanGroupSelection(bool checkLocks) const;
    // x, y in page pixels.
    bool IsPointOnSingleGroup(int32_t x, int32_t y) const;

    // Placement.
    void OffsetOverlappingSelection(IntPoint& offset, int32_t pageWidth, int32_t pageHeight);
    void CompactGroupIds();
    // items end with an entry whose valid byte is 0.
    bool TrackerLeavesPage(const TrackerItem* items, int32_t pageWidth, int32_t pageHeight,
                           float zoom, int32_t hit) const;
    // With at most one object selected: renumbers the stacking order 1, 2,
    // 3, ... and puts the selected object on top.
    void BringSelectionToFront();

    // Hit testing and selection (page_selection.cpp). Points are in zoomed
    // page pixels (the edit window's point less its 20-pixel margin); the
    // stacking order decides, the object drawn on top first. Handles and
    // the rotation grip (rotationMode) are found only on a selected object
    // while fewer than two are selected.
    int32_t SelectAtPoint(FloatPoint point, float zoom, bool rotationMode, bool shift, bool ctrl,
                          const ObjectRef& editTarget);
    // rect is left, top, width, height; adds, never removes.
    void SelectInRect(const IntRect& rect, float zoom);
    int32_t HitTestSelection(FloatPoint point, float zoom, bool rotationMode) const;
    // 0, 1, or 2 for two or more.
    int CountSelected() const;
    // Something is selected and the question panel is not.
    bool HasSelection() const;
    // entries has room for every slot (kPageSlots); returns the count.
    int ListSelectedObjects(ObjectRef* entries) const;
    // 0 none, 1 exactly one (in result), 2 more (result the second found).
    int FindSingleSelected(ObjectRef& result) const;
    // The same for the objects in use of a z-order.
    int FindByZOrder(ObjectRef& result, int32_t zOrder) const;
    // The highest slot of a selected text frame, -1 when none is selected.
    int FindSelectedTextFrame() const;
    // The Tab key: from the one selected object to the next z-order (or
    // back to z-order 1).
    void SelectNextObject();
    void SaveSelectionFlags();
    void RestoreSelectionFlags();

    // The selection's summary (selection_info.cpp). Apply returns whether
    // the document changed (an object not fully locked was visited, or a
    // lock changed).
    PRIM_KIND GetSelectionInfo(SelectionInfo& info) const;
    bool ApplySelectionInfo(const SelectionInfo& info, TextAttribute textAttribute);

    // Dragging the selection (tracker.cpp); items has room for kPageSlots
    // entries and the end entry.
    void BuildTrackerItems(TrackerItem* items, float zoom) const;
    void ApplyTrackerItems(const TrackerItem* items, float zoom, int32_t hit);
    void ApplyTrackerMatrices(const TrackerItem* items);
    // left, top, right, bottom of the object at zoom; rect unchanged for an
    // unknown kind.
    void GetObjectTrackerRect(const ObjectRef& ref, IntRect& rect, float zoom) const;
    void RecalcSelectedShapes();

    // Deleting, moving and aligning (page_edit_ops.cpp). Delete returns
    // whether an object was deleted; the copies of its attachments in
    // workFolder go with it.
    bool DeleteSelection(bool keepFullyLocked, AttachedFileTable& files, AttachedSoundTable& sounds,
                         const std::string& workFolder);
    // Each axis moves only while the selection overlaps the page along it,
    // or back towards it.
    void MoveSelection(int32_t dx, int32_t dy, int32_t pageWidth, int32_t pageHeight);
    // area is left, top, width, height; returns the shift.
    int32_t CenterSelectionHorizontally(const IntRect& area);
    void FitObjectsToPage(int32_t width, int32_t height);

    // Rotation, mirroring and stacking (page_arrange.cpp). Each turn or
    // mirror returns 1 when a selected object could turn.
    void ResetSelectionTransform();
    int RotateSelection(float degrees);
    int RotateSelectionAsWhole(float degrees);
    int FlipSelectionHorizontally();
    int FlipSelectionVertically();
    int FlipSelectionHorizontallyAsWhole();
    int FlipSelectionVerticallyAsWhole();
    void BringSelectionForward();
    void SendSelectionBackward();
    void SendSelectionToBack();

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
    // The text frames of the page were emptied.
    void textFramesReset();
    // A text frame leaves edit mode, when its session edits it.
    void endTextEditing(PRIM_RichTEXT& frame);
    template <typename Kind, std::size_t N>
    int addCopy(std::array<Kind, N>& array, int limit, const Kind& source,
                PasteAttachments& attachments);

    std::unique_ptr<DocumentContext> ownContext_;
    DocumentContext* context_;
    // The selected state of every slot in the fixed order, as last saved.
    std::array<uint8_t, kPageSlots> savedSelection_{};
};

} // namespace folvane
