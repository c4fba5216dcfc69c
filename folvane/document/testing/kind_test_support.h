#pragma once
// Helpers of the object kinds' tests: a slot's record as bytes and back,
// a page's bytes, and a page drawn onto a white image.

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/binder_bytes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

namespace folvane {

// The slot record a kind writes (mode: every slot in use).
template <typename Kind> std::string SlotBytes(const Kind& slot) {
    XFILE stream;
    EXPECT_FALSE(stream.OpenWrite("/nonexistent/never-written"));
    EXPECT_FALSE(WriteSlot(stream, slot, WRITE_ALL));
    std::string bytes(reinterpret_cast<const char*>(stream.data()),
                      static_cast<std::size_t>(stream.position()));
    (void)stream.Close(); // its path names no file: nothing is written
    return bytes;
}

// Reads bytes as one slot; true on failure (the status is the stream's).
template <typename Kind> bool ReadSlotBytes(const std::string& bytes, Kind& slot, XFILE& stream) {
    EXPECT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    return ReadSlot(stream, slot);
}

// Expects sample to write exactly bytes, and bytes to read back into a slot
// that writes them again; returns that slot.
template <typename Kind> Kind ExpectRecordIs(const Kind& sample, const std::string& bytes) {
    EXPECT_EQ(firstDifference(SlotBytes(sample), bytes), "");
    Kind back;
    XFILE stream;
    EXPECT_FALSE(ReadSlotBytes(bytes, back, stream));
    EXPECT_EQ(stream.position(), stream.size());
    EXPECT_EQ(firstDifference(SlotBytes(back), bytes), "");
    return back;
}

// The status with which reading bytes as one slot fails: 0 when it is read,
// -1 when it fails without one.
template <typename Kind> int SlotReadStatus(const std::string& bytes) {
    // The stream names some failures in a message box.
    const ScopedDocumentMessageSink quiet{[](const std::string&, DocumentMessageIcon) {}};
    Kind slot;
    XFILE stream;
    if (!ReadSlotBytes(bytes, slot, stream)) {
        return XFILE_STATUS_OK;
    }
    return stream.status() != XFILE_STATUS_OK ? stream.status() : -1;
}

// The bytes a page writes in a mode.
inline std::string PageBytes(const CPageData& page, int mode) {
    XFILE stream;
    EXPECT_FALSE(stream.OpenWrite("/nonexistent/never-written"));
    EXPECT_FALSE(page.Write(stream, mode));
    std::string bytes(reinterpret_cast<const char*>(stream.data()),
                      static_cast<std::size_t>(stream.position()));
    (void)stream.Close(); // its path names no file: nothing is written
    return bytes;
}

inline QImage RenderOnWhite(const CPageData& page, int32_t output = 0, float zoom = 1.0f,
                            bool cornerOnly = false) {
    QImage image(720, 540, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderTarget target{&painter, 0};
    page.Render(target, zoom, cornerOnly, output, ObjectRef{});
    return image;
}

inline QRgb PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// Pixels of a rectangle (x0 <= x < x1, y0 <= y < y1) that are not colour.
inline int CountOther(const QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += PixelAt(image, x, y) != colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace folvane
