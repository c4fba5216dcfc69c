// A binder with every shape type, every balloon outline and picture frames
// holding a photo read from a file and freehand strokes: saved, opened in a
// second binder process and compared there field by field and pixel by
// pixel, then saved again to the same bytes.

#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/file/picture_file.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace folvane {
namespace {

// Every stored field of the objects in use, one object a line (the
// selection, the edit mode and the pen are not stored).
class Describer {
public:
    // Emptying the stream first lets one Describer serve page after page. Numbers are printed with
    // the stream's default six digits, so smaller differences in floating-point values show only
    // in the byte comparison of the saved files.
    std::string Of(const CPageData& page) {
        out_.str("");
        out_ << "page " << toUtf8(page.Name()) << "\n";
        ForEachObject(page, [this](const auto& slot, PRIM_KIND kind, int32_t index) {
            out_ << static_cast<int32_t>(kind) << ":" << index;
            header(slot.prim);
            fields(slot);
            out_ << "\n";
        });
        return out_.str();
    }

private:
    static std::string toUtf8(std::u16string_view text) {
        // The length is passed along because a string view need not end in a zero.
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    }
    void header(const PRIM& p) {
        out_ << " lock " << p.lock << " z " << p.zOrder << " at " << p.cx << "," << p.cy << " "
             << p.width << "x" << p.height << " group " << p.groupId << " sound " << p.soundIndex
             << " file " << p.fileIndex << " link " << toUtf8(p.Link());
    }
    void transform(const PrimTransform& t) {
        // The cast makes the flag print as a number; a byte-wide flag would otherwise go out as a
        // raw character.
        out_ << " turned " << int(t.isSet) << " " << t.m11 << " " << t.m12 << " " << t.m21 << " "
             << t.m22 << " " << t.dx << " " << t.dy;
    }
    // Catches the kinds without an overload of their own, for which only the header is described.
    // The overloads below win for their types. A kind added to this binder needs one too, or
    // differences in its own fields stay out of the description.
    template <typename Kind> void fields(const Kind&) {}
    void fields(const PRIM_SHAPE& s) {
        transform(s.transform);
        out_ << " type " << s.shapeType;
        for (const IntPoint& p : s.points) {
            out_ << " " << p.x << "," << p.y;
        }
        out_ << " colours " << s.lineColour << " " << s.fillColour << " on " << int(s.lineOn)
             << int(s.fillOn) << " width " << s.lineWidth << " params " << s.param1 << " "
             << s.param2 << " " << s.param3 << " " << s.param4;
    }
    void fields(const PRIM_BALLOON& b) {
        transform(b.transform);
        out_ << " type " << b.balloonType << " tail " << b.tailDirection << " " << b.tailX << ","
             << b.tailY << " text " << toUtf8(b.Text()) << " font " << b.fontSize << " "
             << toUtf8(b.FontFace()) << " style " << b.StyleBits() << " colours " << b.textColour
             << " " << b.fillColour << " " << b.lineColour << " align " << b.align << " width "
             << b.lineWidth;
    }
    void fields(const PRIM_DRAW& d) {
        transform(d.transform);
        out_ << " border " << int(d.borderOn) << " " << d.borderColour << " " << d.borderWidth
             << " picture ";
        // Must come before the size and the pixels are used, since both are read straight from the
        // picture's fields.
        d.picture.Decode();
        out_ << d.picture.width << "x" << d.picture.height << " ";
        for (int y = 0; y < d.picture.height; ++y) {
            // Rows lie kStride bytes apart but only the visible part is written, three bytes a
            // pixel: 480 bytes for a row 160 wide. Bytes beyond the width are not part of the
            // picture and must not decide the comparison. write() is needed as pixel bytes may be
            // zero.
            out_.write(reinterpret_cast<const char*>(d.picture.pixels + y * PRIM_PICTURE::kStride),
                       3 * d.picture.width);
        }
    }
    std::ostringstream out_;
};

// A photo-like picture file: gradients, saved as JPEG.
std::string writePhoto(TempDir& dir) {
    QImage photo(160, 120, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(250, 220, 120));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(30, 140, 40));
    painter.drawEllipse(QPointF(110, 120), 90, 45);
    painter.end();
    const std::string path = dir.file("photo.jpg");
    // JPEG loses detail, so the pixels drawn above are never used for comparing; the expected ones
    // are taken from the document after the file was read.
    photo.save(QString::fromStdString(path), "JPG", 85);
    return path;
}

void buildShapesAndBalloons(CPageData& page) {
    page.SetName(u"ずけいとふせん");
    for (int32_t type = 0; type < kShapeTypes; ++type) {
        // Five shapes a row: type 7 lands at x 60 + 2 * 130 = 320, y 60 + 1 * 110 = 170. The page
        // starts empty and each shape takes the next slot, which is why the type serves as slot
        // number in the next line.
        ASSERT_TRUE(page.AddShape({60 + (type % 5) * 130, 60 + (type / 5) * 110, 100, 70}, type));
        PRIM_SHAPE& s = page.Slot<PRIM_SHAPE>(type);
        s.lineColour = 0x00102030u * static_cast<uint32_t>(type % 4);
        // Each type takes 5 off every colour byte, so neighbouring types never share a fill: type
        // 2 gives 0x00E6D6C6.
        s.fillColour = 0x00F0E0D0u - static_cast<uint32_t>(type) * 0x00050505u;
        s.lineWidth = 1 + type % 3;
        // Types 1, 5, 9 and so on get no fill, so the flag is stored in both states. The negative
        // param4 below does the same for the sign.
        s.fillOn = type % 4 != 1 ? 1 : 0;
        s.param3 = type * 11;
        s.param4 = -type;
        if (type % 3 == 0) {
            // Every third type is turned, by 90 degrees for type 3 and 180 for type 6. Type 0 goes
            // through Rotate with an angle of 0.
            s.Rotate(nullptr, 30.0f * static_cast<float>(type));
        }
    }
    page.Slot<PRIM_SHAPE>(2).prim.lock = LOCK_FULL;
    page.Slot<PRIM_SHAPE>(5).prim.SetLink(u"https://example.test/ずけい");
    page.Slot<PRIM_SHAPE>(6).param1 = 20;
    page.Slot<PRIM_SHAPE>(6).prim.groupId = 3;
    page.Slot<PRIM_SHAPE>(7).prim.groupId = 3;
    for (int32_t type = 0; type <= BALLOON_FLOWER; ++type) {
        ASSERT_TRUE(page.AddBalloon({80 + type * 140, 440, 120, 60}));
        PRIM_BALLOON& b = page.Slot<PRIM_BALLOON>(type);
        b.balloonType = type;
        // Gives directions 0, 3, 6, 1 and 4 for the five outlines, so no two balloons share one.
        b.tailDirection = (type * 3) % 8;
        b.UpdateTailDirection();
        // Empty and filled texts alternate, so both forms are saved.
        b.SetText(type % 2 ? u"ここ" : u"");
        b.bold = type % 2;
        b.align = type % 3;
        b.fillColour = 0x00C0FFFFu - static_cast<uint32_t>(type) * 0x00100000u;
    }
    page.Slot<PRIM_BALLOON>(4).Rotate(nullptr, 90);
    page.Slot<PRIM_BALLOON>(3).prim.soundIndex = -1;
}

void buildPictures(CPageDocument& doc, const std::string& photoPath) {
    CPageData& page = doc.page();
    page.SetName(u"え");
    const PictureFileResult photo = ReadPictureFile(photoPath);
    ASSERT_TRUE(photo.image);
    // The box has the photo's own size, 160 x 120, so the picture is taken over without scaling;
    // the test asserts the width later.
    ASSERT_TRUE(page.AddPictureFromBitmap(*photo.image, 720, 540, {250, 200, 160, 120}));
    PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(0);
    DrawUndoState undo;
    undo.TakeBitmaps(doc.pool());
    // The undo state and every tool call get the same identity, the one of slot 0, the frame being
    // drawn on.
    const int32_t id = PRIM_DRAW::Identity(0);
    undo.SetTargetFrame(&frame.picture, id);
    // The frame's top-left lies at page (170, 140): window (190, 160).
    frame.penColour = 0x000000FF;
    frame.penWidth = 2;
    const auto tool = [&](int32_t t, IntPoint at, IntPoint previous, int32_t phase) {
        // Points are in window coordinates, 20 more than the page in both directions here. The
        // start {200, 170} is thus 10, 10 inside the picture, and the fill at {340, 170} is 150,
        // 10, still within its 160 x 120.
        ApplyFreehandTool(frame, undo, t, at, id, 1.0f, previous, {200, 170}, phase);
    };
    // One stroke in three events, each passing the point of the event before it as previous.
    tool(DRAW_TOOL_PENCIL, {200, 170}, {200, 170}, DRAW_PHASE_PRESS);
    tool(DRAW_TOOL_PENCIL, {260, 210}, {200, 170}, DRAW_PHASE_MOVE);
    tool(DRAW_TOOL_PENCIL, {300, 220}, {260, 210}, DRAW_PHASE_RELEASE);
    tool(DRAW_TOOL_ARROW, {330, 260}, {330, 260}, DRAW_PHASE_RELEASE);
    frame.penColour = 0x0000FF00;
    tool(DRAW_TOOL_FILL, {340, 170}, {340, 170}, DRAW_PHASE_RELEASE);
    frame.borderColour = 0x00336699;
    frame.borderWidth = 4;

    // A second frame, turned, drawn on after it was made larger.
    ObjectRef second;
    ASSERT_TRUE(page.AddPictureFrame({520, 380, 40, 30}, second, true));
    PRIM_DRAW& turned = page.Slot<PRIM_DRAW>(second.slot);
    turned.prim.width = 120;
    turned.prim.height = 90;
    PrimTransform::Rotate(turned.transform, 15);
    turned.borderOn = 0;
    turned.penColour = 0x00FF0000;
    ApplyFreehandTool(turned, undo, DRAW_TOOL_PENCIL, {530, 400}, PRIM_DRAW::Identity(second.slot),
                      1.0f, {560, 390}, {}, DRAW_PHASE_MOVE);
    page.selection().DeselectAll();
}

std::string describeAll(CPageDocument& doc) {
    Describer describe;
    std::string all;
    for (int n = 0; n < doc.pageCount(); ++n) {
        if (doc.GoToPage(n) != XFILE_STATUS_OK) {
            // This text cannot equal the expected description, so an unreadable page counts as a
            // difference instead of being skipped.
            return "page " + std::to_string(n) + " unreadable";
        }
        all += describe.Of(doc.page());
    }
    return all;
}

std::string fileBytes(const std::string& path) {
    const std::vector<char> bytes = readAll(path);
    return {bytes.begin(), bytes.end()};
}

TEST(KindsBinderTest, EveryKindSavedAndOpenedInASecondProcess) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    buildShapesAndBalloons(doc.page());
    int shapesAndBalloons = 0;
    ForEachObject(doc.page(), [&](const auto&, PRIM_KIND, int32_t) { ++shapesAndBalloons; });
    // The build helpers return early when an ASSERT in them fails, and the test would carry on
    // with a partly filled page. The count, one for each shape type plus five balloons, stops it
    // here.
    ASSERT_EQ(shapesAndBalloons, kShapeTypes + 5);
    ASSERT_EQ(doc.store().AppendBlankPage(), XFILE_STATUS_OK);
    buildPictures(doc, writePhoto(f.base));
    ASSERT_EQ(doc.page().Slot<PRIM_DRAW>(0).picture.width, 160); // the photo, not scaled
    // Taken before the fork, so the child's copy of memory already holds it. describeAll leaves
    // the last page current, and the count below relies on that.
    const std::string expected = describeAll(doc);
    int objects = 0;
    ForEachObject(doc.page(), [&objects](const auto&, PRIM_KIND, int32_t) { ++objects; });
    ASSERT_EQ(objects, 2); // the last page's: the two frames

    const std::string path = f.base.file("kinds.qvx");
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);
    const std::string again = f.base.file("again.qvx");
    const pid_t child = ::fork();
    if (child == 0) {
        DocumentFixture other; // another binder, work folders of its own
        if (other.document->Open(path, 200) != XFILE_STATUS_OK) {
            ::_exit(2);
        }
        if (describeAll(*other.document) != expected) {
            ::_exit(3);
        }
        ::_exit(other.document->Save(again) == XFILE_STATUS_OK ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not opened, 3: a field differs, 4: not saved";
    // Covers what the description leaves out or rounds.
    EXPECT_EQ(firstDifference(fileBytes(again), fileBytes(path)), "");

    // Here too, so that a difference is named.
    DocumentFixture reader;
    ASSERT_EQ(reader.document->Open(path, 200), XFILE_STATUS_OK);
    EXPECT_EQ(firstDifference(describeAll(*reader.document), expected), "");
}

} // namespace
} // namespace folvane
