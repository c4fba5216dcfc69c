// Copies into the page: a stored page record merged in, the import's
// prepared objects.

#include "folvane/document/page/page_merge.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/slot_placement.h"

#include <array>

namespace folvane {

namespace {

// A status of the merge, kept when the stream already failed.
bool failOnce(XFILE& stream, XFILE_STATUS code) {
    // Lets a caller report its own code after a call whose result it does not test, such as
    // CheckVersion, without hiding an error the stream already holds.
    return stream.status() == XFILE_STATUS_OK ? stream.Fail(code) : true;
}

// What a merge added: the objects in the order they arrived, and for each
// stored z-order the last object that carried it.
struct MergedObjects {
    std::array<ObjectRef, kPageSlots> added{};
    int count = 0;
    std::array<int16_t, kZOrderBuckets> byZOrder{};

    // -1 marks a bucket no object has landed in, since 0 is a valid index into added.
    MergedObjects() { byZOrder.fill(-1); }
    // When two objects fall into one bucket the later index replaces the earlier. The earlier
    // object stays in added, so it is still selected at the end, but it is not brought to the
    // front a second time.
    void Add(PRIM_KIND kind, int slot, int32_t storedZOrder) {
        added[static_cast<std::size_t>(count)] = {kind, HIT_NONE, slot};
        byZOrder[static_cast<std::size_t>(ZOrderBucket(storedZOrder))] =
            static_cast<int16_t>(count);
        ++count;
    }
};

} // namespace

PageMerge::PageMerge(CPageData& page, CanvasBitmapPool* pool) : page_(page) {
    scratchFrame_.TakeBitmap(pool);
}

// The false passed to PlaceNewObject leaves the current selection alone while objects are added
// one after another. inUse is set after the copy, so the slot counts as taken whatever the
// source's flag was.
template <typename Kind, std::size_t N>
int PageMerge::addCopy(std::array<Kind, N>& array, int limit, const Kind& source,
                       PasteAttachments& attachments) {
    return PlaceNewObject(page_, array, limit, false, [&](Kind& target) {
        SlotRecord<Kind>::CopyForPaste(source, target, attachments);
        target.prim.inUse = 1;
    });
}

// The leading false makes this copy without its group, unlike addCopy, which goes through
// SlotRecord. When no slot is free the result is false and out keeps its former value.
bool PageMerge::AddLinkUnitFrom(const PRIM_LINKUNIT& source, ObjectRef& out,
                                PasteAttachments& attachments) {
    const int slot = PlaceNewObject(
        page_, page_.linkUnits_, kAddableLinkUnits, false, [&](PRIM_LINKUNIT& target) {
            PRIM_LINKUNIT::CopyForPaste(false, target, source, attachments);
            target.prim.inUse = 1;
        });
    if (slot < 0) {
        return false;
    }
    out = {PRIM_KIND::LinkUnit, HIT_NONE, slot};
    return true;
}

bool PageMerge::AddTextFrameFrom(const PRIM_RichTEXT& source, ObjectRef& out,
                                 PasteAttachments& attachments) {
    const int slot =
        PlaceNewObject(page_, page_.richTexts_, kAddableTexts, false, [&](PRIM_RichTEXT& target) {
            target.CopyFrom(source, false, attachments);
            target.prim.inUse = 1;
        });
    if (slot < 0) {
        return false;
    }
    out = {PRIM_KIND::RichText, HIT_NONE, slot};
    return true;
}

bool PageMerge::AddShapeFrom(const PRIM_SHAPE& source, ObjectRef& out,
                             PasteAttachments& attachments) {
    const int slot =
        PlaceNewObject(page_, page_.shapes_, kAddableShapes, false, [&](PRIM_SHAPE& target) {
            PRIM_SHAPE::CopyFrom(false, target, source, attachments);
            target.prim.inUse = 1;
        });
    if (slot < 0) {
        return false;
    }
    // The type is read from the placed copy, so hit describes the object that is now in the page.
    out = {PRIM_KIND::Shape, page_.shapes_[static_cast<std::size_t>(slot)].shapeType, slot};
    return true;
}

// Follows the order of the record: start tag, page header, object arrays, end tag. The objects are
// added as they are read, and their stacking and selection are settled once all arrays are in.
bool PageMerge::MergeFromStream(XFILE& stream, PasteAttachments& attachments) {
    page_.selection().DeselectAll();
    int version = 0;
    stream.CheckVersion(CPageData::kStartTag, version);
    if (version < kOldestFileVersion) {
        return failOnce(stream, XFILE_STATUS_BAD_VERSION);
    }
    // The page keeps its own name and material, but the stored ones have to be read past to reach
    // the objects behind them.
    std::array<char16_t, CPageData::kNameLength> droppedName{};
    uint8_t droppedFlag = 0;
    if (stream.GetWideString(droppedName.data(), CPageData::kNameLength) ||
        stream.GetByte(droppedFlag) || KyozaiData::SkipRecord(stream) ||
        FlashcardCaptions::Skip(stream)) {
        return true;
    }

    MergedObjects merged;
    // Reads the records of one array through scratch and adds each object
    // in use, unlocked, with add(scratch) giving its slot or -1.
    const auto mergeArray = [&](PRIM_KIND kind, int records, auto& scratch, XFILE_STATUS full,
                                auto&& add) {
        // Goes through all stored slots, used or not. An empty one is skipped only after it has
        // been read, so the stream stays in step with the array.
        for (int i = 0; i < records; ++i) {
            if (ReadSlot(stream, scratch)) {
                return true;
            }
            if (!scratch.prim.inUse) {
                continue;
            }
            // The stored z-order is noted before the copy is placed, because the copy goes on top
            // of the page and no longer tells where it lay among the stored objects.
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
    // Binds an array and its add limit into the function mergeArray expects. The limit says which
    // slots may be filled, while the records argument says how many are stored.
    const auto into = [&](auto& array, int limit) {
        return [&array, limit, &attachments, this](const auto& source) {
            return this->addCopy(array, limit, source, attachments);
        };
    };

    bool failed = false;
    if (version == kFileVersion || version == kOldTextVersion) {
        // The text frames are read through frames emptied for them.
        page_.textFramesReset();
    }
    if (version == kFileVersion) {
        PRIM_RichTEXT scratch;
        failed = mergeArray(PRIM_KIND::RichText, kRichTextSlots, scratch, XFILE_STATUS_TEXT_LIMIT,
                            into(page_.richTexts_, kAddableTexts));
    } else if (version == kOldTextVersion) {
        // Old text objects are pasted as the text frames they become.
        PRIM_TEXT scratch;
        PRIM_RichTEXT converted;
        // Here a record passes through two scratch objects: it is read as PRIM_TEXT, converted,
        // and then copied like a stored text frame. It is noted as RichText because that is the
        // array it ends up in.
        const auto addText = into(page_.richTexts_, kAddableTexts);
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
    // The calls stand in the order the arrays are stored. The || chain stops at the first failure,
    // so no later array is read from a position that no longer fits.
    failed = failed ||
             mergeArray(PRIM_KIND::Draw, kPictureSlots, scratchFrame_, XFILE_STATUS_PICTURE_LIMIT,
                        into(page_.pictures_, kAddablePictures)) ||
             mergeArray(PRIM_KIND::Label, kLabelSlots, label, XFILE_STATUS_PEEL_LIMIT,
                        into(page_.labels_, kAddableLabels)) ||
             mergeArray(PRIM_KIND::LinkUnit, kLinkUnitSlots, unit, XFILE_STATUS_LINK_LIMIT,
                        into(page_.linkUnits_, kAddableLinkUnits)) ||
             mergeArray(PRIM_KIND::Balloon, kBalloonSlots, balloon, XFILE_STATUS_BALLOON_LIMIT,
                        into(page_.balloons_, kAddableBalloons)) ||
             mergeArray(PRIM_KIND::Question, kQuestionSlots, question, XFILE_STATUS_QUESTION_LIMIT,
                        into(page_.questions_, kQuestionSlots)) ||
             mergeArray(PRIM_KIND::Shape, kShapeSlots, shape, XFILE_STATUS_SHAPE_LIMIT,
                        into(page_.shapes_, kAddableShapes));
    // A picture frame read through the scratch frame leaves its header there.
    ResetSlot(scratchFrame_);
    // Objects placed before the failure remain in the page; the caller learns the reason from the
    // stream's status.
    if (failed) {
        return true;
    }

    // The pasted objects go on top of the page's own, in their stored order.
    page_.selection().DeselectAll();
    // Buckets are walked upward and each object is moved in front of the one before, so the object
    // of the highest filled bucket ends on top.
    for (const int16_t entry : merged.byZOrder) {
        if (entry < 0) {
            continue;
        }
        const ObjectRef& ref = merged.added[static_cast<std::size_t>(entry)];
        // BringSelectionToFront works on the selection, so exactly one object is selected at a
        // time here and released again before the next.
        VisitObject(page_, ref, [](auto& slot) { slot.prim.selected = 1; });
        page_.arrangement().BringSelectionToFront();
        VisitObject(page_, ref, [](auto& slot) { slot.prim.selected = 0; });
    }
    // Walks added rather than byZOrder, so objects that shared a bucket are all part of the new
    // selection.
    for (int i = 0; i < merged.count; ++i) {
        VisitObject(page_, merged.added[static_cast<std::size_t>(i)],
                    [](auto& slot) { slot.prim.selected = 1; });
    }
    page_.arrangement().CompactGroupIds();

    int endVersion = 0;
    stream.CheckVersion(CPageData::kEndTag, endVersion);
    if (endVersion < kOldestFileVersion) {
        return failOnce(stream, XFILE_STATUS_BAD_VERSION);
    }
    // Start and end tags must carry the same version. When they differ, Reset is applied to the
    // whole page and not just to the merged objects.
    if (endVersion != version) {
        page_.Reset();
        return failOnce(stream, XFILE_STATUS_VERSION_NG);
    }
    return false;
}

} // namespace folvane
