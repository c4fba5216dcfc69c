// New objects from the object bar and the shape bar, clicked as a user
// clicks them: where each kind lands, the paste offset that moves one made
// on top of the last, the limits of the page, and pictures from files.

#include "editor_view_fixture.h"

#include "folvane/app/frame/object_commands.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/rules/command_ids.h"
#include "platform/testing/temp_dir.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <fstream>
#include <optional>
#include <set>

namespace folvane::test {
namespace {

using platform::test_support::TempDir;

// Clicks toolbar buttons in a live editor view and then reads the page data to see what the click
// made. A test calls Open() before its first click, and its results come from OnlySelected, which
// returns the new object, and InUse, which counts occupied slots. Clicks leave traces in shared
// state: the context's paste offset and contextKind, the document's modified flag, and the message
// texts in boxes. Tests that loop over cases therefore put back the state they check before each
// click. Pictures take a further step through ChoosePicture, which answers the file dialog while
// the button click is still running.
struct Made {
    PRIM_KIND kind;
    IntRect geometry;
    int32_t shapeType;
};

// The one selected object of the page.
std::optional<Made> OnlySelected(CPageData& page) {
    std::optional<Made> made;
    int count = 0;
    // The generic lambda is instantiated for each slot type, so one body can read the common prim
    // part of every kind.
    ForEachObject(page, [&](const auto& slot, PRIM_KIND kind, int32_t) {
        if (slot.prim.selected) {
            ++count;
            int32_t type = 0;
            // Decided at compile time per slot type: a kind without a shapeType member skips the
            // read and keeps 0, which is also the default in the cases table below.
            if constexpr (requires { slot.shapeType; }) {
                type = slot.shapeType;
            }
            // Width and height go into the third and fourth fields of the rectangle, so in this
            // file geometry.right means a width and geometry.bottom a height, not edges.
            made =
                Made{kind, {slot.prim.cx, slot.prim.cy, slot.prim.width, slot.prim.height}, type};
        }
    });
    // Two selected objects give the same empty result as none. Without the count, a leftover
    // selection would go unnoticed because the last one visited would be returned.
    return count == 1 ? made : std::nullopt;
}

int InUse(CPageData& page) {
    int count = 0;
    ForEachObject(page, [&](const auto& slot, PRIM_KIND, int32_t) { count += slot.prim.inUse; });
    return count;
}

class ObjectCreationTest : public EditorViewTest {
protected:
    int W() { return f.document->GetPageWidth(); }
    int H() { return f.document->GetPageHeight(); }

    // Chooses path in the file dialog the picture command opens.
    void ChoosePicture(const std::string& path) {
        // Queued before the click because the click does not return until the modal dialog closes;
        // the zero timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // ASSERT in a lambda leaves only the lambda, so it guards the two lines below but does
            // not end the test by itself.
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(path));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        ClickButton(kObjectBar, kCmdPictureFile);
    }
};

TEST_F(ObjectCreationTest, EachButtonMakesItsKindSelectedInItsPlace) {
    struct Case {
        ToolBarIndex bar;
        int command;
        PRIM_KIND kind;
        // A function rather than a rectangle, since the page size can be asked for only once the
        // document is open.
        std::function<IntRect(int w, int h)> place;
        PRIM_KIND contextKind;
        int32_t shapeType = 0;
    };
    const std::vector<Case> cases = {
        {kObjectBar, kCmdTextFrame, PRIM_KIND::RichText,
         [](int, int) {
             // The one place in the table that ignores the page size; the other kinds start at the
             // page's half width and half height.
             return IntRect{200, 100, 300, 100};
         },
         PRIM_KIND::RichText},
        {kObjectBar, kCmdPeelSeal, PRIM_KIND::Label,
         [](int w, int h) {
             return IntRect{w / 2, h / 2, 200, 80};
         },
         PRIM_KIND::Label},
        {kObjectBar, kCmdStickyNote, PRIM_KIND::Balloon,
         [](int w, int h) {
             return IntRect{w / 2, h / 2, 200, 80};
         },
         PRIM_KIND::Balloon},
        {kObjectBar, kCmdDrawFrame, PRIM_KIND::Draw,
         [](int w, int h) {
             return IntRect{w / 2, h / 2, w / 2, h / 2};
         },
         PRIM_KIND::Draw},
        {kObjectBar, kCmdQuestionPanel, PRIM_KIND::Question,
         [](int w, int h) {
             return IntRect{w / 2, h / 2, 600, 80};
         },
         PRIM_KIND::Question},
        {kShapeBar, kCmdRectangle, PRIM_KIND::Shape,
         [](int w, int h) {
             return IntRect{w / 2, h / 2, 200, 200};
         },
         PRIM_KIND::Shape, 4},
        {kShapeBar, kCmdEquilateralTriangle, PRIM_KIND::Shape,
         [](int w, int h) {
             // An equilateral triangle of side 200 is 200 * 0.866 = 173 high.
             return IntRect{w / 2, h / 2, 200, 173};
         },
         PRIM_KIND::Shape, 11},
        {kShapeBar, kCmdRightTriangle, PRIM_KIND::Shape,
         [](int w, int h) {
             // Half of an equilateral triangle: with a height of 200 the short side is 200 / 1.732
             // = 115.
             return IntRect{w / 2, h / 2, 115, 200};
         },
         PRIM_KIND::Shape, 12},
        {kShapeBar, kCmdRightIsoscelesTriangle, PRIM_KIND::Shape,
         [](int w, int h) {
             // Has the same shape type 12 as the right triangle above; only the equal width and
             // height tell the two apart.
             return IntRect{w / 2, h / 2, 200, 200};
         },
         PRIM_KIND::Shape, 12},
    };
    Open();
    for (const Case& c : cases) {
        page().Reset();
        // With the offset left from the previous case, the object would land away from the place
        // in the table.
        context().pasteOffsetX = context().pasteOffsetY = 0;
        context().contextKind = PRIM_KIND::None;
        // Cleared so that the modified check below can only be met by this case's click.
        f.document->SetModified(false);
        view->RefreshAll();
        // Buttons of the shape bar are clicked only after the object bar has been switched to
        // shape mode.
        if (c.bar == kShapeBar) {
            ClickButton(kObjectBar, kCmdShapeMode);
        }
        ClickButton(c.bar, c.command);
        const auto made = OnlySelected(page());
        // ASSERT, not EXPECT, because made is dereferenced in the next lines.
        ASSERT_TRUE(made) << c.command;
        EXPECT_EQ(made->kind, c.kind) << c.command;
        EXPECT_EQ(made->geometry, c.place(W(), H())) << c.command;
        EXPECT_EQ(made->shapeType, c.shapeType) << c.command;
        EXPECT_EQ(context().contextKind, c.contextKind) << c.command;
        EXPECT_TRUE(f.document->modified()) << c.command;
        // The question panel is never moved by the paste offset.
        const int grown = c.kind == PRIM_KIND::Question ? 0 : 30;
        // The object itself landed unshifted; the 30 is what its creation leaves behind for the
        // next one.
        EXPECT_EQ(context().pasteOffsetX, grown) << c.command;
        EXPECT_EQ(context().pasteOffsetY, grown) << c.command;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ObjectCreationTest, ASecondSealLandsBesideTheFirstAndAMoveResetsTheOffset) {
    Open();
    ClickButton(kObjectBar, kCmdPeelSeal);
    ClickButton(kObjectBar, kCmdPeelSeal);
    EXPECT_EQ(context().pasteOffsetX, 60);
    EXPECT_EQ(context().pasteOffsetY, 60);
    EXPECT_EQ(page().Slot<PRIM_LABEL>(0).prim.cx, W() / 2);
    // The first click leaves the offset at 30 and its seal unshifted. The second raises it to 60
    // and its seal lands at that raised value, so the distance between them is 60, not 30.
    EXPECT_EQ(page().Slot<PRIM_LABEL>(1).prim.cx, W() / 2 + 60);
    EXPECT_EQ(page().Slot<PRIM_LABEL>(1).prim.cy, H() / 2 + 60);
    // Grabs the second seal at its own cx, cy and moves it by -10, -20, so cx goes from W / 2 + 60
    // to W / 2 + 50.
    Drag({W() / 2 + 60, H() / 2 + 60}, {W() / 2 + 50, H() / 2 + 40});
    EXPECT_EQ(page().Slot<PRIM_LABEL>(1).prim.cx, W() / 2 + 50);
    EXPECT_EQ(context().pasteOffsetX, 0);
    EXPECT_EQ(context().pasteOffsetY, 0);
}

TEST_F(ObjectCreationTest, AFullPageGivesTheKindsMessageAndChangesNothing) {
    struct Case {
        // Fills the page exactly to the limit of the kind: 100 shapes, 1 question, 50 texts, 10
        // pictures or 100 balloons.
        std::function<void(CPageData&)> fill;
        ToolBarIndex bar;
        int command;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](CPageData& p) {
             for (int i = 0; i < 100; ++i) {
                 PlaceShape(p, i, {10 + i, 10, 20, 20, i + 1});
             }
         },
         kShapeBar, kCmdLine, "これいじょう、「ずけい」を作れません"},
        {[](CPageData& p) {
             PlaceQuestion(p, {300, 300, 600, 80, 1});
         },
         kObjectBar, kCmdQuestionPanel, "問題を作成できるのは１ページに１つだけです"},
        {[](CPageData& p) {
             for (int i = 0; i < 50; ++i) {
                 PlaceText(p, i, {10 + i, 10, 20, 20, i + 1}, "a");
             }
         },
         kObjectBar, kCmdTextFrame, "これいじょう、「字」のわくを作れません"},
        {[](CPageData& p) {
             for (int i = 0; i < 10; ++i) {
                 PlacePicture(p, i, {10 + i, 10, 20, 20, i + 1});
             }
         },
         kObjectBar, kCmdDrawFrame, "これいじょう、「え」のわくを作れません"},
        {[](CPageData& p) {
             for (int i = 0; i < 100; ++i) {
                 PlaceBalloon(p, i, {10 + i, 10, 20, 20, i + 1});
             }
         },
         kObjectBar, kCmdStickyNote, "これいじょう、「ふせんシール」をはれません"},
    };
    Open();
    for (const Case& c : cases) {
        page().Reset();
        c.fill(page());
        // In the shape case this slot is filled, so the zero selection count below shows that even
        // a refused click drops the selection.
        page().Slot<PRIM_SHAPE>(0).prim.selected = 1;
        context().pasteOffsetX = context().pasteOffsetY = 0;
        // Sets the shape context directly instead of clicking the shape mode button; RefreshAll
        // then brings the view in line with it.
        context().contextKind = c.bar == kShapeBar ? PRIM_KIND::Shape : PRIM_KIND::None;
        view->RefreshAll();
        const int before = InUse(page());
        boxes.clear();
        ClickButton(c.bar, c.command);
        // Comparing the whole list also proves that the message appears once, not once per attempt
        // or object.
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(InUse(page()), before) << c.message;
        EXPECT_EQ(page().selection().CountSelected(), 0) << c.message;
        EXPECT_EQ(context().pasteOffsetX, 0) << c.message;
    }
}

TEST_F(ObjectCreationTest, APictureFileBecomesAFrameOfItsSizeAndABadOneChangesNothing) {
    TempDir files;
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // Paints the top left quarter red. The temporary painter ends with this statement, so it has
    // let go of the image before save reads it.
    QPainter(&picture).fillRect(0, 0, 60, 45, QColor(250, 20, 20));
    ASSERT_TRUE(picture.save(QString::fromStdString(files.file("PHOTO.PNG")), "PNG"));
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(large.save(QString::fromStdString(files.file("large.jpg")), "JPEG"));
    {
        std::ifstream whole(files.file("PHOTO.PNG"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), {});
        // Sixty bytes keep the PNG signature and header (8 + 25 bytes) but cut the file off before
        // its end, so it looks like a picture and cannot be decoded.
        std::ofstream(files.file("cut.png"), std::ios::binary) << bytes.substr(0, 60);
        std::ofstream(files.file("notes.txt")) << "text";
    }
    Open();
    ChoosePicture(files.file("PHOTO.PNG"));
    const auto made = OnlySelected(page());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind, PRIM_KIND::Draw);
    EXPECT_EQ(made->geometry, (IntRect{W() / 2, H() / 2, 120, 90}));
    const QImage shown = page().Slot<PRIM_DRAW>(0).picture.ToImage();
    // One point inside the 60 by 45 red corner and one outside it, so a flipped or shifted picture
    // would show. PNG is lossless, which allows exact colours.
    EXPECT_EQ(shown.pixel(10, 10), qRgb(250, 20, 20));
    EXPECT_EQ(shown.pixel(100, 80), qRgb(10, 200, 30));
    EXPECT_EQ(context().contextKind, PRIM_KIND::Draw);
    // Unlike an empty draw frame from the bar, a picture from a file leaves the paste offset at 0.
    EXPECT_EQ(context().pasteOffsetX, 0);
    EXPECT_TRUE(boxes.empty());

    // Larger than the page: shrunk to fit it.
    ChoosePicture(files.file("large.jpg"));
    const auto fitted = OnlySelected(page());
    ASSERT_TRUE(fitted);
    EXPECT_LE(fitted->geometry.right, W());
    EXPECT_LE(fitted->geometry.bottom, H());
    // A lower bound as well, so that a picture shrunk far too much does not pass.
    EXPECT_GT(fitted->geometry.right, W() / 2);

    // Counts the two pictures made above, which the refused files must leave as they are.
    const int before = InUse(page());
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"cut.png", "えのファイルを読みこめませんでした"},
             {"notes.txt", "えのファイルを選んでください"}}) {
        boxes.clear();
        ChoosePicture(files.file(name));
        EXPECT_EQ(boxes, std::vector<std::string>{message}) << name;
        EXPECT_EQ(InUse(page()), before) << name;
    }
}

TEST_F(ObjectCreationTest, APageWithEveryKindMadeByClicksIsSavedAndReadBack) {
    TempDir files;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(files.file("p.png")), "PNG"));
    Open();
    for (const int command :
         {kCmdTextFrame, kCmdPeelSeal, kCmdStickyNote, kCmdDrawFrame, kCmdQuestionPanel}) {
        ClickButton(kObjectBar, command);
    }
    ChoosePicture(files.file("p.png"));
    ClickButton(kObjectBar, kCmdShapeMode);
    const int shapeButtons[] = {kCmdLine,
                                kCmdArrow,
                                kCmdDoubleArrow,
                                kCmdRectangle,
                                kCmdEllipse,
                                kCmdRoundedRectangle,
                                kCmdEquilateralTriangle,
                                kCmdRightTriangle,
                                kCmdRightIsoscelesTriangle,
                                kCmdBigArrow,
                                kCmdBigDoubleArrow};
    for (const int command : shapeButtons) {
        ClickButton(kShapeBar, command);
    }
    EXPECT_TRUE(boxes.empty());
    // Five buttons and one picture file make 6 objects, and the shape buttons make 11.
    EXPECT_EQ(InUse(page()), 6 + 11);
    frame.grab().save(QString::fromStdString(std::string(FOLVANE_SCREENSHOT_DIR) +
                                             "/folvane_every_kind_made.png"));

    const std::string path = files.file("made.qvx");
    ASSERT_EQ(f.document->Save(path), 0);
    // A second document, so that what is checked comes from the saved file and not from memory.
    DocumentFixture other;
    ASSERT_EQ(other.document->Open(path, 160), 0);
    CPageData& read = other.document->page();
    EXPECT_EQ(InUse(read), 6 + 11);
    std::set<int32_t> types;
    for (const PRIM_SHAPE& shape : read.Slots<PRIM_SHAPE>()) {
        if (shape.prim.inUse) {
            types.insert(shape.shapeType);
        }
    }
    // Eleven shapes give ten types, because both right triangles are stored as 12.
    EXPECT_EQ(types, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 9, 10, 11, 12}));
    // Slot 1, since the empty frame from the draw button took slot 0 before the picture was
    // chosen.
    EXPECT_EQ(read.Slot<PRIM_DRAW>(1).picture.ToImage().pixel(10, 10), qRgb(30, 90, 200));
}

} // namespace
} // namespace folvane::test
