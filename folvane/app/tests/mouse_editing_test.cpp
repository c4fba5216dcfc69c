// The page edit window's left button as a user drives it: moves that would
// leave the page, the drag frames, Shift rotation and Shift corner resizes,
// the rubber band in both directions, control points, freehand strokes and
// the dropper; the captions of a flashcard page's cards.

#include "editor_view_fixture.h"
#include "file_fixture.h"

#include "folvane/document/objects/shape.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/dialogs/property_dialogs.h"

#include <QInputMethodEvent>

#include <cmath>
#include <optional>
#include <set>

namespace folvane::test {
namespace {

class MouseEditingTest : public EditorViewTest {
protected:
    // A point of the page over which the page's hit test gives hit for the
    // selection; the search walks the box around (cx, cy).
    std::optional<QPoint> FindHandle(int32_t hit, int cx, int cy, int half) {
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                const FloatPoint p{static_cast<float>(x), static_cast<float>(y)};
                if (page().selection().HitTestSelection(p, 1.0f, context().freeRotation != 0) ==
                    hit) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }
    std::set<int> SelectedShapes() {
        std::set<int> selected;
        for (int i = 0; i < kShapeSlots; ++i) {
            if (page().Slot<PRIM_SHAPE>(i).prim.inUse && page().Slot<PRIM_SHAPE>(i).prim.selected) {
                selected.insert(i);
            }
        }
        return selected;
    }
};

TEST_F(MouseEditingTest, AMoveThatWouldLeaveThePageLeavesEverySelectedObjectInPlace) {
    PRIM_SHAPE& a = PlaceShape(page(), 0, {200, 200, 100, 80, 1, true});
    PRIM_SHAPE& b = PlaceShape(page(), 1, {600, 200, 100, 80, 2, true});
    Open();
    const int width = f.document->GetPageWidth();
    Drag({200, 200}, {200 + width, 220});
    EXPECT_EQ(a.prim.cx, 200);
    EXPECT_EQ(b.prim.cx, 600);
    EXPECT_EQ(a.prim.cy, 200);
    EXPECT_EQ(SelectedShapes(), (std::set<int>{0, 1}));
    Drag({200, 200}, {250, 230});
    EXPECT_EQ(a.prim.cx, 250);
    EXPECT_EQ(b.prim.cx, 650);
    EXPECT_EQ(b.prim.cy, 230);
}

TEST_F(MouseEditingTest, ShiftRotationSnapsToThirtyDegreesFromTheCornerAndDropsAFlip) {
    PRIM_SHAPE& box = PlaceShape(page(), 0, {300, 250, 200, 100, 1, true});
    PrimTransform::FlipHorizontally(box.transform);
    context().freeRotation = 1;
    Open();
    const auto grip = FindHandle(HIT_CORNER, 300, 250, 140);
    ASSERT_TRUE(grip);
    // Dragged to 100 degrees below the x axis, seen from the centre.
    const double radians = 100.0 * 3.14159265 / 180.0;
    const QPoint to(300 + static_cast<int>(std::lround(150 * std::cos(radians))),
                    250 + static_cast<int>(std::lround(150 * std::sin(radians))));
    Drag(*grip, to, Qt::ShiftModifier);
    // From the corner's 26.57 degrees: 73.43 rounds to 60.
    PrimTransform expected;
    PrimTransform::Rotate(expected, 60.0f);
    EXPECT_NEAR(box.transform.m11, expected.m11, 1e-4);
    EXPECT_NEAR(box.transform.m12, expected.m12, 1e-4);
    EXPECT_NEAR(box.transform.m21, expected.m21, 1e-4);
    EXPECT_NEAR(box.transform.m22, expected.m22, 1e-4);
}

TEST_F(MouseEditingTest, RotationWithoutShiftTurnsByTheMouseAngle) {
    PRIM_SHAPE& box = PlaceShape(page(), 0, {300, 250, 200, 100, 1, true});
    context().freeRotation = 1;
    Open();
    const auto grip = FindHandle(HIT_CORNER, 300, 250, 140);
    ASSERT_TRUE(grip);
    const double from = std::atan2(grip->y() - 250.0, grip->x() - 300.0);
    const double turn = 40.0 * 3.14159265 / 180.0;
    const double r = std::hypot(grip->x() - 300.0, grip->y() - 250.0);
    const QPoint to(300 + static_cast<int>(std::lround(r * std::cos(from + turn))),
                    250 + static_cast<int>(std::lround(r * std::sin(from + turn))));
    Press(grip->x(), grip->y());
    MoveTo((grip->x() + to.x()) / 2, (grip->y() + to.y()) / 2);
    MoveTo(to.x(), to.y());
    folvane::SaveScreenshot(frame, "folvane_editor_rotating.png");
    Release(to.x(), to.y());
    const double turned = std::atan2(box.transform.m12, box.transform.m11) * 180.0 / 3.14159265;
    EXPECT_NEAR(turned, 40.0, 1.0);
}

// While a drag moves, the page stays as it was and red frames show where
// the selection will land; the release puts it there.
TEST_F(MouseEditingTest, DragFramesShowWhereTheSelectionWillLand) {
    PlaceSeal(page(), 0, {160, 140, 160, 90, 1});
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {420, 260, 140, 100, 2, true});
    PlaceBalloon(page(), 0, {250, 380, 180, 90, 3});
    Open();
    Press(420, 260);
    MoveTo(445, 280);
    MoveTo(470, 300);
    const QImage shown = edit().grab().toImage();
    folvane::SaveScreenshot(frame, "folvane_editor_drag_frames.png");
    EXPECT_EQ(shape.prim.cx, 420);
    // The frame of 140 x 100 around (470, 300): its edges' middles.
    const auto redNear = [&shown](QPoint at) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (shown.pixel(at + QPoint(dx, dy)) == qRgb(255, 0, 0)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const QPoint& edge : {At(470, 250), At(470, 350), At(400, 300), At(540, 300)}) {
        EXPECT_TRUE(redNear(edge)) << edge.x() << "," << edge.y();
    }
    EXPECT_FALSE(redNear(At(470, 300))) << "only the outline";
    Release(470, 300);
    EXPECT_EQ(shape.prim.cx, 470);
    EXPECT_EQ(shape.prim.cy, 300);
}

TEST_F(MouseEditingTest, ARubberBandUpAndLeftSelectsWhatOneDownAndRightSelects) {
    PlaceShape(page(), 0, {150, 150, 60, 60, 1});
    PlaceShape(page(), 1, {250, 200, 60, 60, 2});
    PlaceShape(page(), 2, {500, 400, 60, 60, 3});
    Open();
    Drag({80, 80}, {330, 260});
    const std::set<int> downRight = SelectedShapes();
    EXPECT_EQ(downRight, (std::set<int>{0, 1}));
    Press(600, 500);
    Release(600, 500); // empty space: nothing selected
    EXPECT_TRUE(SelectedShapes().empty());
    Drag({330, 260}, {80, 80});
    EXPECT_EQ(SelectedShapes(), downRight);
}

TEST_F(MouseEditingTest, ResizesFollowTheMouseAndShiftKeepsTheStartProportions) {
    struct Case {
        int32_t hit;
        std::vector<QPoint> way; // offsets from the handle
        Qt::KeyboardModifiers modifiers;
        int32_t width, height;
    };
    const std::vector<Case> cases = {
        // The right edge 40 further, with and without Shift.
        {HIT_RIGHT, {{40, 0}}, {}, 240, 100},
        {HIT_RIGHT, {{40, 0}}, Qt::ShiftModifier, 240, 120},
        // A Shift corner drag first mostly across keeps the width leading.
        {HIT_BOTTOM_RIGHT, {{40, 5}, {40, 100}}, Qt::ShiftModifier, 240, 120},
        // First mostly down: the height leads.
        {HIT_BOTTOM_RIGHT, {{5, 40}, {100, 40}}, Qt::ShiftModifier, 280, 140},
        {HIT_BOTTOM_RIGHT, {{40, 100}}, {}, 240, 200},
    };
    Open();
    for (const Case& c : cases) {
        page().Reset();
        PRIM_SHAPE& box = PlaceShape(page(), 0, {300, 250, 200, 100, 1, true});
        view->RefreshAll();
        const auto handle = FindHandle(c.hit, 300, 250, 110);
        ASSERT_TRUE(handle) << c.hit;
        Press(handle->x(), handle->y(), c.modifiers);
        for (const QPoint& step : c.way) {
            MoveTo(handle->x() + step.x(), handle->y() + step.y(), c.modifiers);
        }
        const QPoint last = *handle + c.way.back();
        Release(last.x(), last.y(), c.modifiers);
        // The handle may lie a pixel or two inside the edge.
        EXPECT_NEAR(box.prim.width, c.width, 3) << c.hit;
        EXPECT_NEAR(box.prim.height, c.height, 3) << c.hit;
        if (c.modifiers & Qt::ShiftModifier) {
            EXPECT_NEAR(static_cast<double>(box.prim.width) / box.prim.height, 2.0, 0.03);
        }
    }
}

TEST_F(MouseEditingTest, ALinesEndPointFollowsTheMouse) {
    PRIM_SHAPE& line = PlaceShape(page(), 0, {300, 250, 200, 200, 1, true}, SHAPE_LINE);
    Open();
    const IntPoint end = line.points[2];
    const auto handle = FindHandle(HIT_POINT0 + 2, 300 + end.x, 250 + end.y, 6);
    ASSERT_TRUE(handle);
    const IntPoint start{300 + line.points[0].x, 250 + line.points[0].y};
    Drag(*handle, *handle + QPoint(30, -20));
    // The end moved on the page, the start stayed.
    EXPECT_NEAR(line.prim.cx + line.points[2].x, 300 + end.x + 30, 1);
    EXPECT_NEAR(line.prim.cy + line.points[2].y, 250 + end.y - 20, 1);
    EXPECT_NEAR(line.prim.cx + line.points[0].x, start.x, 1);
    EXPECT_NEAR(line.prim.cy + line.points[0].y, start.y, 1);
}

class FreehandTest : public MouseEditingTest {
protected:
    PRIM_DRAW& Target(int32_t tool) {
        PRIM_DRAW& frame = PlacePicture(page(), 0, {300, 250, 300, 200, 1, true});
        Open();
        frame.editMode = 1;
        context().drawTool = tool;
        edit().UpdateDrawTarget();
        EXPECT_EQ(edit().DrawTarget().kind, PRIM_KIND::Draw);
        return frame;
    }
};

TEST_F(FreehandTest, APencilStrokeDrawsItsPathInTheLineColour) {
    context().lineColor = 0x0000FF; // red
    context().lineWidth = 2;
    PRIM_DRAW& frame = Target(1);
    Press(200, 250);
    for (int x = 210; x <= 400; x += 10) {
        MoveTo(x, 250);
    }
    Release(400, 250);
    const QImage picture = frame.picture.ToImage();
    // The frame's picture starts at its left edge, 150 on the page.
    for (int x : {60, 150, 240}) {
        EXPECT_EQ(picture.pixel(x, 100), qRgb(255, 0, 0)) << x;
    }
    EXPECT_EQ(picture.pixel(150, 20), qRgb(255, 255, 255));
    EXPECT_TRUE(f.document->modified());
}

TEST_F(FreehandTest, TheDropperPicksAColourAndReturnsToThePreviousTool) {
    PRIM_DRAW& frame = Target(6);
    context().previousDrawTool = 1;
    QImage green(300, 200, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    frame.picture.LoadFromImage(green);
    Press(300, 250);
    Release(300, 250);
    EXPECT_EQ(context().drawTool, 1);
    EXPECT_EQ(context().lineColor, 0x00A000u);
}

TEST_F(FreehandTest, APressBesideTheTargetEndsDrawingAndSelectsWhatLiesThere) {
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {600, 450, 80, 60, 2});
    Target(1);
    Press(600, 450);
    Release(600, 450);
    EXPECT_EQ(context().drawTool, 0);
    EXPECT_EQ(page().Slot<PRIM_DRAW>(0).editMode, 0);
    EXPECT_EQ(shape.prim.selected, 1);
    EXPECT_EQ(page().Slot<PRIM_DRAW>(0).prim.selected, 0);
}

// A flashcard page after the first: its cards take captions.
class FlashcardTest : public EditorViewTest {
protected:
    void OpenFlashcardPage(const std::string& parameters) {
        f.AddMaterial(u"20000001", parameters);
        ASSERT_EQ(f.document->store().InsertQuestionPage(u"20000001", 2), 0);
        Open();
        view->ShowPage(1);
        ASSERT_EQ(page().kyozaiFlag, 2);
    }
};

TEST_F(FlashcardTest, ACardWhileTheAnswersShowSaysSoAndOpensNoDialog) {
    // Two buttons at (100, 100) and (200, 100), 50 by 40: their captions
    // show the answers.
    OpenFlashcardPage(R"(ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=50; aHEIGHT[0]=40; aCHOICE[0]="A";
aLEFT[1]=200; aTOP[1]=100; aWIDTH[1]=50; aHEIGHT[1]=40; aCHOICE[1]="B";)");
    ASSERT_TRUE(f.document->judging().IsCurrentPageShowingAnswers());
    WhileModal<CFlashcardCaptionDialog> dialog([](CFlashcardCaptionDialog& d) { d.reject(); });
    // The box takes the release, as it does on the screen: the next press
    // is still taken.
    Press(225, 120);
    Press(225, 120);
    Release(225, 120);
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "解答を表示しているため、文字は入力できません")));
    // Beside the cards nothing happens.
    Press(400, 250);
    Release(400, 250);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(dialog.ran);
    EXPECT_FALSE(f.document->modified());
}

TEST_F(FlashcardTest, ACardTakesItsCaptionInTheDialogAndShowsIt) {
    // A typed answer's field, 120 by 40 at (100, 100).
    OpenFlashcardPage(R"(ansStyle=3; aCNT=1; scrHeight=300; aCorrect[0]="Abc";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=10; aHEIGHT[0]=2;)");
    ASSERT_FALSE(f.document->judging().IsCurrentPageShowingAnswers());
    page().flashcards.Set(0, u"いぬ");
    QString shown;
    const auto caption = [&](const QString& typed, Qt::Key key) {
        WhileModal<CFlashcardCaptionDialog> dialog([&](CFlashcardCaptionDialog& d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            auto* edit = d.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            shown = edit->text();
            edit->selectAll();
            // Typed through the input method, as Japanese is.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(edit, &commit);
            QTest::keyClick(edit, key);
        });
        QTest::mouseClick(&edit(), Qt::LeftButton, {}, At(150, 120));
        EXPECT_TRUE(dialog.ran);
    };
    caption(QString::fromUtf8("ねこ"), Qt::Key_Escape);
    EXPECT_EQ(shown, QString::fromUtf8("いぬ"));
    EXPECT_EQ(page().flashcards.Get(0), u"いぬ");
    EXPECT_FALSE(f.document->modified());

    caption(QString::fromUtf8("ねこ"), Qt::Key_Return);
    EXPECT_EQ(page().flashcards.Get(0), u"ねこ");
    EXPECT_TRUE(f.document->modified());
    // The material is loaded again with it: the card shows the caption.
    EXPECT_EQ(page().kyozai.answers[0].captions[0], u"ねこ");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace folvane::test
