// Pictures of picture frames: their pixel operations, the record
// "e_pictur" with its PNG data, pictures read from files and frames made
// from images.

#include "folvane/document/file/picture_file.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/kind_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include <functional>
#include <random>

namespace folvane {
namespace {

// Pictures with bitmaps of their own.
struct Pictures {
    // The pictures take their bitmaps from this pool, so it has to outlive them. The tests declare
    // it before the pictures, which are then destroyed first.
    CanvasBitmapPool pool;
    PRIM_PICTURE make(int32_t w, int32_t h) {
        PRIM_PICTURE p;
        // The bitmap has to be attached before FillWhite, which sets the size and paints the
        // pixels that put and at then reach directly.
        p.TakeBitmap(&pool);
        p.FillWhite(w, h);
        return p;
    }
};

uint8_t* at(PRIM_PICTURE& p, int x, int y) {
    // Rows lie kStride bytes apart whatever the picture's width. Nothing is checked here, so the
    // caller must keep x and y inside the picture.
    return p.pixels + y * PRIM_PICTURE::kStride + x * 3;
}

void put(PRIM_PICTURE& p, int x, int y, uint32_t colourRef) {
    // The colour has red in its lowest byte, while the bitmap stores blue first: 0x00112233
    // becomes the bytes 11 22 33.
    uint8_t* px = at(p, x, y);
    px[0] = static_cast<uint8_t>(colourRef >> 16);
    px[1] = static_cast<uint8_t>(colourRef >> 8);
    px[2] = static_cast<uint8_t>(colourRef);
}

void fillWith(PRIM_PICTURE& p, uint32_t colourRef) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            put(p, x, y, colourRef);
        }
    }
}

int countColour(const PRIM_PICTURE& p, uint32_t colourRef) {
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            n += p.GetPixel({static_cast<float>(x), static_cast<float>(y)}) == colourRef ? 1 : 0;
        }
    }
    return n;
}

bool samePixels(const PRIM_PICTURE& a, const PRIM_PICTURE& b) {
    // The comparison below reads the bitmap directly, so a picture that still holds only its PNG
    // data has to be decoded first.
    a.Decode();
    b.Decode();
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    // Rows are compared one at a time and only over the picture's width, because the rest of each
    // row of the bitmap is not part of the picture and may differ.
    for (int y = 0; y < a.height; ++y) {
        if (std::memcmp(a.pixels + y * PRIM_PICTURE::kStride, b.pixels + y * PRIM_PICTURE::kStride,
                        static_cast<std::size_t>(a.width) * 3) != 0) {
            return false;
        }
    }
    return true;
}

// A picture record composed from the layout around PNG data.
std::string pictureRecord(int32_t w, int32_t h, const std::string& png) {
    // The tag takes 8 bytes, the two sizes 4 each and the marker 3, so the length of the PNG data
    // stands at byte 19. Tests that damage a record rely on that offset.
    BinderBytes b;
    b.tag("e_pictur").i32(w).i32(h);
    if (png.empty()) {
        b.tag("_n_");
    } else {
        b.tag("_x_").i32(static_cast<int32_t>(png.size())).raw(png);
    }
    return b.end().str();
}

std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

// The CRC of PNG chunks.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        // The cast keeps bytes above 0x7F from being sign-extended, which would disturb the upper
        // bits of the sum.
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            // The lowest bit goes first: each step shifts it out and mixes in the polynomial when
            // it was 1. The sum starts with all bits set and is inverted at the end.
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    // The checksum covers the type and the data but not the length, and the length counts the data
    // alone.
    const std::string body = type + data;
    return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

// A well-formed PNG whose header claims width x height and whose image
// data is empty.
std::string claimingPng(uint32_t width, uint32_t height) {
    // Behind the sizes come 8 bits per channel, colour type 2 for RGB, and zeros for compression,
    // filter and interlace. The explicit count of 5 is needed because the literal contains zero
    // bytes, which would otherwise end the string.
    const std::string header =
        bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", "") +
           chunk("IEND", "");
}

// The smallest GIF there is: one white pixel (no writer of the platform
// makes GIF files).
const std::string kOnePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
    "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
    43);

TEST(PictureTest, FrameSizesAreHeldToThePool) {
    PRIM_DRAW frame;
    // The frame keeps its 50 x 50 on the page; only the picture's size is held to limits, 2000
    // going down to 1280 and 5 up to 8.
    frame.Init({100, 100, 50, 50}, 2000, 5);
    EXPECT_EQ(frame.picture.width, 1280);
    EXPECT_EQ(frame.picture.height, 8);
    EXPECT_EQ(frame.borderOn, 1);
    EXPECT_EQ(frame.borderWidth, 1);
    // A finished resize beyond the largest picture is refused as a whole.
    frame.ApplyTracker(HIT_BOTTOM_RIGHT, {300, 300, 1281, 500});
    EXPECT_EQ((IntRect{frame.prim.cx, frame.prim.cy, frame.prim.width, frame.prim.height}),
              (IntRect{100, 100, 50, 50}));
    // Exactly the largest size is still accepted, one pixel more was not. The next drag has width
    // 0 and changes nothing, not even the height alone.
    frame.ApplyTracker(HIT_BOTTOM_RIGHT, {300, 300, 1280, 1024});
    EXPECT_EQ(frame.prim.width, 1280);
    frame.ApplyTracker(HIT_RIGHT, {300, 300, 0, 20});
    EXPECT_EQ(frame.prim.width, 1280);
    frame.prim.lock = LOCK_MOVE;
    frame.ApplyTracker(HIT_BODY, {10, 10, 1, 1});
    // The centre is still the 300 of the accepted resize, since the move lock refused the drag to
    // 10.
    EXPECT_EQ(frame.prim.cx, 300);
}

TEST(PictureTest, PixelsReadAndStamped) {
    Pictures p;
    PRIM_PICTURE picture = p.make(8, 4);
    put(picture, 4, 0, 0x00112233);
    EXPECT_EQ(picture.GetPixel({3.5f, 0}), 0x00112233u); // rounded half away from zero
    EXPECT_EQ(picture.GetPixel({3.4f, 0}), 0x00FFFFFFu);
    // Outside the picture the result is 0, the same as for a black pixel, so a caller that cares
    // must check the position itself.
    EXPECT_EQ(picture.GetPixel({8, 0}), 0u);
    EXPECT_EQ(picture.GetPixel({-1, 0}), 0u);

    // A mask whose every cell is full, stamped on white with black.
    const BrushMask& square = BrushMaskAt(kEraserMask);
    PRIM_PICTURE edge = p.make(20, 20);
    edge.StampMask(0x000000, {-11, 5}, square);    // its last column on column 0
    EXPECT_EQ(edge.GetPixel({0, 5}), 0x00010101u); // 255 x 1 / 128 + 0 x 127 / 128
    EXPECT_EQ(edge.GetPixel({1, 5}), 0x00FFFFFFu);
    PRIM_PICTURE none = p.make(20, 20);
    // At -11 only the last column of the mask reached the picture, so at -12.5 it misses
    // altogether and all 400 pixels stay white.
    none.StampMask(0x000000, {-12.5f, 5}, square);
    EXPECT_EQ(countColour(none, 0x00FFFFFF), 400);
    // A pixel within 4 of the colour in every channel takes it exactly.
    PRIM_PICTURE near = p.make(4, 4);
    fillWith(near, 0x00040404);
    near.StampMask(0x000000, {2, 2}, square);
    EXPECT_EQ(countColour(near, 0), 16);
}

TEST(PictureTest, FloodFillTakesTheRegionOfOneColour) {
    Pictures p;
    PRIM_PICTURE whole = p.make(1280, 1024);
    // This region is as large as a picture can be, 1310720 pixels, so a fill that went one call
    // deeper for each pixel would exhaust the stack.
    whole.FloodFill({640, 512}, 0x000000FF);
    EXPECT_EQ(countColour(whole, 0x000000FF), 1280 * 1024);

    // Walls that differ from white in one channel each, with a gap that is
    // open, and then reached only diagonally.
    for (const uint32_t wall : {0x00FEFFFFu, 0x00FFFEFFu, 0x00FFFFFEu}) {
        // The walls are off white by 1 in a single channel and must still stop the fill: its match
        // is exact, unlike the tolerance of 4 in StampMask.
        PRIM_PICTURE walled = p.make(10, 10);
        for (int y = 0; y < 10; ++y) {
            put(walled, 5, y, wall);
        }
        put(walled, 5, 4, 0x00FFFFFF); // the gap
        walled.FloodFill({1, 1}, 0x000000FF);
        // The wall has ten pixels less the gap, so 100 - 9 = 91 are filled, the gap and the far
        // side among them.
        EXPECT_EQ(countColour(walled, 0x000000FF), 91) << wall; // all but the wall
        PRIM_PICTURE closed = p.make(10, 10);
        for (int y = 0; y < 10; ++y) {
            put(closed, 5, y, wall);
        }
        put(closed, 5, 4, 0x00FFFFFF);
        put(closed, 4, 4, wall); // the gap's only neighbour on this side
        closed.FloodFill({1, 1}, 0x000000FF);
        // The left side has 5 x 10 pixels, less the one blocked at (4, 4). The gap at (5, 4) now
        // touches the filled region only at corners, and the fill spreads only to the four direct
        // neighbours.
        EXPECT_EQ(countColour(closed, 0x000000FF), 49) << wall;
    }
    // Outside the picture nothing is filled.
    PRIM_PICTURE outside = p.make(10, 10);
    // The first start lies at x equal to the width, one past the last column. The second, -0.5, is
    // rounded away from zero to -1.
    outside.FloodFill({10, 3}, 0);
    outside.FloodFill({-0.5f, 3}, 0);
    EXPECT_EQ(countColour(outside, 0x00FFFFFF), 100);
}

TEST(PictureTest, Resampling) {
    Pictures p;
    PRIM_PICTURE scratch = p.make(8, 8);
    PRIM_PICTURE picture = p.make(4, 2);
    const uint32_t colours[4] = {0x000000AA, 0x000000BB, 0x000000CC, 0x000000DD};
    for (int x = 0; x < 4; ++x) {
        // The first row uses red only and the second green only, so a pixel taken from the wrong
        // row would show as well as one from the wrong column.
        put(picture, x, 0, colours[x]);
        put(picture, x, 1, colours[x] << 8);
    }
    picture.Resample(scratch, {0, 0, 2, 1});
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 1);
    EXPECT_EQ(picture.GetPixel({0, 0}), colours[0]);
    // Reducing picks pixels and does not mix them: with a ratio of 2 the new column 1 is the old
    // column 2, with exactly its colour.
    EXPECT_EQ(picture.GetPixel({1, 0}), colours[2]);

    // An enlargement of two: the last column repeats the old last one, never
    // what lies beyond it in the scratch bitmap.
    PRIM_PICTURE small = p.make(2, 1);
    put(small, 0, 0, colours[0]);
    put(small, 1, 0, colours[1]);
    // The scratch bitmap is filled with a pattern that occurs in neither colour, so a pixel taken
    // from beyond the old width would be noticed.
    std::memset(scratch.pixels, 0x55, PRIM_PICTURE::kStride * 4);
    small.Resample(scratch, {0, 0, 4, 1});
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(small.GetPixel({static_cast<float>(x), 0}), x == 0 ? colours[0] : colours[1])
            << x;
    }
    // A picture of the frame's size is left as it is.
    PRIM_PICTURE same = p.make(3, 3);
    put(same, 1, 1, 0);
    // If the picture were refilled from the blackened scratch bitmap, all nine pixels would count
    // as black instead of one. The 9, 9 in the rectangle shows that its position plays no part.
    std::memset(scratch.pixels, 0, PRIM_PICTURE::kStride * 4);
    same.Resample(scratch, {9, 9, 3, 3});
    EXPECT_EQ(countColour(same, 0), 1);
}

TEST(PictureTest, RecordKeepsEveryPixel) {
    Pictures p;
    PRIM_PICTURE picture = p.make(300, 200);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            put(picture, x, y, random() & 0xFFFFFF);
        }
    }
    XFILE writer;
    // XFILE calls return true on failure, hence the ASSERT_FALSE. The record is collected in
    // memory, so a path that cannot be written is no obstacle here; the bytes must be copied out
    // before Close, whose result is ignored.
    ASSERT_FALSE(writer.OpenWrite("/nonexistent/x"));
    ASSERT_FALSE(picture.Write(writer));
    const std::string bytes(reinterpret_cast<const char*>(writer.data()),
                            static_cast<std::size_t>(writer.position()));
    (void)writer.Close();
    // The sizes are stored lowest byte first: 300 is 0x12C and appears as 2c 01 00 00, 200 as c8
    // 00 00 00.
    ASSERT_EQ(bytes.substr(0, 19), std::string("e_pictur\x2c\x01\0\0\xc8\0\0\0_x_", 19));
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "_e_");

    PRIM_PICTURE back = p.make(8, 8);
    // The target starts with another size and colour, so anything Read failed to replace would
    // show in the comparison.
    fillWith(back, 0x123456);
    XFILE reader;
    ASSERT_FALSE(reader.OpenReadBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(back.Read(reader));
    // The whole record must be consumed, end mark included, or whatever follows it in a stream
    // would be read from the wrong place.
    EXPECT_EQ(reader.position(), reader.size());
    EXPECT_TRUE(samePixels(back, picture));
}

// The bytes of a picture's record as it writes it.
std::string recordOf(const PRIM_PICTURE& picture) {
    XFILE writer;
    EXPECT_FALSE(writer.OpenWrite("/nonexistent/x"));
    EXPECT_FALSE(picture.Write(writer));
    std::string bytes(reinterpret_cast<const char*>(writer.data()),
                      static_cast<std::size_t>(writer.position()));
    (void)writer.Close();
    return bytes;
}

// 40 x 30 pixels of noise, which no two encoders compress alike.
QImage noisePhoto(unsigned seed) {
    QImage photo(40, 30, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            photo.setPixel(x, y, random() & 0xFFFFFF);
        }
    }
    return photo;
}

// A picture read is written again with the PNG data it was read from, used
// or not, and with its new pixels once anything changed them.
TEST(PictureTest, RecordReadIsWrittenAgainUntilItsPixelsChange) {
    const QImage photo = noisePhoto(7);
    // Stored without compression: an encoder of ours would never make
    // these bytes again.
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(photo));
    const std::string record = pictureRecord(40, 30, stored.toStdString());
    Pictures p;
    PRIM_PICTURE fresh = p.make(40, 30);
    fresh.LoadFromImage(photo);
    // Both hold the same pixels but must differ in bytes. Otherwise an equal record below could
    // not show whether the stored data was kept or the picture was merely encoded again.
    ASSERT_NE(recordOf(fresh), record);

    const struct {
        const char* name;
        // This runs between reading and writing the picture, and is the only thing that differs
        // from case to case.
        std::function<void(PRIM_PICTURE&)> use;
        bool unchanged;
    } cases[] = {
        {"not used", [](PRIM_PICTURE&) {}, true},
        {"drawn and read",
         [](PRIM_PICTURE& pic) {
             (void)pic.GetPixel({3, 3});
         },
         true},
        {"stamped",
         [](PRIM_PICTURE& pic) {
             pic.StampMask(0, {20, 15}, BrushMaskAt(0));
         },
         false},
        {"filled",
         [](PRIM_PICTURE& pic) {
             pic.FloodFill({0, 0}, 0x000000FF);
         },
         false},
        {"resampled",
         [](PRIM_PICTURE& pic) {
             // The scratch bitmap and its pool end with this call, so afterwards the picture must
             // depend on its own bitmap alone.
             Pictures q;
             PRIM_PICTURE scratch = q.make(8, 8);
             pic.Resample(scratch, {0, 0, 20, 15});
         },
         false},
        {"copied over",
         [](PRIM_PICTURE& pic) {
             Pictures q;
             PRIM_PICTURE other = q.make(40, 30);
             fillWith(other, 0x00336699);
             // The first argument is the target and the second the source.
             PRIM_PICTURE::Copy(pic, other);
         },
         false},
        {"made white", [](PRIM_PICTURE& pic) { pic.FillWhite(40, 30); }, false},
    };
    for (const auto& c : cases) {
        Pictures q;
        PRIM_PICTURE picture = q.make(8, 8);
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(record.data(), record.size()));
        ASSERT_FALSE(picture.Read(stream)) << c.name;
        c.use(picture);
        const std::string written = recordOf(picture);
        EXPECT_EQ(written == record, c.unchanged) << c.name;

        // Equal bytes alone would not be enough: the record written must also read back as the
        // pixels the picture shows, both when the old PNG data was reused and when a new one was
        // made.
        PRIM_PICTURE back = q.make(8, 8);
        XFILE again;
        ASSERT_FALSE(again.OpenReadBytes(written.data(), written.size()));
        ASSERT_FALSE(back.Read(again)) << c.name;
        EXPECT_TRUE(samePixels(back, picture)) << c.name;
        // Against the original photo the result must be equal only in the unchanged cases. This
        // proves that the other operations really altered the picture.
        EXPECT_EQ(samePixels(back, fresh), c.unchanged) << c.name;
    }
}

TEST(PictureTest, RecordsWithoutUsablePixels) {
    // Each reads as a white picture of the size it gives (held to the
    // pool's), never with what the bitmap held before.
    QImage tooWide(1281, 2, QImage::Format_RGB32);
    tooWide.fill(Qt::black);
    const struct {
        const char* name;
        std::string bytes;
        int32_t width, height;
    } cases[] = {
        {"no PNG", pictureRecord(300, 200, ""), 300, 200},
        {"a size beyond the pool", pictureRecord(100000, -4, ""), 1280, 1},
        {"a header claiming 100000 x 100000", pictureRecord(30, 20, claimingPng(100000, 100000)),
         30, 20},
        {"a PNG wider than a frame", pictureRecord(30, 20, pngOf(tooWide)), 30, 20},
        {"broken PNG data", pictureRecord(30, 20, claimingPng(30, 20) + "IDATxx"), 30, 20},
        {"an unknown marker", "e_pictur" + std::string("\x1e\0\0\0\x14\0\0\0_q__e_", 14), 30, 20},
    };
    for (const auto& c : cases) {
        Pictures p;
        PRIM_PICTURE picture = p.make(50, 50);
        fillWith(picture, 0x000000);
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(c.bytes.data(), c.bytes.size()));
        // Unusable pixels do not make the read fail: it reports success with status OK, so the
        // rest of a stream can still be read. A size of 100000 x -4 is held to 1280 x 1; the least
        // height here is 1, not the 8 that Init applies.
        EXPECT_FALSE(picture.Read(stream)) << c.name;
        EXPECT_EQ(stream.status(), XFILE_STATUS_OK) << c.name;
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
        EXPECT_EQ(countColour(picture, 0x00FFFFFF), c.width * c.height) << c.name;
    }
}

TEST(PictureTest, PicturesDecodedAheadAreThoseDecodedInPlace) {
    const QImage photo = noisePhoto(11);
    QImage other(24, 16, QImage::Format_RGB32);
    other.fill(QColor(0x33, 0x66, 0x99));
    const std::string photoRecord = pictureRecord(40, 30, pngOf(photo));
    const std::string otherRecord = pictureRecord(24, 16, pngOf(other));
    const struct {
        const char* name;
        std::string aheadOf; // the record whose decode is started ahead
        std::string shown;   // the record the picture holds when it is used
    } cases[] = {
        {"a photo", photoRecord, photoRecord},
        {"broken PNG data", pictureRecord(30, 20, claimingPng(30, 20) + "IDATxx"),
         pictureRecord(30, 20, claimingPng(30, 20) + "IDATxx")},
        {"another picture read since", photoRecord, otherRecord},
    };
    for (const auto& c : cases) {
        Pictures p;
        // The picture is returned by value with its PNG data perhaps still undecoded, so a move
        // has to carry that data along.
        const auto read = [&p](const std::string& record) {
            PRIM_PICTURE picture = p.make(8, 8);
            XFILE stream;
            EXPECT_FALSE(stream.OpenReadBytes(record.data(), record.size()));
            EXPECT_FALSE(picture.Read(stream));
            return picture;
        };
        PRIM_PICTURE inPlace = read(c.shown);
        PRIM_PICTURE ahead = read(c.aheadOf);
        ahead.DecodeAhead();
        if (c.aheadOf != c.shown) {
            // The record changes after a decode of the old one was started. The Decode below must
            // give the pixels of the new record, not the result prepared for the earlier one.
            ahead = read(c.shown);
        }
        ahead.Decode();
        inPlace.Decode();
        EXPECT_TRUE(samePixels(ahead, inPlace)) << c.name;
        // The same record goes out again: as it came while its pixels are
        // those it decodes to, else the white picture's.
        EXPECT_EQ(recordOf(ahead), recordOf(inPlace)) << c.name;
        // What was decoded ahead is not held by the picture alone, so it is dropped here and
        // cannot serve the next case.
        DropPicturesDecodedAhead();
    }
}

TEST(PictureTest, BrokenRecordsAreRefused) {
    QImage four(4, 4, QImage::Format_RGB32);
    four.fill(Qt::gray);
    const std::string png = pngOf(four);
    std::string negative = pictureRecord(4, 4, png);
    // The length field becomes -1.
    negative.replace(19, 4, std::string("\xff\xff\xff\xff", 4));
    std::string longer = pictureRecord(4, 4, png);
    // Lowest byte first, these bytes make 0x00100000, or 1048576, far more than the stream has
    // left.
    longer.replace(19, 4, std::string("\x00\x00\x10\x00", 4));
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"not a record", "x_pictur", XFILE_STATUS_READ_STRING_NG},
        {"another tag", "e_pictor" + pictureRecord(4, 4, "").substr(8),
         XFILE_STATUS_READ_STRING_NG},
        {"a negative length", negative, XFILE_STATUS_UNEXPECTED_END},
        {"a length beyond the stream", longer, XFILE_STATUS_UNEXPECTED_END},
        {"no end mark", pictureRecord(4, 4, png).substr(0, 19 + 4 + png.size()),
         XFILE_STATUS_UNEXPECTED_END},
    };
    for (const auto& c : cases) {
        DocumentFixture quiet;
        PRIM_PICTURE picture;
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(c.bytes.data(), c.bytes.size()));
        // Here true means refused. Bad PNG data inside an intact record is tolerated, but once the
        // tag, the length or the end mark is wrong, the place where the next record starts is no
        // longer known.
        EXPECT_TRUE(picture.Read(stream)) << c.name;
        EXPECT_EQ(stream.status(), c.status) << c.name;
    }
}

TEST(PictureTest, FrameRecordAndItsEmptySlot) {
    DocumentFixture f;
    // Takes every bitmap the pool has, until it returns null, so that the frame below has to do
    // without one.
    while (f.pool.Allocate(nullptr) != nullptr) {
    }
    PRIM_DRAW frame;
    frame.TakeBitmap(&f.pool); // all 17 are handed out: none here
    frame.Init({200, 150, 64, 48}, 64, 48);
    frame.borderColour = 0x00ABCDEF;
    frame.borderWidth = 3;
    // The pen width and the edit mode are set to something other than 0 so that the check after
    // reading can show they are not stored.
    frame.penWidth = 2;
    frame.editMode = 1;
    PrimTransform::Rotate(frame.transform, 45);
    const std::string bytes = SlotBytes(frame);
    BinderBytes expected;
    expected.tag("e_draw");
    primRecord(expected, LOCK_NONE, 0, 200, 150, 64, 48, 0, -1, -1, u"");
    const PrimTransform& t = frame.transform;
    // Behind the common header come the transform, the border switch as one byte, the border's
    // colour and width, and then the picture's own record.
    expected.matrix(true, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy).byte(1).i32(0x00ABCDEF).i32(3);
    expected.raw(pictureRecord(64, 48, "")).end(); // no bitmap: no pixels to carry
    EXPECT_EQ(firstDifference(bytes, expected.str()), "");

    PRIM_DRAW back;
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(ReadSlot(stream, back));
    EXPECT_EQ(back.borderColour, 0x00ABCDEFu);
    EXPECT_EQ(back.transform, frame.transform);
    EXPECT_EQ(back.picture.width, 64);
    EXPECT_EQ(back.penWidth, 0); // not stored
    EXPECT_EQ(back.editMode, 0);

    // An empty slot is one zero byte; anything else in its place is refused.
    const std::string threeSlots("\0\0\x05", 3);
    XFILE empty;
    ASSERT_FALSE(empty.OpenReadBytes(threeSlots.data(), threeSlots.size()));
    EXPECT_FALSE(ReadSlot(empty, back));
    EXPECT_EQ(empty.position(), 1);
    // The slot still held the frame read above, so reading an empty one has to clear it and not
    // just skip a byte.
    EXPECT_EQ(back.prim.inUse, 0);
    EXPECT_FALSE(ReadSlot(empty, back));
    EXPECT_TRUE(ReadSlot(empty, back));
    EXPECT_EQ(empty.status(), XFILE_STATUS_BAD_END_MARK);
}

TEST(PictureTest, FramesDrawTheirPicturesPixelForPixel) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(0);
    frame.Init({300, 200, 100, 60}, 100, 60); // top-left at (250, 170)
    frame.prim.zOrder = 1;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Red grows with x up to 198 and green with y up to 236, so each pixel has a colour of
            // its own, and a shift by a single pixel or any smoothing would be counted.
            put(frame.picture, x, y, static_cast<uint32_t>(x * 2 | (y * 4) << 8 | 0x800000));
        }
    }
    // The second argument chooses the output: 1 renders as for printing, 0 as in the editor with
    // its marks.
    const QImage printed = RenderOnWhite(page, 1);
    int different = 0;
    for (int y = 1; y < 59; ++y) { // inside the border
        for (int x = 1; x < 99; ++x) {
            const QRgb p = PixelAt(printed, 250 + x, 170 + y);
            different += p != qRgb(x * 2, y * 4, 0x80) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(PixelAt(printed, 300, 170), qRgb(0, 0, 0)); // the border
    EXPECT_EQ(PixelAt(printed, 244, 200), qRgb(255, 255, 255));

    // The drawing target in the editor: a white band under red dashes,
    // instead of the border; in output neither.
    frame.prim.selected = 1;
    frame.editMode = 1;
    const QImage editing = RenderOnWhite(page, 0);
    // The band lies outside the frame, whose left edge is at 250: its outer part has to be plain
    // white, while the dashes must turn up between 247 and 251.
    EXPECT_EQ(CountOther(editing, 243, 180, 246, 190, qRgb(255, 255, 255)), 0);
    EXPECT_GT(CountOther(editing, 247, 180, 251, 220, qRgb(255, 255, 255)), 20);
    EXPECT_EQ(PixelAt(editing, 300, 166), qRgb(255, 255, 255)); // white over the page
    // Neither the selection nor the edit mode may leave a trace in the output, so the image must
    // equal the one made before they were set.
    EXPECT_EQ(RenderOnWhite(page, 1), printed);
    frame.editMode = 0;
    // With the edit mode off the frame is still selected, so the editor shows its handles, here 5
    // pixels outside the corner at (250, 170).
    EXPECT_EQ(PixelAt(RenderOnWhite(page, 0), 245, 165), qRgb(255, 0, 0)); // a handle
}

TEST(PictureFileTest, ReadsTheUsualFormatsAndRefusesHugeClaims) {
    TempDir dir;
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(10, 200, 30));
    std::vector<std::string> formats = {"png", "jpg", "bmp"};
    // Qt reads and writes TIFF only when its plugin is installed, so the format is tested only
    // where it is offered.
    if (QImageWriter::supportedImageFormats().contains("tif")) {
        formats.push_back("tif");
    }
    for (const std::string& format : formats) {
        const std::string path = dir.file("photo." + format);
        ASSERT_TRUE(photo.save(QString::fromStdString(path), format.c_str())) << format;
        const PictureFileResult read = ReadPictureFile(path);
        ASSERT_TRUE(read.image) << format;
        EXPECT_EQ(read.image->size(), QSize(40, 30)) << format;
        // JPEG is lossy, so only the green of one pixel in the middle of an even area is compared.
        EXPECT_EQ(read.image->pixelColor(20, 15).green(), 200) << format;
    }
    writeAll(dir.file("dot.gif"), {kOnePixelGif.begin(), kOnePixelGif.end()});
    const PictureFileResult gif = ReadPictureFile(dir.file("dot.gif"));
    ASSERT_TRUE(gif.image);
    EXPECT_EQ(gif.image->size(), QSize(1, 1));
    writeAll(dir.file("huge.png"), [] {
        // The string is kept in a variable because begin and end must belong to the same object;
        // two calls of claimingPng would give iterators of two strings.
        const std::string png = claimingPng(100000, 100000);
        return std::vector<char>(png.begin(), png.end());
    }());
    writeAll(dir.file("noise.jpg"), std::vector<char>(500, 'x'));
    const struct {
        // The huge file holds no image data at all, so TooLarge has to come from the size in its
        // header. Decoding would need about 40 GB at 4 bytes a pixel. A file that is no picture
        // gets the same error as a missing one.
        const char* name;
        std::string path;
        PictureFileError error;
    } refused[] = {
        {"a header claiming 100000 x 100000", dir.file("huge.png"), PictureFileError::TooLarge},
        {"no picture at all", dir.file("noise.jpg"), PictureFileError::CannotOpen},
        {"no file", dir.file("missing.png"), PictureFileError::CannotOpen},
    };
    for (const auto& c : refused) {
        const PictureFileResult read = ReadPictureFile(c.path);
        EXPECT_FALSE(read.image) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
    }
}

TEST(PictureTest, FramesMadeFromImages) {
    DocumentFixture f;
    CPageData& page = f.document->page();
    QImage wide(2000, 200, QImage::Format_RGB32);
    wide.fill(QColor(0, 0, 255));
    // The Add calls return true on success, the reverse of the XFILE calls. The size is fitted to
    // the page as 2000 x 200 to 690 x 69, and the image is resampled to match the frame.
    ASSERT_TRUE(page.AddPictureFromBitmap(wide, 720, 540, {100, 100, 2000, 200}));
    const PRIM_DRAW& fitted = page.Slot<PRIM_DRAW>(0);
    EXPECT_EQ((IntRect{fitted.prim.cx, fitted.prim.cy, fitted.prim.width, fitted.prim.height}),
              (IntRect{345, 255, 690, 69}));
    EXPECT_EQ(fitted.picture.width, 690);
    EXPECT_EQ(fitted.picture.height, 69);
    EXPECT_EQ(fitted.picture.GetPixel({300, 30}), 0x00FF0000u); // blue
    EXPECT_EQ(fitted.prim.selected, 1);

    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(QColor(255, 0, 0));
    ASSERT_TRUE(page.AddPictureFromBitmap(small, 720, 540, {200, 100, 100, 50}));
    const PRIM_DRAW& kept = page.Slot<PRIM_DRAW>(1);
    EXPECT_EQ((IntRect{kept.prim.cx, kept.prim.cy, kept.prim.width, kept.prim.height}),
              (IntRect{200, 100, 100, 50}));
    EXPECT_EQ(kept.picture.GetPixel({99, 49}), 0x000000FFu);
    // Adding a picture selects it and drops the earlier selection, so the first frame no longer
    // counts.
    EXPECT_EQ(page.selection().SelectedCount(), 1);

    // A page larger than a frame can show: the frame is held to 1280 x 1024.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::white);
    // The image would fit this page, so the limit is the frame's: the smaller factor, 1280 / 3000,
    // gives 2000 x 0.4267 = 853. The centre stays where it was asked for, unlike when an image is
    // fitted to the page.
    ASSERT_TRUE(page.AddPictureFromBitmap(large, 5000, 5000, {2000, 1500, 3000, 2000}));
    const PRIM_DRAW& held = page.Slot<PRIM_DRAW>(2);
    EXPECT_EQ((IntRect{held.prim.cx, held.prim.cy, held.prim.width, held.prim.height}),
              (IntRect{2000, 1500, 1280, 853}));
    EXPECT_EQ(held.picture.width, 1280);
    EXPECT_EQ(held.picture.height, 853);

    // A screen capture that fits is copied as it is.
    std::vector<uint8_t> capture(3 * 20 * 10, 0);
    // A row is 20 x 3 = 60 bytes, so pixel (1, 1) starts at byte 63, and its red is the last of
    // its three bytes, 65.
    capture[3 * (20 + 1) + 2] = 0xEE; // pixel (1, 1): red
    ASSERT_TRUE(page.AddPictureFromPixels(capture.data(), 720, 540, {50, 50, 20, 10}));
    EXPECT_EQ(page.Slot<PRIM_DRAW>(3).picture.GetPixel({1, 1}), 0x000000EEu);
    EXPECT_EQ(page.Slot<PRIM_DRAW>(3).picture.width, 20);
    EXPECT_EQ(page.Slot<PRIM_DRAW>(3).picture.height, 10);

    for (int i = 4; i < 10; ++i) {
        ASSERT_TRUE(page.AddPictureFromBitmap(small, 720, 540, {200, 100, 100, 50})) << i;
    }
    // Ten frames now fill slots 0 to 9, so the page has to refuse an eleventh with false.
    EXPECT_FALSE(page.AddPictureFromBitmap(small, 720, 540, {200, 100, 100, 50}));
}

} // namespace
} // namespace folvane
