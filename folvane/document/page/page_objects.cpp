// The objects of the current page: adding into the fixed slots, stacking
// order, pasting a stored page, groups and the placement rules.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "platform/text.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace folvane {

namespace {

// Slots the add operations may fill (the last of each array is left to
// files and pastes; the question panel has its one slot).
constexpr int kAddableTexts = kRichTextSlots - 1;
constexpr int kAddablePictures = kPictureSlots - 1;
constexpr int kAddableLabels = kLabelSlots - 1;
constexpr int kAddableLinkUnits = kLinkUnitSlots - 1;
constexpr int kAddableBalloons = kBalloonSlots - 1;
constexpr int kAddableShapes = kShapeSlots - 1;
// Group numbers that grouping gives, and the marks of the renumbering.
constexpr int32_t kMaxNewGroupId = 447;
constexpr int kGroupMarks = 896;
constexpr int kTrackerGroups = 438;

template <typename Kind, std::size_t N> int firstFree(const std::array<Kind, N>& array, int limit) {
    for (int i = 0; i < limit && i < static_cast<int>(N); ++i) {
        if (!array[static_cast<std::size_t>(i)].prim.inUse) {
            return i;
        }
    }
    return -1;
}

int32_t stackOnTop(int32_t next) {
    return std::min(next, kMaxZOrder);
}

// A status of the merge, kept when the stream already failed.
bool failOnce(XFILE& stream, XFILE_STATUS code) {
    return stream.status() == XFILE_STATUS_OK ? stream.Fail(code) : true;
}

} // namespace

int32_t CPageData::NextZOrder() const {
    int32_t highest = 0;
    ForEachObject(*this, [&highest](const auto& slot, PRIM_KIND kind, int32_t) {
        if (kind != PRIM_KIND::Text) {
            highest = std::max(highest, slot.prim.zOrder);
        }
    });
    return std::min(highest + 1, kMaxZOrder + 1);
}

void CPageData::DeselectAll() {
    ForEachSlot(*this, [](auto& slot, PRIM_KIND, int32_t) { slot.prim.selected = 0; });
}

int CPageData::SelectedCount() const {
    int count = 0;
    ForEachObject(*this, [&count](const auto& slot, PRIM_KIND, int32_t) {
        count += slot.prim.selected ? 1 : 0;
    });
    return count;
}

namespace {

// A new object in the first free slot, made by init, selected and on top;
// its slot or -1. The z-order is taken before the slot is filled.
template <typename Kind, std::size_t N, typename Init>
int placeNew(CPageData& page, std::array<Kind, N>& array, int limit, bool deselect, Init&& init) {
    const int32_t z = page.NextZOrder();
    if (deselect) {
        page.DeselectAll();
    }
    const int slot = firstFree(array, limit);
    if (slot < 0) {
        return -1;
    }
    Kind& object = array[static_cast<std::size_t>(slot)];
    init(object);
    object.prim.selected = 1;
    object.prim.zOrder = stackOnTop(z);
    return slot;
}

} // namespace

bool CPageData::AddPeelSeal(const IntRect& rect) {
    return placeNew(*this, labels, kAddableLabels, true,
                    [&rect](PRIM_LABEL& seal) { seal.InitNew(rect, u""); }) >= 0;
}

bool CPageData::AddTextFrame(const IntRect& rect) {
    return placeNew(*this, richTexts, kAddableTexts, true,
                    [&rect](PRIM_RichTEXT& frame) { frame.InitWithText(rect, ""); }) >= 0;
}

bool CPageData::AddQuestionPanel(const IntRect& rect) {
    return placeNew(*this, questions, kQuestionSlots, true,
                    [&rect](PRIM_QUESTION& panel) { panel.InitNew(rect); }) >= 0;
}

int CPageData::PrepareQuestionPanelAnswer(std::array<AnswerRecord, 10>& answers) {
    int count = 0;
    PRIM_QUESTION& panel = questions[0];
    if (panel.prim.inUse) {
        panel.ResetAnswer();
        answers[0].Init();
        answers[0].kind = 4;
        answers[0].choiceCount = 1;
        count = 1;
    }
    CloseAllPeelSeals();
    return count;
}

template <typename Kind, std::size_t N>
int CPageData::addCopy(std::array<Kind, N>& array, int limit, const Kind& source,
                       PasteAttachments& attachments) {
    return placeNew(*this, array, limit, false, [&](Kind& target) {
        SlotRecord<Kind>::CopyForPaste(source, target, attachments);
        target.prim.inUse = 1;
    });
}

int CPageData::AddPeelSealCopy(const PRIM_LABEL& source, PasteAttachments& attachments) {
    return addCopy(labels, kAddableLabels, source, attachments);
}

bool CPageData::AddLinkUnitFrom(const PRIM_LINKUNIT& source, ObjectRef& out,
                                PasteAttachments& attachments) {
    const int slot =
        placeNew(*this, linkUnits, kAddableLinkUnits, false, [&](PRIM_LINKUNIT& target) {
            PRIM_LINKUNIT::CopyForPaste(false, target, source, attachments);
            target.prim.inUse = 1;
        });
    if (slot < 0) {
        return false;
    }
    out = {PRIM_KIND::LinkUnit, HIT_NONE, slot};
    return true;
}

bool CPageData::AddTextFrameFrom(const PRIM_RichTEXT& source, ObjectRef& out,
                                 PasteAttachments& attachments) {
    const int slot = placeNew(*this, richTexts, kAddableTexts, false, [&](PRIM_RichTEXT& target) {
        target.CopyFrom(source, false, attachments);
        target.prim.inUse = 1;
    });
    if (slot < 0) {
        return false;
    }
    out = {PRIM_KIND::RichText, HIT_NONE, slot};
    return true;
}

bool CPageData::AddBalloon(const IntRect& rect) {
    return placeNew(*this, balloons, kAddableBalloons, true,
                    [&rect](PRIM_BALLOON& balloon) { balloon.InitNew(rect, u""); }) >= 0;
}

bool CPageData::AddShape(const IntRect& rect, int32_t shapeType) {
    return placeNew(*this, shapes, kAddableShapes, true,
                    [&](PRIM_SHAPE& shape) { shape.Create(rect, shapeType); }) >= 0;
}

bool CPageData::AddShapeFrom(const PRIM_SHAPE& source, ObjectRef& out,
                             PasteAttachments& attachments) {
    const int slot = placeNew(*this, shapes, kAddableShapes, false, [&](PRIM_SHAPE& target) {
        PRIM_SHAPE::CopyFrom(false, target, source, attachments);
        target.prim.inUse = 1;
    });
    if (slot < 0) {
        return false;
    }
    out = {PRIM_KIND::Shape, shapes[static_cast<std::size_t>(slot)].shapeType, slot};
    return true;
}

bool CPageData::AddPictureFrame(const IntRect& rect, ObjectRef& out, bool deselect) {
    const int slot =
        placeNew(*this, pictures, kAddablePictures, deselect,
                 [&rect](PRIM_DRAW& frame) { frame.Init(rect, rect.right, rect.bottom); });
    out = {PRIM_KIND::Draw, HIT_NONE, slot};
    return slot >= 0;
}

int CPageData::AddPictureFrameCopy(const PRIM_DRAW& source, PasteAttachments& attachments) {
    return addCopy(pictures, kAddablePictures, source, attachments);
}

namespace {

// A new picture's rectangle fitted into the page and, on a page larger than
// a frame can show, into the largest frame picture about its centre; true
// when it changed.
bool fitPicture(int32_t pageWidth, int32_t pageHeight, IntRect& rect) {
    bool changed = FitRectIntoPage(pageWidth, pageHeight, rect);
    if (rect.right > PRIM_PICTURE::kMaxWidth || rect.bottom > PRIM_PICTURE::kMaxHeight) {
        const double s = std::min(static_cast<double>(PRIM_PICTURE::kMaxWidth) / rect.right,
                                  static_cast<double>(PRIM_PICTURE::kMaxHeight) / rect.bottom);
        rect.right = std::clamp(RoundHalfAway(rect.right * s), 8, PRIM_PICTURE::kMaxWidth);
        rect.bottom = std::clamp(RoundHalfAway(rect.bottom * s), 8, PRIM_PICTURE::kMaxHeight);
        changed = true;
    }
    return changed;
}

} // namespace

bool CPageData::AddPictureFromBitmap(const QImage& image, int32_t pageWidth, int32_t pageHeight,
                                     const IntRect& rect) {
    ObjectRef added;
    if (!AddPictureFrame(rect, added, true)) {
        return false;
    }
    PRIM_DRAW& frame = pictures[static_cast<std::size_t>(added.slot)];
    IntRect fitted = rect;
    if (!fitPicture(pageWidth, pageHeight, fitted)) {
        if (!image.isNull()) {
            frame.picture.LoadFromImage(image);
        }
        return true;
    }
    frame.prim.cx = fitted.left;
    frame.prim.cy = fitted.top;
    frame.prim.width = fitted.right;
    frame.prim.height = fitted.bottom;
    if (image.isNull()) {
        frame.picture.FillWhite(fitted.right, fitted.bottom);
    } else {
        frame.picture.LoadFromImage(image.scaled(fitted.right, fitted.bottom, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation));
    }
    return true;
}

bool CPageData::AddPictureFromPixels(const uint8_t* pixels, int32_t pageWidth, int32_t pageHeight,
                                     const IntRect& rect) {
    IntRect fitted = rect;
    if (!pixels || rect.right < 1 || rect.bottom < 1 ||
        !fitPicture(pageWidth, pageHeight, fitted)) {
        ObjectRef added;
        if (!AddPictureFrame(rect, added, true)) {
            return false;
        }
        pictures[static_cast<std::size_t>(added.slot)].picture.LoadFromPixels(pixels, rect);
        return true;
    }
    // The capture as an opaque image, drawn scaled like any other picture.
    QImage image(rect.right, rect.bottom, QImage::Format_BGR888);
    const std::size_t row = static_cast<std::size_t>(rect.right) * 3;
    for (int32_t y = 0; y < rect.bottom; ++y) {
        std::memcpy(image.scanLine(y), pixels + row * static_cast<std::size_t>(y), row);
    }
    return AddPictureFromBitmap(image, pageWidth, pageHeight, rect);
}

void CPageData::DecodePicturesAhead() const {
    DropPicturesDecodedAhead();
    for (const PRIM_DRAW& frame : pictures) {
        if (frame.prim.inUse) {
            frame.picture.DecodeAhead();
        }
    }
}

bool CPageData::AnyPeelSealOpen() const {
    return std::any_of(labels.begin(), labels.end(),
                       [](const PRIM_LABEL& seal) { return seal.prim.inUse && seal.opened; });
}

void CPageData::CloseAllPeelSeals() {
    for (PRIM_LABEL& seal : labels) {
        seal.opened = 0;
    }
}

void CPageData::BringSelectionToFront() {
    if (SelectedCount() >= 2) {
        return;
    }
    const StackingOrder order(*this);
    int32_t number = 0;
    PRIM* selectedPrim = nullptr;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(*this, ref, [&](auto& slot) {
            if (slot.prim.selected) {
                selectedPrim = &slot.prim;
            } else {
                number = std::min(number + 1, kMaxZOrder);
                slot.prim.zOrder = number;
            }
        });
    });
    if (selectedPrim) {
        selectedPrim->zOrder = std::min(number + 1, kMaxZOrder);
    }
}

namespace {

// What a merge added: the objects in the order they arrived, and for each
// stored z-order the last object that carried it.
struct MergedObjects {
    std::array<ObjectRef, kPageSlots> added{};
    int count = 0;
    std::array<int16_t, kZOrderBuckets> byZOrder{};

    MergedObjects() { byZOrder.fill(-1); }
    void Add(PRIM_KIND kind, int slot, int32_t storedZOrder) {
        added[static_cast<std::size_t>(count)] = {kind, HIT_NONE, slot};
        byZOrder[static_cast<std::size_t>(ZOrderBucket(storedZOrder))] =
            static_cast<int16_t>(count);
        ++count;
    }
};

} // namespace

bool CPageData::MergeFromStream(XFILE& stream, PRIM_DRAW& scratchFrame,
                                PasteAttachments& attachments) {
    DeselectAll();
    int version = 0;
    stream.CheckVersion(kStartTag, version);
    if (version < kOldestFileVersion) {
        return failOnce(stream, XFILE_STATUS_BAD_VERSION);
    }
    std::array<char16_t, kNameLength> droppedName{};
    uint8_t droppedFlag = 0;
    if (stream.GetWideString(droppedName.data(), kNameLength) || stream.GetByte(droppedFlag) ||
        KyozaiData::SkipRecord(stream) || FlashcardCaptions::Skip(stream)) {
        return true;
    }

    MergedObjects merged;
    // Reads the records of one array through scratch and adds each object
    // in use, unlocked, with add(scratch) giving its slot or -1.
    const auto mergeArray = [&](PRIM_KIND kind, int records, auto& scratch, XFILE_STATUS full,
                                auto&& add) {
        for (int i = 0; i < records; ++i) {
            if (ReadSlot(stream, scratch)) {
                return true;
            }
            if (!scratch.prim.inUse) {
                continue;
            }
            const int32_t storedZ = scratch.prim.zOrder;
            scratch.prim.lock = LOCK_NONE;
            const int slot = add(scratch);
            if (slot < 0) {
                return failOnce(stream, full);
            }
            merged.Add(kind, slot, storedZ);
        }
        return false;
    };
    const auto into = [&](auto& array, int limit) {
        return [&array, limit, &attachments, this](const auto& source) {
            return this->addCopy(array, limit, source, attachments);
        };
    };

    bool failed = false;
    if (version == kFileVersion || version == kOldTextVersion) {
        // The text frames are read through frames emptied for them.
        textFramesReset();
    }
    if (version == kFileVersion) {
        PRIM_RichTEXT scratch;
        failed = mergeArray(PRIM_KIND::RichText, kRichTextSlots, scratch, XFILE_STATUS_TEXT_LIMIT,
                            into(richTexts, kAddableTexts));
    } else if (version == kOldTextVersion) {
        // Old text objects are pasted as the text frames they become.
        PRIM_TEXT scratch;
        PRIM_RichTEXT converted;
        const auto addText = into(richTexts, kAddableTexts);
        failed = mergeArray(PRIM_KIND::RichText, kTextSlots, scratch, XFILE_STATUS_TEXT_LIMIT,
                            [&](const PRIM_TEXT& old) {
                                converted.ImportOldText(old);
                                return addText(converted);
                            });
    }
    PRIM_LABEL label;
    PRIM_LINKUNIT unit;
    PRIM_BALLOON balloon;
    PRIM_QUESTION question;
    PRIM_SHAPE shape;
    failed = failed ||
             mergeArray(PRIM_KIND::Draw, kPictureSlots, scratchFrame, XFILE_STATUS_PICTURE_LIMIT,
                        into(pictures, kAddablePictures)) ||
             mergeArray(PRIM_KIND::Label, kLabelSlots, label, XFILE_STATUS_PEEL_LIMIT,
                        into(labels, kAddableLabels)) ||
             mergeArray(PRIM_KIND::LinkUnit, kLinkUnitSlots, unit, XFILE_STATUS_LINK_LIMIT,
                        into(linkUnits, kAddableLinkUnits)) ||
             mergeArray(PRIM_KIND::Balloon, kBalloonSlots, balloon, XFILE_STATUS_BALLOON_LIMIT,
                        into(balloons, kAddableBalloons)) ||
             mergeArray(PRIM_KIND::Question, kQuestionSlots, question, XFILE_STATUS_QUESTION_LIMIT,
                        into(questions, kQuestionSlots)) ||
             mergeArray(PRIM_KIND::Shape, kShapeSlots, shape, XFILE_STATUS_SHAPE_LIMIT,
                        into(shapes, kAddableShapes));
    // A picture frame read through the scratch frame leaves its header there.
    ResetSlot(scratchFrame);
    if (failed) {
        return true;
    }

    // The pasted objects go on top of the page's own, in their stored order.
    DeselectAll();
    for (const int16_t entry : merged.byZOrder) {
        if (entry < 0) {
            continue;
        }
        const ObjectRef& ref = merged.added[static_cast<std::size_t>(entry)];
        VisitObject(*this, ref, [](auto& slot) { slot.prim.selected = 1; });
        BringSelectionToFront();
        VisitObject(*this, ref, [](auto& slot) { slot.prim.selected = 0; });
    }
    for (int i = 0; i < merged.count; ++i) {
        VisitObject(*this, merged.added[static_cast<std::size_t>(i)],
                    [](auto& slot) { slot.prim.selected = 1; });
    }
    CompactGroupIds();

    int endVersion = 0;
    stream.CheckVersion(kEndTag, endVersion);
    if (endVersion < kOldestFileVersion) {
        return failOnce(stream, XFILE_STATUS_BAD_VERSION);
    }
    if (endVersion != version) {
        Reset();
        return failOnce(stream, XFILE_STATUS_VERSION_NG);
    }
    return false;
}

void CPageData::GroupSelection() {
    if (SelectedCount() < 2) {
        return;
    }
    std::array<bool, kGroupMarks> used{};
    ForEachObject(*this, [&used](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g > 0 && g < kGroupMarks) {
            used[static_cast<std::size_t>(g)] = true;
        }
    });
    int32_t id = 0;
    for (int32_t g = 1; g <= kMaxNewGroupId; ++g) {
        if (!used[static_cast<std::size_t>(g)]) {
            id = g;
            break;
        }
    }
    if (id == 0) {
        return;
    }
    if (!CanGroupSelection(true)) {
        ShowDocumentMessage(platform::sjis("ロックしたものはグループ化できません"),
                            DocumentMessageIcon::Warning);
        return;
    }
    ForEachObject(*this, [id](auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            slot.prim.groupId = id;
        }
    });
}

void CPageData::UngroupSelection() {
    ForEachObject(*this, [](auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            slot.prim.groupId = 0;
        }
    });
}

void CPageData::SelectWholeGroups() {
    std::array<bool, kGroupMarks> chosen{};
    ForEachObject(*this, [&chosen](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (slot.prim.selected && g > 0 && g < kGroupMarks) {
            chosen[static_cast<std::size_t>(g)] = true;
        }
    });
    ForEachObject(*this, [&chosen](auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g > 0 && g < kGroupMarks && chosen[static_cast<std::size_t>(g)]) {
            slot.prim.selected = 1;
        }
    });
}

bool CPageData::CanGroupSelection(bool checkLocks) const {
    if (SelectedCount() < 2) {
        return false;
    }
    bool can = true;
    ForEachObject(*this, [&can, checkLocks](const auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            can = can && (checkLocks ? slot.prim.lock == LOCK_NONE : slot.prim.groupId == 0);
        }
    });
    return can;
}

bool CPageData::IsPointOnSingleGroup(int32_t x, int32_t y) const {
    if (SelectedCount() < 2) {
        return false;
    }
    bool onOne = false;
    bool sameGroup = true;
    int32_t group = -1;
    const FloatPoint point{static_cast<float>(x), static_cast<float>(y)};
    ForEachObject(*this, [&](const auto& slot, PRIM_KIND, int32_t) {
        if (!slot.prim.selected) {
            return;
        }
        using Kind = std::remove_cvref_t<decltype(slot)>;
        onOne = onOne || SlotRecord<Kind>::HitTest(slot, point, 1.0f);
        if (group < 0) {
            group = slot.prim.groupId;
        } else if (group != slot.prim.groupId) {
            sameGroup = false;
        }
    });
    return onOne && sameGroup && group > 0;
}

namespace {

int32_t foldOffset(int32_t offset, int32_t low, int32_t high, int32_t side) {
    // Only a selection narrower than the page can be folded back onto it.
    if (low + side - high <= 0 || high + offset <= side) {
        return offset;
    }
    const int64_t step = side - (static_cast<int64_t>(high) - low);
    const int64_t excess = static_cast<int64_t>(high) + offset - side;
    return static_cast<int32_t>(offset - ((excess + step - 1) / step) * step);
}

} // namespace

void CPageData::OffsetOverlappingSelection(IntPoint& offset, int32_t pageWidth,
                                           int32_t pageHeight) {
    std::array<IntRect, kPageSlots> geometry{};
    int count = 0;
    int32_t left = 99999, top = 99999, right = -99999, bottom = -99999;
    ForEachObject(*this, [&](const auto& slot, PRIM_KIND, int32_t) {
        const PRIM& p = slot.prim;
        geometry[static_cast<std::size_t>(count++)] = {p.cx, p.cy, p.width, p.height};
        if (p.selected) {
            left = std::min(left, p.cx - p.width / 2);
            top = std::min(top, p.cy - p.height / 2);
            right = std::max(right, p.cx + p.width / 2);
            bottom = std::max(bottom, p.cy + p.height / 2);
        }
    });
    offset.x = foldOffset(offset.x, left, right, pageWidth);
    offset.y = foldOffset(offset.y, top, bottom, pageHeight);
    ForEachObject(*this, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (!p.selected || p.lock != LOCK_NONE) {
            return;
        }
        const IntRect own{p.cx, p.cy, p.width, p.height};
        const auto same = std::count(geometry.begin(), geometry.begin() + count, own);
        if (same >= 2) {
            p.cx += offset.x;
            p.cy += offset.y;
        }
    });
}

void CPageData::CompactGroupIds() {
    std::array<bool, kGroupMarks> marked{};
    ForEachObject(*this, [&marked](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g >= 0 && g < kGroupMarks) {
            marked[static_cast<std::size_t>(g)] = true;
        }
    });
    std::array<int32_t, kGroupMarks> renumbered{};
    int32_t next = 0;
    for (int g = 1; g < kGroupMarks; ++g) {
        if (marked[static_cast<std::size_t>(g)]) {
            renumbered[static_cast<std::size_t>(g)] = ++next;
        }
    }
    ForEachObject(*this, [&renumbered](auto& slot, PRIM_KIND, int32_t) {
        int32_t& g = slot.prim.groupId;
        // Numbers beyond the marks (never given here) leave their group.
        g = g > 0 && g < kGroupMarks ? renumbered[static_cast<std::size_t>(g)] : 0;
    });
}

bool CPageData::TrackerLeavesPage(const TrackerItem* items, int32_t pageWidth, int32_t pageHeight,
                                  float zoom, int32_t hit) const {
    constexpr uint8_t kNoneOnPage = 2;
    constexpr uint8_t kOneOffPage = 1;
    std::array<uint8_t, kTrackerGroups> state;
    state.fill(kNoneOnPage);
    const IntRect page{0, 0, pageWidth, pageHeight};
    bool leaves = false;
    for (int i = 0; items && i <= kPageSlots && items[i].valid != 0 && !leaves; ++i) {
        const TrackerItem& item = items[i];
        VisitObject(*this, {item.kind, HIT_NONE, item.slot}, [&](const auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            Kind moved = slot;
            SlotRecord<Kind>::ApplyTracker(moved, {item.cx, item.cy, item.width, item.height}, hit);
            const int32_t g = moved.prim.groupId;
            // A number outside the state bytes counts as no group.
            const bool grouped = g > 0 && g < kTrackerGroups;
            if (SlotRecord<Kind>::Overlaps(moved, page, zoom)) {
                if (grouped) {
                    state[static_cast<std::size_t>(g)] &= static_cast<uint8_t>(~kNoneOnPage);
                }
            } else if (!grouped) {
                leaves = true;
            } else {
                state[static_cast<std::size_t>(g)] |= kOneOffPage;
            }
        });
    }
    if (leaves) {
        return true;
    }
    return std::any_of(state.begin(), state.end(),
                       [](uint8_t s) { return s == (kNoneOnPage | kOneOffPage); });
}

} // namespace folvane
