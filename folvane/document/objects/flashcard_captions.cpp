/*
 * Keeps a page's captions in fixed arrays and moves them through a tagged record. Write and Read
 * must keep the same sequence of tag, ten strings and end mark, and both return true on a failure.
 */
#include "folvane/document/objects/flashcard_captions.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/wide_text.h"

namespace folvane {

void FlashcardCaptions::Clear() {
    for (auto& caption : captions) {
        caption.fill(0);
    }
}

void FlashcardCaptions::Set(int k, std::u16string_view text) {
    CopyWide(captions.at(static_cast<std::size_t>(k)), text);
}

std::u16string_view FlashcardCaptions::Get(int k) const {
    return WideView(captions.at(static_cast<std::size_t>(k)));
}

bool FlashcardCaptions::Write(XFILE& stream, int mode) const {
    if (stream.PutTag(kTag)) {
        return true;
    }
    for (int k = 0; k < kCount; ++k) {
        if (stream.PutWideString(mode == 2 ? std::u16string_view() : Get(k))) {
            return true;
        }
    }
    return stream.PutTag(XFILE_END_MARK);
}

// Emptying first means that a record failing halfway leaves the later captions empty instead of
// holding old text.
bool FlashcardCaptions::Read(XFILE& stream) {
    Clear();
    if (stream.ExpectString(kTag)) {
        return true;
    }
    for (auto& caption : captions) {
        if (stream.GetWideString(caption.data(), kLength)) {
            return true;
        }
    }
    return stream.ExpectString(XFILE_END_MARK);
}

// The record is parsed in full because the stream has to end up behind it.
bool FlashcardCaptions::Skip(XFILE& stream) {
    FlashcardCaptions scratch;
    return scratch.Read(stream);
}

} // namespace folvane
