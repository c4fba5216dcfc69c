/*
 * Builds, empties, saves and loads a page whose objects lie in fixed slot arrays. Write and
 * readSlots go through those arrays in the same order, and that order is the layout of the record,
 * so a change to one needs the same change in the other. Read empties the page before it starts
 * and again when a later step fails, so a failed load leaves an empty page and not half of one.
 * Text editing state lives in the context, which Reset and Write consult for a frame still being
 * edited.
 */
#include "folvane/document/page/page_data.h"

#include <type_traits>

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/text_frame_editor.h"

namespace folvane {

namespace {

template <typename Kind, std::size_t N> void resetSlots(std::array<Kind, N>& array) {
    for (Kind& slot : array) {
        ResetSlot(slot);
    }
}

// editor: the frame it edits is written as its edit leaves it.
template <typename Kind, std::size_t N>
bool writeSlots(XFILE& stream, const std::array<Kind, N>& array, int mode,
                const TextFrameEditor* editor = nullptr) {
    for (const Kind& slot : array) {
        bool failed = false;
        if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
            // The edited frame is recognised by its address, so this works on the page's own array
            // and not on a copy of it. A slot that the mode does not write in full takes the
            // ordinary path even while it is edited.
            failed = editor != nullptr && editor->EditedFrame() == &slot &&
                             SlotWrittenInFull(slot.prim, mode)
                         ? slot.Write(stream, &editor->EditStart())
                         : WriteSlot(stream, slot, mode);
        } else {
            failed = WriteSlot(stream, slot, mode);
        }
        if (failed) {
            return true;
        }
    }
    return false;
}

template <typename Kind, std::size_t N>
bool readSlotArray(XFILE& stream, std::array<Kind, N>& array) {
    // No count is read: the array's size alone says how many slot records follow, so a different
    // size changes the file layout.
    for (Kind& slot : array) {
        if (ReadSlot(stream, slot)) {
            return true;
        }
    }
    return false;
}

} // namespace

CPageData::CPageData(CanvasBitmapPool* pool, DocumentContext* context)
    : ownContext_(context ? nullptr : std::make_unique<DocumentContext>()),
      context_(context ? context : ownContext_.get()), merge_(*this, pool) {
    // The frames get their bitmaps before Reset runs, because it empties them to their white
    // picture.
    for (PRIM_DRAW& frame : pictures_) {
        frame.TakeBitmap(pool);
    }
    Reset();
}

CPageData::~CPageData() = default;

void CPageData::textFramesReset() {
    context_->lastTextColor = 0;
}

void CPageData::endTextEditing(PRIM_RichTEXT& frame) {
    // A context without an editor has no edit to end, so the call does nothing.
    if (context_->textEditor) {
        context_->textEditor->EndEditing(frame);
    }
}

void CPageData::Reset() {
    // A frame being edited leaves its edit before its slot is emptied.
    context_->EndTextEditing();
    SetName(u"無題");
    kyozaiFlag = 0;
    kyozai.Reset(true);
    flashcards.Clear();
    resetSlots(oldTexts_);
    resetSlots(pictures_);
    resetSlots(labels_);
    resetSlots(linkUnits_);
    resetSlots(balloons_);
    resetSlots(questions_);
    resetSlots(shapes_);
    for (PRIM_RichTEXT& text : richTexts_) {
        text.Reset();
    }
    textFramesReset();
}

void CPageData::SetName(std::u16string_view text) {
    CopyWide(name, text);
}

std::u16string_view CPageData::Name() const {
    return WideView(name);
}

bool CPageData::Write(XFILE& stream, int mode) const {
    // Each step returns true on failure, so the chain stops at the first error and nothing more is
    // written after it.
    return stream.PutTag(XFILE::VersionTag(kStartTag, kFileVersion)) ||
           stream.PutWideString(Name()) || stream.PutByte(static_cast<uint8_t>(kyozaiFlag)) ||
           kyozai.Write(stream, mode) || flashcards.Write(stream, mode) ||
           writeSlots(stream, richTexts_, mode, context_->textEditor) ||
           writeSlots(stream, pictures_, mode) || writeSlots(stream, labels_, mode) ||
           writeSlots(stream, linkUnits_, mode) || writeSlots(stream, balloons_, mode) ||
           writeSlots(stream, questions_, mode) || writeSlots(stream, shapes_, mode) ||
           stream.PutTag(XFILE::VersionTag(kEndTag, kFileVersion));
}

bool CPageData::readSlots(XFILE& stream, int version) {
    if (version == kFileVersion) {
        if (readSlotArray(stream, richTexts_)) {
            return true;
        }
    } else if (version == kOldTextVersion) {
        // Old text objects become the text frames of the same slots.
        if (readSlotArray(stream, oldTexts_)) {
            return true;
        }
        // Slot i becomes text frame i, so there must be at least as many text frames as old text
        // slots. The old slot is emptied after the import; Write does not store that array, so an
        // object left there would be missing from the next save.
        for (std::size_t i = 0; i < oldTexts_.size(); ++i) {
            if (oldTexts_[i].prim.inUse) {
                richTexts_[i].ImportOldText(oldTexts_[i]);
                ResetSlot(oldTexts_[i]);
            }
        }
    }
    return readSlotArray(stream, pictures_) || readSlotArray(stream, labels_) ||
           readSlotArray(stream, linkUnits_) || readSlotArray(stream, balloons_) ||
           readSlotArray(stream, questions_) || readSlotArray(stream, shapes_);
}

bool CPageData::Read(XFILE& stream) {
    Reset();
    int version = 0;
    // The version found decides, not the call's result: 0 stays below the oldest version and ends
    // the load.
    stream.CheckVersion(kStartTag, version);
    if (version < kOldestFileVersion) {
        // An error the stream already reports is kept, so the caller sees the real cause rather
        // than a bad version.
        if (stream.status() == XFILE_STATUS_OK) {
            stream.Fail(XFILE_STATUS_BAD_VERSION);
        }
        return true;
    }
    uint8_t flag = 0;
    // The name is read straight into the page, so a failure may leave part of it behind and the
    // page is emptied again.
    if (stream.GetWideString(name.data(), kNameLength) || stream.GetByte(flag)) {
        Reset();
        return true;
    }
    kyozaiFlag = flag;
    if (kyozai.Read(stream) || flashcards.Read(stream) || readSlots(stream, version)) {
        Reset();
        return true;
    }
    int endVersion = 0;
    stream.CheckVersion(kEndTag, endVersion);
    if (endVersion < kOldestFileVersion) {
        Reset();
        return stream.Fail(XFILE_STATUS_BAD_VERSION);
    }
    // Both tags must carry the same version: a record opened as 15 and closed as 14 is refused
    // although each number is acceptable alone.
    if (endVersion != version) {
        Reset();
        return stream.Fail(XFILE_STATUS_VERSION_NG);
    }
    return false;
}

} // namespace folvane
