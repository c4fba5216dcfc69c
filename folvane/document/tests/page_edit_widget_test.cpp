// The page edit window driven by real mouse, key and input-method events:
// selection, the trackers, the object commands and text editing with the
// clipboard and a Japanese composition.

#include "folvane/document/page_data.h"
#include "folvane/document/page_slots.h"
#include "folvane/document/testing/widget/page_edit_widget.h"
#include "platform/text.h"

#include "folvane/document/tests/document_fixture.h"
#include "folvane/document/tests/page_objects_support.h"
#include "folvane/document/tests/rich_text_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace folvane {
namespace {

// Page coordinates start kMargin inside the widget on both axes. The tests place objects in page
// coordinates but send events in widget coordinates, so their mouse positions go through at(),
// which adds this margin.
constexpr int kM = PageEditWidget::kMargin;

// A page point in the widget.
QPoint at(int x, int y) {
    return {x + kM, y + kM};
}

// A test first puts its objects on page, then calls open(), then sends events and reads the
// results straight from the object slots. The member order matters: page is a reference into the
// document that f holds, so f comes first, and widget comes last so that it is destroyed before
// the document it was built on.
struct PageEditWidgetTest : ::testing::Test {
    DocumentFixture f;
    CPageData& page = f.document->page();
    std::unique_ptr<PageEditWidget> widget;

    // Shows the widget and gives it the focus. A failed ASSERT in here returns from open() only,
    // not from the test that called it.
    void open() {
        widget = std::make_unique<PageEditWidget>(*f.document);
        widget->resize(widget->sizeHint());
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->activateWindow();
        widget->setFocus();
        // Delivers the pending activation and focus events before the test sends its own.
        QApplication::processEvents();
    }
    void click(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(widget.get(), Qt::LeftButton, modifiers, p);
    }
    // Sends a move to the midpoint before the move to the target, so the widget sees a gesture in
    // steps. From (200, 200) to (230, 210) the first move goes to (215, 205); the release comes at
    // the last position.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(widget.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(widget.get(), (from + to) / 2);
        QTest::mouseMove(widget.get(), to);
        QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, to);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget.get(), static_cast<Qt::Key>(k), modifiers);
    }
    // Plays the input method by sending its event directly, so none has to be installed. A preedit
    // alone starts or replaces the composition, an empty preedit with a commit string ends it with
    // that text, and two empty strings end it with nothing. sendEvent returns after the event was
    // handled, so the result can be checked at once.
    void compose(const QString& preedit, const QString& commit = {}) {
        QList<QInputMethodEvent::Attribute> attributes;
        // One format attribute spans the whole preedit, from 0 for its full length; the null
        // QVariant sets no particular format.
        attributes.append(
            {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), QVariant()});
        QInputMethodEvent event(preedit, attributes);
        if (!commit.isEmpty()) {
            event.setCommitString(commit);
        }
        QApplication::sendEvent(widget.get(), &event);
    }
    // Checks only that the picture could be saved, not what it shows. An older picture of the same
    // name is replaced.
    void screenshot(const char* name) {
        const std::string folder = FOLVANE_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(widget->grab().save(QString::fromStdString(folder + "/" + name)));
    }
};

TEST_F(PageEditWidgetTest, ClicksShiftAndTheRubberBandSelect) {
    // The five numbers are the centre x and y, the width, the height and the z-order. This seal
    // therefore covers x 50 to 150 at z-order 5, and the next one x 90 to 190 at z-order 7.
    PRIM_LABEL& low = PlaceSeal(page, 0, {100, 100, 100, 60, 5});
    PRIM_LABEL& high = PlaceSeal(page, 1, {140, 100, 100, 60, 7});
    PRIM_SHAPE& shape = PlaceShape(page, 0, {400, 300, 80, 80, 2});
    open();

    // x = 120 lies in both seals, and the one with the higher z-order must take the click.
    click(at(120, 100)); // the overlap
    EXPECT_TRUE(high.prim.selected);
    EXPECT_FALSE(low.prim.selected);
    click(at(400, 300), Qt::ShiftModifier);
    EXPECT_TRUE(high.prim.selected);
    EXPECT_TRUE(shape.prim.selected);
    click(at(600, 50), Qt::ShiftModifier); // empty space with Shift keeps
    EXPECT_EQ(page.CountSelected(), 2);
    click(at(600, 50));
    EXPECT_EQ(page.CountSelected(), 0);

    // A band from empty space over the seals only.
    drag(at(30, 40), at(250, 150));
    // The band from (30, 40) to (250, 150) encloses both seals, which together cover 50 to 190 by
    // 70 to 130. The shape begins at x = 360 and stays out.
    EXPECT_TRUE(low.prim.selected);
    EXPECT_TRUE(high.prim.selected);
    EXPECT_FALSE(shape.prim.selected);
}

TEST_F(PageEditWidgetTest, TrackersMoveResizeAndTurnTheSelection) {
    PRIM_LABEL& seal = PlaceSeal(page, 0, {200, 200, 100, 60, 1});
    open();
    // Cleared here so that the check below shows a change made by the drag, not by the setup.
    f.document->SetModified(false);

    drag(at(200, 200), at(230, 210)); // the press selects, the drag moves
    EXPECT_EQ(seal.prim.cx, 230);
    EXPECT_EQ(seal.prim.cy, 210);
    EXPECT_TRUE(f.document->modified());

    // The right handle of the frame (180 .. 280) by 20: the left edge stays.
    drag(at(282, 210), at(302, 210));
    // The handle went 20 to the right, so the width grows from 100 to 120. With the left edge
    // still at 180, the centre becomes 180 + 120 / 2 = 240.
    EXPECT_EQ(seal.prim.width, 120);
    EXPECT_EQ(seal.prim.cx, 240);

    // Rotation mode: the grip at the bottom-right corner turns it.
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(widget->rotationMode());
    // After the resize the seal covers 180 to 300 by 180 to 240, so its bottom-right corner is
    // (300, 240). The press lands 2 outside it on both axes, which is (62, 32) from the centre; a
    // quarter turn makes that (-32, 62).
    const QPoint grip = at(300 + 2, 240 + 2);
    const QPoint centre = at(240, 210);
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, grip);
    // A quarter turn about the centre: (60, 30) from it becomes (-30, 60).
    const QPoint turned = centre + QPoint(-32, 62);
    QTest::mouseMove(widget.get(), turned);
    screenshot("binder-selection-rotating.png");
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, turned);
    EXPECT_EQ(seal.transform.isSet, 1);
    // For a quarter turn the cosine in m11 is near 0 and the sine in m12 near 1 in size. The sign
    // of m12 is left open, and the tolerance allows for whole-pixel mouse positions.
    EXPECT_NEAR(seal.transform.m11, 0.0f, 0.05f);
    EXPECT_NEAR(std::abs(seal.transform.m12), 1.0f, 0.05f);
    EXPECT_EQ(seal.prim.cx, 240); // turning leaves it in place
}

TEST_F(PageEditWidgetTest, ScreenshotOfASelectionWithItsTrackers) {
    PlaceSeal(page, 0, {160, 140, 160, 90, 1});
    PlaceShape(page, 0, {420, 260, 140, 100, 2, true});
    PlaceBalloon(page, 0, {250, 380, 180, 90, 3});
    open();
    // A drag of the shape, half-way: the trackers drawn where it will go.
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, at(420, 260));
    QTest::mouseMove(widget.get(), at(470, 300));
    // Grabbed between the move and the release, while the button is still held, because the
    // picture has to show the drag under way.
    screenshot("binder-selection-trackers.png");
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, at(470, 300));
    EXPECT_EQ(page.shapes[0].prim.cx, 470);
}

TEST_F(PageEditWidgetTest, KeysNudgeWalkAndDelete) {
    PRIM_LABEL& a = PlaceSeal(page, 0, {100, 100, 40, 40, 1});
    PlaceSeal(page, 1, {200, 100, 40, 40, 2});
    PRIM_LABEL& locked = PlaceSeal(page, 2, {300, 100, 40, 40, 3});
    locked.prim.lock = LOCK_MOVE;
    open();
    // Selects the first seal, which the arrow keys then move by one per press: one right gives
    // 101, two down give 102.
    click(at(100, 100));
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(a.prim.cx, 101);
    EXPECT_EQ(a.prim.cy, 102);

    // Tab moves the selection to the next object in z-order and drops the previous one. A move
    // lock does not keep an object from being selected this way.
    key(Qt::Key_Tab);
    EXPECT_FALSE(a.prim.selected);
    EXPECT_TRUE(page.labels[1].prim.selected);
    key(Qt::Key_Tab);
    EXPECT_TRUE(locked.prim.selected);
    key(Qt::Key_Left); // move-locked: stays
    EXPECT_EQ(locked.prim.cx, 300);
    key(Qt::Key_Tab); // wraps to z-order 1
    EXPECT_TRUE(a.prim.selected);

    // Deleting clears inUse in the slot, and the z-orders above close the gap: 2 becomes 1 and 3
    // becomes 2.
    key(Qt::Key_Delete);
    EXPECT_EQ(a.prim.inUse, 0);
    EXPECT_EQ(page.labels[1].prim.zOrder, 1);
    EXPECT_EQ(locked.prim.zOrder, 2);
}

TEST_F(PageEditWidgetTest, ObjectCommandsFromTheirKeys) {
    PRIM_LABEL& a = PlaceSeal(page, 0, {100, 100, 40, 40, 1});
    PRIM_LABEL& b = PlaceSeal(page, 1, {300, 100, 40, 40, 2});
    PlaceSeal(page, 2, {500, 400, 40, 40, 3});
    open();
    // Nothing selected: the commands are disabled and do nothing.
    EXPECT_FALSE(widget->command("rotateRight")->isEnabled());
    EXPECT_FALSE(widget->command("group")->isEnabled());
    // The key is sent although the command is disabled; the transform that stays unset shows that
    // the shortcut did nothing.
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(a.transform.isSet, 0);

    click(at(100, 100));
    click(at(300, 100), Qt::ShiftModifier);
    ASSERT_TRUE(widget->command("rotateRight")->isEnabled());
    key(Qt::Key_R, Qt::ControlModifier); // both about their pivot (200, 100)
    // The seals lie 100 to the left and right of the pivot. A quarter turn puts them above and
    // below it, so both centres get x = 200.
    EXPECT_EQ(a.prim.cx, 200);
    EXPECT_EQ(b.prim.cx, 200);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(a.transform.isSet, 0);
    key(Qt::Key_H, Qt::ControlModifier); // mirrored about x = 200
    EXPECT_EQ(a.transform.isSet, 1);

    // Grouped, a click on one selects both; ungrouped, only it.
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_GT(a.prim.groupId, 0);
    EXPECT_EQ(a.prim.groupId, b.prim.groupId);
    click(at(600, 50));
    // Uses the seal's current centre, because the commands above have moved it from where it was
    // placed.
    click(at(a.prim.cx, a.prim.cy));
    EXPECT_TRUE(b.prim.selected);
    key(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(a.prim.groupId, 0);
    click(at(a.prim.cx, a.prim.cy));
    // The click on empty space clears the selection left over from the group, so the last click
    // shows what the seal selects by itself.
    click(at(600, 50));
    click(at(a.prim.cx, a.prim.cy));
    EXPECT_FALSE(b.prim.selected);

    // Stacking: one forward, then to the back.
    EXPECT_TRUE(widget->command("forward")->isEnabled());
    // Only one seal is selected now. Moving it forward exchanges it with its neighbour, 1 and 2
    // becoming 2 and 1; Ctrl+End then brings it back to 1.
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(a.prim.zOrder, 2);
    EXPECT_EQ(b.prim.zOrder, 1);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(a.prim.zOrder, 1);

    // Centre: the seal of width 40 lands on the page's middle.
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(a.prim.cx, 360);
}

TEST_F(PageEditWidgetTest, AttributesOverAMixedSelectionAndLocks) {
    PRIM_RichTEXT& text = PlaceText(page, 0, {150, 150, 160, 60, 1}, "ab");
    PRIM_LABEL& seal = PlaceSeal(page, 0, {400, 150, 100, 60, 2});
    open();
    click(at(150, 150));
    click(at(400, 150), Qt::ShiftModifier);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(seal.bold, 1);
    EXPECT_EQ(text.bold, 1);
    // Bold on a whole text frame has to reach its characters as well as the frame's own attribute.
    EXPECT_TRUE(text.chars[0].Key().Has(FONT_STYLE_BOLD));

    // Fully locked, they survive Delete and take no attribute; unlocking
    // them is a change of the document.
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(seal.prim.lock, LOCK_FULL);
    key(Qt::Key_Delete);
    EXPECT_EQ(seal.prim.inUse, 1);
    EXPECT_EQ(text.prim.inUse, 1);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(seal.bold, 1);
    // Cleared after the keys tried under the lock, so that the modified flag below can come only
    // from unlocking. Unlocking needs no new click, since the objects are still selected.
    f.document->SetModified(false);
    key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(seal.prim.lock, LOCK_NONE);
    EXPECT_EQ(text.prim.lock, LOCK_NONE);
    EXPECT_TRUE(f.document->modified());
}

// Adds a text frame that is already being edited. frame stays null until openWithFrame() has
// placed it, so each test calls that first.
struct TextEditingTest : PageEditWidgetTest {
    PRIM_RichTEXT* frame = nullptr;
    // Takes UTF-8 and stores it as code page 932. The frame covers 180 to 420 by 160 to 240, so
    // the clicks at (300, 200) hit its centre: the first selects it, the double click starts
    // editing.
    void openWithFrame(std::string_view utf8) {
        frame = &PlaceText(page, 0, {300, 200, 240, 80, 1}, platform::utf8ToCp932(utf8));
        open();
        // The second press of a double click comes as a double click.
        click(at(300, 200));
        QTest::mouseDClick(widget.get(), Qt::LeftButton, {}, at(300, 200));
        QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, at(300, 200));
        ASSERT_TRUE(widget->textEditMode());
        ASSERT_EQ(frame->editing, 1);
    }
};

TEST_F(TextEditingTest, TypingKeysAndTheClipboard) {
    openWithFrame("ab");
    key(Qt::Key_End, Qt::ControlModifier);
    // count() is one more than the number of text characters, so count() - 1 is the caret position
    // behind the last one: 2 for "ab".
    EXPECT_EQ(frame->selStart, frame->count() - 1);
    QTest::keyClicks(widget.get(), "cd");
    key(Qt::Key_Return);
    QTest::keyClicks(widget.get(), "e");
    EXPECT_EQ(TextOf(*frame), "abcd\ne");

    // Shift+Left twice over "\ne", copied with the line end turned.
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\ne"));
    EXPECT_EQ(TextOf(*frame), "abcd\ne");

    QApplication::clipboard()->setText(QStringLiteral("x\r\ny\t"));
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    // The paste turns "\r\n" into "\n" and the tab into a space. The caret then stands behind that
    // space, which the Backspace below removes.
    EXPECT_EQ(TextOf(*frame), "x\ny abcd\ne");
    key(Qt::Key_Backspace);
    key(Qt::Key_Escape); // changes nothing
    EXPECT_EQ(TextOf(*frame), "x\nyabcd\ne");
    EXPECT_TRUE(f.document->modified());

    // A click elsewhere ends editing.
    click(at(650, 500));
    EXPECT_EQ(frame->editing, 0);
    EXPECT_FALSE(widget->textEditMode());
}

TEST_F(TextEditingTest, BoldWhileEditingGoesToTheSelectedCharactersOnly) {
    openWithFrame("abc");
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right);
    // The caret stands at 1, so extending the selection by one takes in just the "b" at index 1.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(frame->chars[0].Key().Has(FONT_STYLE_BOLD));
    EXPECT_TRUE(frame->chars[1].Key().Has(FONT_STYLE_BOLD));
    EXPECT_FALSE(frame->chars[2].Key().Has(FONT_STYLE_BOLD));
    EXPECT_EQ(TextOf(*frame), "abc");
}

TEST_F(TextEditingTest, AJapaneseCompositionInsertsExactlyItsResult) {
    openWithFrame("ab");
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right); // between "a" and "b"
    // A copy taken before the composition, to compare the inserted characters with.
    const TypingAttributes typing = frame->typing;
    for (const char* preedit : {"に", "にほ", "にほん", "にほんご"}) {
        // Each event carries the whole preedit, which replaces the one before, so at the end the
        // widget holds the last string and not all four joined.
        compose(QString::fromUtf8(preedit));
        EXPECT_EQ(frame->composing, 1);
    }
    EXPECT_EQ(widget->preedit(), QString::fromUtf8("にほんご"));
    EXPECT_EQ(TextOf(*frame), "ab"); // nothing before the commit
    screenshot("binder-text-composition.png");

    compose({}, QString::fromUtf8("日本語"));
    EXPECT_EQ(frame->composing, 0);
    EXPECT_TRUE(widget->preedit().isEmpty());
    EXPECT_EQ(TextOf(*frame), "a日本語b");
    // Five characters of text and the one that count() adds.
    ASSERT_EQ(frame->count(), 6);
    for (int i = 1; i <= 3; ++i) {
        const CChar& c = frame->chars[static_cast<std::size_t>(i)];
        // Each kanji is a single character of two bytes in code page 932, so the caret moves by
        // three, from 1 to 4, and not by six.
        EXPECT_EQ(c.Bytes().size(), 2u);
        EXPECT_EQ(c.Key(), typing.key);
        EXPECT_EQ(c.color, typing.color);
    }
    EXPECT_EQ(frame->selStart, 4); // the caret after the result
}

TEST_F(TextEditingTest, TwoBindersWindowsKeepTheirOwnCaretsAndModes) {
    openWithFrame("ab");
    DocumentFixture other;
    PRIM_RichTEXT& otherFrame =
        PlaceText(other.document->page(), 0, {300, 200, 240, 80, 1, true}, "cd");
    // Built by hand, since open(), key() and click() act on the fixture's widget only. Declared
    // after other, it is destroyed before the document it shows.
    PageEditWidget second(*other.document);
    second.resize(second.sizeHint());
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // Each fixture has its own context, and the caret in it belongs to the window of that
    // document.
    EXPECT_EQ(f.context.caret.owner(), widget.get());
    EXPECT_EQ(other.context.caret.owner(), &second);
    EXPECT_FALSE(second.textEditMode());

    // Rotation mode in the second window only.
    QTest::keyClick(&second, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(second.rotationMode());
    EXPECT_FALSE(widget->rotationMode());

    // The first window still edits its frame behind its own caret.
    key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(widget.get(), "x");
    EXPECT_EQ(TextOf(*frame), "abx");
    EXPECT_TRUE(f.context.caret.visible());
    EXPECT_FALSE(other.context.caret.visible());
    EXPECT_EQ(TextOf(otherFrame), "cd");
    EXPECT_EQ(otherFrame.editing, 0);
}

TEST_F(TextEditingTest, EscapeBeforeTheCommitDropsTheComposition) {
    openWithFrame("ab");
    compose(QString::fromUtf8("に"));
    compose(QString::fromUtf8("にほんご"));
    // With a composition running, Escape discards the preedit and leaves the text as it was.
    key(Qt::Key_Escape);
    EXPECT_TRUE(widget->preedit().isEmpty());
    EXPECT_EQ(frame->composing, 0);
    EXPECT_EQ(TextOf(*frame), "ab");
    // A composition the input method itself ends empty leaves it too.
    compose(QString::fromUtf8("にほ"));
    compose({});
    EXPECT_EQ(frame->composing, 0);
    EXPECT_EQ(TextOf(*frame), "ab");
}

} // namespace
} // namespace folvane
