// The objects of the current page: adding into the fixed slots, the
// question panel's answer, the pictures decoded ahead and the peel seals.

#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/slot_placement.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>

namespace folvane {

// An empty page gives 1, and negative orders count as 0. The result never goes above kMaxZOrder +
// 1, even when a stored order is already past the maximum.
int32_t CPageData::NextZOrder() const {
    int32_t highest = 0;
    ForEachObject(*this, [&highest](const auto& slot, PRIM_KIND kind, int32_t) {
        if (kind != PRIM_KIND::Text) {
            highest = std::max(highest, slot.prim.zOrder);
        }
    });
    return std::min(highest + 1, kMaxZOrder + 1);
}

// The add functions share this pattern: PlaceNewObject picks a free slot within the limit, runs
// the lambda to set it up and returns the slot or -1, which becomes false here. The true drops the
// old selection first.
bool CPageData::AddPeelSeal(const IntRect& rect) {
    return PlaceNewObject(*this, labels_, kAddableLabels, true,
                          [&rect](PRIM_LABEL& seal) { seal.InitNew(rect, u""); }) >= 0;
}

bool CPageData::AddTextFrame(const IntRect& rect) {
    return PlaceNewObject(*this, richTexts_, kAddableTexts, true,
                          [&rect](PRIM_RichTEXT& frame) { frame.InitWithText(rect, ""); }) >= 0;
}

bool CPageData::AddQuestionPanel(const IntRect& rect) {
    return PlaceNewObject(*this, questions_, kQuestionSlots, true,
                          [&rect](PRIM_QUESTION& panel) { panel.InitNew(rect); }) >= 0;
}

// Looks at the first question slot alone and returns 0 or 1, the number of answer records filled.
// With no panel in use, answers is left untouched, but the peel seals are closed in both cases.
int CPageData::PrepareQuestionPanelAnswer(std::array<AnswerRecord, 10>& answers) {
    int count = 0;
    PRIM_QUESTION& panel = questions_[0];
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

bool CPageData::AddBalloon(const IntRect& rect) {
    return PlaceNewObject(*this, balloons_, kAddableBalloons, true,
                          [&rect](PRIM_BALLOON& balloon) { balloon.InitNew(rect, u""); }) >= 0;
}

bool CPageData::AddShape(const IntRect& rect, int32_t shapeType) {
    return PlaceNewObject(*this, shapes_, kAddableShapes, true,
                          [&](PRIM_SHAPE& shape) { shape.Create(rect, shapeType); }) >= 0;
}

// out is written even on failure, with slot -1, so the return value has to be tested before the
// slot is used as an index.
bool CPageData::AddPictureFrame(const IntRect& rect, ObjectRef& out, bool deselect) {
    const int slot =
        PlaceNewObject(*this, pictures_, kAddablePictures, deselect,
                       [&rect](PRIM_DRAW& frame) { frame.Init(rect, rect.right, rect.bottom); });
    out = {PRIM_KIND::Draw, HIT_NONE, slot};
    return slot >= 0;
}

namespace {

// A new picture's rectangle fitted into the page and, on a page larger than
// a frame can show, into the largest frame picture about its centre; true
// when it changed.
bool fitPicture(int32_t pageWidth, int32_t pageHeight, IntRect& rect) {
    // In these rectangles left and top hold the centre, and right and bottom the width and height.
    // Shrinking the size alone therefore keeps the picture centred where it was.
    bool changed = FitRectIntoPage(pageWidth, pageHeight, rect);
    if (rect.right > PRIM_PICTURE::kMaxWidth || rect.bottom > PRIM_PICTURE::kMaxHeight) {
        // The smaller ratio is used for both sides to keep the proportions. If the limits were
        // 1000 x 1000, a picture of 2000 x 500 would give s = 0.5 and become 1000 x 250.
        const double s = std::min(static_cast<double>(PRIM_PICTURE::kMaxWidth) / rect.right,
                                  static_cast<double>(PRIM_PICTURE::kMaxHeight) / rect.bottom);
        // The lower bound of 8 keeps a very long, thin picture from losing its short side when
        // scaled.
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
    // The slot is claimed first, so a full page returns before any scaling is done.
    if (!AddPictureFrame(rect, added, true)) {
        return false;
    }
    PRIM_DRAW& frame = pictures_[static_cast<std::size_t>(added.slot)];
    IntRect fitted = rect;
    if (!fitPicture(pageWidth, pageHeight, fitted)) {
        if (!image.isNull()) {
            frame.picture.LoadFromImage(image);
        }
        return true;
    }
    // The frame was set up with the unfitted rectangle, so its place and size are replaced before
    // the picture is loaded.
    frame.prim.cx = fitted.left;
    frame.prim.cy = fitted.top;
    frame.prim.width = fitted.right;
    frame.prim.height = fitted.bottom;
    // Without an image, a frame that had to be fitted gets a white picture of its new size.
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
    // The tests run from left to right, so fitPicture is not reached with an empty size and its
    // divisions have a positive divisor. When nothing needs fitting, the pixels go straight into
    // the frame.
    if (!pixels || rect.right < 1 || rect.bottom < 1 ||
        !fitPicture(pageWidth, pageHeight, fitted)) {
        ObjectRef added;
        if (!AddPictureFrame(rect, added, true)) {
            return false;
        }
        pictures_[static_cast<std::size_t>(added.slot)].picture.LoadFromPixels(pixels, rect);
        return true;
    }
    // The capture as an opaque image, drawn scaled like any other picture.
    QImage image(rect.right, rect.bottom, QImage::Format_BGR888);
    // Source rows are packed without padding, while QImage aligns its rows to four bytes: at width
    // 5 a source row is 15 bytes and an image row 16. Hence the copy goes row by row.
    const std::size_t row = static_cast<std::size_t>(rect.right) * 3;
    for (int32_t y = 0; y < rect.bottom; ++y) {
        std::memcpy(image.scanLine(y), pixels + row * static_cast<std::size_t>(y), row);
    }
    // Passes the original rectangle, since that function does the fitting and scaling itself.
    return AddPictureFromBitmap(image, pageWidth, pageHeight, rect);
}

void CPageData::DecodePicturesAhead() const {
    DropPicturesDecodedAhead();
    for (const PRIM_DRAW& frame : pictures_) {
        if (frame.prim.inUse) {
            frame.picture.DecodeAhead();
        }
    }
}

// Tests inUse as well, because an opened flag in a free slot says nothing about the page.
bool CPageData::AnyPeelSealOpen() const {
    return std::any_of(labels_.begin(), labels_.end(),
                       [](const PRIM_LABEL& seal) { return seal.prim.inUse && seal.opened; });
}

void CPageData::CloseAllPeelSeals() {
    for (PRIM_LABEL& seal : labels_) {
        seal.opened = 0;
    }
}

// The loop does not stop at the first edited frame, so all frames leave edit mode while ended
// remembers whether any was in it.
bool CPageData::EndPictureEditing() {
    bool ended = false;
    for (PRIM_DRAW& frame : pictures_) {
        ended = ended || frame.editMode != 0;
        frame.editMode = 0;
    }
    return ended;
}

} // namespace folvane
