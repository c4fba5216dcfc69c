// Pages drawn onto images: the stacking order, the marks of the selection,
// peel seals and link units, thumbnails and the page list, checked at the
// pixels their rules fix.

#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_thumbnails.h"

#include "folvane/document/testing/plain_colours.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace folvane {
namespace {

using plain_colours::kWhite;
const QRgb kPink = qRgb(0xFF, 0x80, 0xFF); // the seal's fill 0x00FF80FF
using plain_colours::kRed;
const QRgb kQuestionPicture = qRgb(0xFF, 0xE2, 0xB8);
const QRgb kSoundPicture = qRgb(0xCD, 0xE6, 0xFF);

QImage render(const CPageData& page, int32_t output = 0, float zoom = 1.0f, ObjectRef edit = {}) {
    QImage image(720, 540, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    RenderTarget target{&painter, 0};
    page.Render(target, zoom, false, output, edit);
    return image;
}

QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

PRIM_LABEL& seal(CPageData& page, int slot, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    PRIM_LABEL& s = page.Slot<PRIM_LABEL>(slot);
    s.InitNew({cx, cy, w, h}, u"");
    s.prim.zOrder = slot + 1;
    return s;
}

TEST(PageRenderTest, PeelSealCardWithItsDogEar) {
    EXPECT_EQ(PRIM_LABEL::DogEar(200, 100), (FloatPoint{12, 9}));
    EXPECT_EQ(PRIM_LABEL::DogEar(40, 20), (FloatPoint{10, 4}));
    CPageData page;
    seal(page, 0, 300, 200, 200, 100).SetText(u"x");
    const QImage image = render(page, 1);
    // The box spans 200..400 x 150..250.
    EXPECT_EQ(at(image, 250, 230), kPink);
    EXPECT_EQ(at(image, 202, 152), kWhite); // cut off by the dog-ear
    EXPECT_EQ(at(image, 220, 152), kPink);  // beside it
    EXPECT_EQ(at(image, 202, 170), kPink);  // below it
    EXPECT_EQ(at(image, 405, 200), kWhite);
    // The outline in the line colour 0x5092C8 along the right edge.
    EXPECT_EQ(at(image, 400, 200), qRgb(0xC8, 0x92, 0x50));
}

TEST(PageRenderTest, OpenedSealsAndHintsOnlyInTheEditor) {
    CPageData page;
    PRIM_LABEL& s = seal(page, 0, 300, 200, 200, 100);
    const auto nonPinkInside = [](const QImage& image) {
        int n = 0;
        for (int y = 160; y < 240; ++y) {
            for (int x = 215; x < 385; ++x) {
                n += at(image, x, y) != kPink ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(nonPinkInside(render(page, 0)), 50); // the hint
    EXPECT_EQ(nonPinkInside(render(page, 1)), 0);  // an empty card when printed
    s.opened = 1;
    EXPECT_EQ(at(render(page, 0), 250, 230), kPink);
    EXPECT_EQ(at(render(page, 1), 250, 230), kWhite);
}

TEST(PageRenderTest, HandlesOfASelectedSealOnlyInTheEditor) {
    CPageData page;
    seal(page, 0, 300, 200, 200, 100).prim.selected = 1;
    // The top-left handle square reaches 5 pixels outside the box.
    EXPECT_EQ(at(render(page, 0), 195, 148), kRed);
    EXPECT_EQ(at(render(page, 1), 195, 148), kWhite);
}

TEST(PageRenderTest, MarkOfASelectionOfSeveralObjects) {
    const struct {
        const char* name;
        uint16_t firstLock, secondLock;
        bool withPanel;
        bool cross;
    } cases[] = {
        {"two unlocked", LOCK_NONE, LOCK_NONE, false, true},
        {"one of them locked", LOCK_NONE, LOCK_FULL, false, true},
        {"both locked", LOCK_MOVE, LOCK_FULL, false, false},
        {"with the question panel", LOCK_NONE, LOCK_NONE, true, false},
    };
    for (const auto& c : cases) {
        CPageData page;
        seal(page, 0, 100, 100, 4, 4).prim.selected = 1;
        page.Slot<PRIM_LABEL>(0).prim.lock = c.firstLock;
        seal(page, 1, 201, 300, 4, 4).prim.selected = 1;
        page.Slot<PRIM_LABEL>(1).prim.lock = c.secondLock;
        if (c.withPanel) {
            page.Slot<PRIM_QUESTION>(0).prim.InitWithRect({600, 400, 10, 10});
            page.Slot<PRIM_QUESTION>(0).prim.selected = 1;
        }
        const QImage image = render(page);
        // Centred on (150, 200) from both centres, or on (100, 100) alone.
        const int x = c.secondLock == LOCK_NONE ? 150 : 100;
        const int y = c.secondLock == LOCK_NONE ? 200 : 100;
        if (c.cross) {
            EXPECT_EQ(at(image, x, y), kRed) << c.name;
            EXPECT_EQ(at(image, x + 5, y + 5), kRed) << c.name;
            EXPECT_EQ(at(image, x + 5, y - 5), kRed) << c.name;
            EXPECT_EQ(at(image, x + 9, y + 9), kWhite) << c.name;
        } else {
            EXPECT_EQ(at(image, 150, 200), kWhite) << c.name;
        }
    }
    CPageData one;
    seal(one, 0, 150, 200, 20, 20).prim.selected = 1;
    EXPECT_EQ(at(render(one, 1), 150, 200), kPink); // no cross over a single object
}

TEST(PageRenderTest, EqualZOrdersAndHigherOnes) {
    CPageData page;
    seal(page, 0, 300, 200, 100, 100).SetText(u"");
    page.Slot<PRIM_LINKUNIT>(0).InitNew({300, 200, 100, 40}, LINK_QUESTION + 3);
    page.Slot<PRIM_LABEL>(0).prim.zOrder = page.Slot<PRIM_LINKUNIT>(0).prim.zOrder = 5;
    // The link unit was entered later: it is drawn first, under the seal.
    EXPECT_EQ(at(render(page, 1), 280, 200), kPink);
    page.Slot<PRIM_LINKUNIT>(0).prim.zOrder = 6;
    EXPECT_EQ(at(render(page, 1), 280, 200), kQuestionPicture);
}

TEST(PageRenderTest, LinkUnitPictures) {
    CPageData page;
    PRIM_LINKUNIT& unit = page.Slot<PRIM_LINKUNIT>(0);
    unit.InitNew({300, 200, 100, 40}, LINK_QUESTION);
    // Box 250..350 x 180..220: the picture in the upper half, the caption
    // box below.
    QImage image = render(page, 1);
    EXPECT_EQ(at(image, 280, 183), kQuestionPicture);
    EXPECT_EQ(at(image, 280, 210), kWhite);
    EXPECT_EQ(at(image, 280, 200), qRgb(0, 0, 0)); // the caption box's top line
    unit.linkType = 5;                             // unknown: the question picture, whole
    image = render(page, 1);
    EXPECT_EQ(at(image, 280, 210), kQuestionPicture);
    unit.linkType = LINK_SOUND;
    EXPECT_EQ(at(render(page, 1), 280, 210), kSoundPicture);
}

// The pictures are stretched over the units' boxes: their labels' characters
// keep a gap between them and end inside the picture.
TEST(PageRenderTest, LinkUnitLabelsStayApartAndWhole) {
    const struct {
        int resource;
        int characters;
    } pictures[] = {{kLinkPictureSound, 2}, {kLinkPictureData, 5}, {kLinkPictureQuestion, 2}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.resource);
        const QImage& image = LinkUnitPicture(picture.resource);
        // Columns of the label (right of the icon, inside the border) with ink.
        std::vector<bool> inked;
        for (int x = 32; x < image.width() - 1; ++x) {
            bool any = false;
            for (int y = 1; y < image.height() - 1; ++y) {
                any = any || qGray(image.pixel(x, y)) < 110;
            }
            inked.push_back(any);
        }
        int runs = 0;
        int last = -1;
        int narrowestGap = image.width();
        for (std::size_t i = 0; i < inked.size(); ++i) {
            if (inked[i] && (i == 0 || !inked[i - 1])) {
                if (last >= 0) {
                    narrowestGap = std::min(narrowestGap, static_cast<int>(i) + 32 - last - 1);
                }
                ++runs;
            }
            if (inked[i]) {
                last = static_cast<int>(i) + 32;
            }
        }
        EXPECT_GE(runs, picture.characters);
        EXPECT_LE(last, image.width() - 4); // not cut at the border
        if (picture.characters == 2) {
            EXPECT_EQ(runs, 2);
            EXPECT_GE(narrowestGap, 4);
        }
    }
}

TEST(PageRenderTest, ZoomScalesEveryObject) {
    CPageData page;
    seal(page, 0, 300, 200, 200, 100);
    const QImage image = render(page, 1, 0.5f);
    EXPECT_EQ(at(image, 125, 110), kPink); // box 100..200 x 75..125
    EXPECT_EQ(at(image, 250, 230), kWhite);
}

TEST(PageRenderTest, AQuestionPageShowsNoObject) {
    CPageData page;
    seal(page, 0, 300, 200, 200, 100);
    page.kyozaiFlag = 2;
    EXPECT_EQ(at(render(page, 1), 250, 230), kWhite);
}

TEST(PageRenderTest, ThumbnailIsStretchedOverTheWholeSquare) {
    CPageData page;
    seal(page, 0, 690, 510, 60, 60); // reaches the bottom-right corner
    page.Slot<PRIM_LABEL>(0).prim.selected = 1;
    PageThumbnailCache cache;
    // Shrunk from the drawn page, and drawn straight at thumbnail size.
    StorePageThumbnail(render(page, 1), 7, 720, 540, cache);
    RenderPageThumbnail(page, 720, 540, 8, cache);
    for (const int n : {7, 8}) {
        const QImage thumbnail = cache.Image(n);
        EXPECT_EQ(thumbnail.size(), QSize(160, 160));
        EXPECT_EQ(at(thumbnail, 0, 0), kWhite) << n;
        EXPECT_EQ(at(thumbnail, 155, 155), kPink) << n;
        EXPECT_EQ(at(thumbnail, 140, 140), kWhite) << n; // 660 x 480: off the seal
        // The cache keeps the rows from the bottom up.
        EXPECT_EQ(cache.Bits(n)[4 * 160 + 155 * 4 + 1], 0x80) << n; // green of the pink
    }
    EXPECT_TRUE(cache.IsBlank(6));
}

TEST(PageListTest, EntryGeometry) {
    PageListEntry entry;
    entry.Reset();
    entry.Layout(200, 720, 540);
    EXPECT_EQ(entry.Rect(37), QRect(20, 37, 160, 120));
    entry.Layout(200, 650, 488);
    EXPECT_EQ(entry.Rect(0), QRect(20, 0, 160, 120)); // 120.12 rounded
}

TEST(PageListTest, CaptionOfTheCurrentPageIsBlackOnRed) {
    PageListEntry entry;
    entry.Reset();
    entry.Layout(200, 720, 540);
    PageThumbnailCache cache;
    for (const bool current : {true, false}) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(qRgb(0x80, 0x80, 0x80));
        QPainter painter(&image);
        DrawPageList(painter, entry, cache, 0, 10, 200, current);
        painter.end();
        EXPECT_EQ(at(image, 20, 10), qRgb(0, 0, 0));   // the frame
        EXPECT_EQ(at(image, 100, 70), kWhite);         // a blank thumbnail
        EXPECT_EQ(at(image, 184, 134), qRgb(0, 0, 0)); // the shadow
        // The caption bar: 20..180 x 138..152.
        const QRgb bar = current ? kRed : qRgb(0, 0, 0);
        EXPECT_EQ(at(image, 21, 139), bar);
        int text = 0;
        for (int y = 138; y < 152; ++y) {
            for (int x = 20; x < 180; ++x) {
                const QRgb p = at(image, x, y);
                text += p != bar && (current ? qRed(p) < 0x40 : qGreen(p) > 0xC0) ? 1 : 0;
            }
        }
        EXPECT_GT(text, 20) << current; // "ページ1 - 無題"
    }
}

} // namespace
} // namespace folvane
