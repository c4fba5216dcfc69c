// The primary-school graph program in its window, driven by real mouse and
// key events: its title and start rules, the plane and its labels in the
// chosen values per grid step, lines and points of both forms, the zoom
// overview, the constant fields, the scale selectors, the form list with
// keeping and erasing, the help line, the reset and the quit question; and
// the program itself started as a launcher starts it.

#include "simulations/graphs/pimbit/pimbit_program.h"
#include "simulations/graphs/pimbit/pimbit_screen.h"

#include "simulations/common/testing/program_process.h"
#include "simulations/graphs/framework/model/graph_value.h"
#include "simulations/graphs/framework/tests/graph_app_fixture.h"

#include "platform/qt_text.h"
#include "platform/text.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace simulations::pimbit {
namespace {

using graphs::test_support::kGrey;
using graphs::test_support::kRed;

constexpr QRgb kBlue = 0xFF0000FF; // slot 1

// Starts the program with a given INI text and checks the picture through pixels of the back
// buffer. Slot 0 draws in red, so the helpers look for red unless told otherwise.
class PimbitAppTest : public graphs::test_support::GraphAppTest {
protected:
    PimbitAppTest() : GraphAppTest(PimbitProgram(), "pimbit.ini") {}

    // Starts with the lines of the start-parameter section.
    bool StartWith(const std::string& keys) {
        return Start((std::string("[起動ﾊﾟﾗﾒｰﾀ]\n") + keys).c_str());
    }
    PimbitScreen& pim() { return view()->screenAs<PimbitScreen>(); }
    const graphs::GraphSlots& table() { return pim().graph.table; }
    QRgb Pixel(int x, int y) { return pim().backBuffer().pixel(x, y); }
    // Whether a pixel within one of p has the colour.
    bool Near(QPoint p, QRgb colour = kRed) {
        // The one-pixel tolerance absorbs coordinates cut to whole pixels and the exact end of a
        // line. The point must lie at least one pixel inside the buffer.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel(p.x() + dx, p.y() + dy) == colour)
                    return true;
        return false;
    }
    // Whether any pixel of the area has the colour.
    bool AnyIn(const QRect& area, QRgb colour = kRed) {
        // QRect's bottom and right are its last row and column, so the loops include them: a
        // height of 2 from row 63 reads rows 63 and 64.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (Pixel(x, y) == colour)
                    return true;
        return false;
    }
    std::string Field(int f) { return graphs::ValueText(pim().graph.field(f), true); }
    // Types into a field after clicking it.
    void Enter(int field, const char* keys) {
        // Without a trailing newline in keys the entry stays open and uncommitted, which the test
        // of a refused close relies on.
        Click(Centre(kFields[field]));
        Type(keys);
    }
    // Whether an area of the back buffer shows the skin's picture.
    bool ShowsSkin(QRect area, QPoint source) {
        // The comparison is exact, pixel by pixel, so source must be the picture's corner in the
        // skin and area must have the picture's full extent.
        return pim().backBuffer().copy(area) == pim().skin().copy(QRect(source, area.size()));
    }
    // The axis labels as they should stand: the values k x step for k = 1,
    // 2, ... at every step-th grid line of 7 x zoom pixels.
    void ExpectLabels(bool xAxis, int step, int perLabel) {
        // The labels are drawn on a white copy with the program's own glyph routine, and only the
        // strip is compared. perLabel is step times the axis's value per grid step: 10 steps of 50
        // are passed as 500.
        QImage expected = pim().backBuffer().copy();
        const QRect strip = xAxis ? QRect(47, 418, 366, 11) : QRect(14, 61, 31, 355);
        expected.fill(Qt::white);
        const double z = pim().graph.zoom();
        for (int k = 1;; ++k) {
            const int at = xAxis ? static_cast<int>(47 + 7 * z * step * k)
                                 : static_cast<int>(415 - 7 * z * step * k);
            // At zoom 1 with a label every 10 steps, x gives columns 117, 187, 257, 327 and 397,
            // and y gives rows 345 down to 65. The limits are inclusive, so the fifth label counts
            // on both axes.
            if (xAxis ? at > 397 : at < 65)
                break;
            const std::string text = std::to_string(perLabel * k);
            graphs::DrawGlyphText(expected, pim().skin(), kGlyphs, program.alphabet, text,
                                  xAxis ? at : 44, xAxis ? 418 : at, static_cast<int>(text.size()),
                                  0, xAxis ? 2 : 3, false);
        }
        EXPECT_EQ(pim().backBuffer().copy(strip), expected.copy(strip))
            << (xAxis ? "x" : "y") << " labels every " << step << " steps of " << perLabel;
    }
};

TEST_F(PimbitAppTest, ItsTitleAndAllowDupFromTheWindowSection) {
    // Only the key under [WINDOW] lets the program run without the mutex; the same key under
    // [INIT] is ignored and the mutex is held. Each case stops the program so that the next one
    // reads its own INI text.
    const std::pair<const char*, bool> cases[] = {
        {"[WINDOW]\nALLOW_DUP=1\n", false},
        {"[INIT]\nALLOW_DUP=1\n", true},
    };
    for (const auto& [ini, mutex] : cases) {
        SCOPED_TRACE(ini);
        ASSERT_TRUE(Start(ini));
        EXPECT_EQ(app->holdsMutex(), mutex);
        EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
                  "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
        EXPECT_EQ(frame()->size(), QSize(640, 480));
        Stop();
    }
}

TEST_F(PimbitAppTest, TheQuitButtonAsksItsQuestion) {
    ASSERT_TRUE(Start());
    // The answer is set before the click, because the box appears only later, while the wait below
    // runs the event loop.
    answers = {platform::BoxNo};
    Click(Centre(kQuitButton));
    // The view's timer takes the release, then the close request is posted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"終わります。 よろしいですか？"}));
    EXPECT_EQ(platform::cp932ToUtf8(boxes[0].caption), "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Question);
    EXPECT_TRUE(frame()->isVisible());

    answers = {platform::BoxYes};
    Click(Centre(kQuitButton));
    // The same button with the answer "yes" closes the window, so the first refusal has left the
    // program able to ask again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 10000));
}

TEST_F(PimbitAppTest, LinesOfBothFormsEndAtTheEdgesOfThePlane) {
    struct Case {
        const char* keys;
        QPoint end, onTheWay;
    };
    // At zoom 1 and scales of 1 a value lies at column 47 + 7x and row 415 - 7y. For a = 2, x = 10
    // gives (117, 275); for a = 0.5, x = 50 gives y = 25 and row 240; for the inverse with 12, x =
    // 50 gives y = 0.24 and row 413. With a = 0 both forms run along the axis at row 415.
    const Case cases[] = {
        // reaches the top at x = 25
        {"きまった数の大きさ=2\n", {222, 66}, {117, 275}},
        // leaves through the right edge
        {"きまった数の大きさ=0.5\n", {396, 240}, {117, 380}},
        // enters through the top at x = 0.24, runs to x = 50
        {"式=1\nきまった数の大きさ=12\n", {396, 413}, {48, 66}},
        {"きまった数の大きさ=0\n", {396, 415}, {200, 415}},
        {"式=1\nきまった数の大きさ=0\n", {396, 415}, {200, 415}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(StartWith(c.keys));
        EXPECT_TRUE(Near(c.end));
        EXPECT_TRUE(Near(c.onTheWay));
        // These strips are rows 63 and 64 and columns 398 and 399, which belong to kPlaneRegion
        // but lie outside the last row and column a graph may reach.
        EXPECT_FALSE(AnyIn(QRect(45, 63, 355, 2))) << "nothing above the plane's top row";
        EXPECT_FALSE(AnyIn(QRect(398, 63, 2, 355))) << "nothing right of its last column";
        Stop();
    }
}

TEST_F(PimbitAppTest, PointGraphsStopAboveThePlaneAndSkipZeroOfTheInverse) {
    ASSERT_TRUE(StartWith("線ｸﾞﾗﾌ=0\n点ｸﾞﾗﾌ=1\nきまった数の大きさ=2\nｘのはば=5\n"));
    // With a = 2 and an x step of 5, each point is 35 columns right and 70 rows up from the last.
    // The one at x = 25 sits exactly on the top row, 65, and still counts; x = 30 would fall in
    // column 257, which the strip below covers.
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(Pixel(47 + 35 * k, 415 - 70 * k), kRed) << "point at x = " << 5 * k;
    EXPECT_FALSE(AnyIn(QRect(250, 63, 20, 355))) << "y = 60 lies above the plane";
    Stop();

    ASSERT_TRUE(StartWith("式=1\n線ｸﾞﾗﾌ=0\n点ｸﾞﾗﾌ=1\nきまった数の大きさ=12\n"));
    // x = 1 gives y = 12, so column 54 and row 415 - 84 = 331. That mark's left arm reaches column
    // 52, so columns 45 to 50 stay empty unless a point is drawn at x = 0.
    EXPECT_EQ(Pixel(54, 331), kRed) << "the first point at x = one x step";
    EXPECT_EQ(Pixel(397, 413), kRed) << "the last at x = 50";
    EXPECT_FALSE(AnyIn(QRect(45, 63, 6, 355))) << "no point at x = 0";
}

TEST_F(PimbitAppTest, LabelsFollowTheZoomAndTheYScaleFlattensTheLine) {
    ASSERT_TRUE(StartWith("きまった数の大きさ=2\n"));
    ExpectLabels(true, 10, 10);
    ExpectLabels(false, 10, 10);

    // the y selector from its first cell to the fourth, 50 per grid step
    Press({493, 345});
    Drag({577, 345});
    Release({577, 345});
    EXPECT_EQ(pim().graph.scaleClassY, 3);
    ExpectLabels(false, 10, 500);
    // At x = 50 the line has y = 100, which is two grid steps of 50, so it ends 14 pixels above
    // the axis in row 401.
    EXPECT_TRUE(Near({396, 401})) << "the line is 50 times flatter";
    EXPECT_FALSE(Near({222, 66}));
    EXPECT_TRUE(ShowsSkin(QRect(573, 337, 9, 17), {577, 500})) << "the thumb moved";
    EXPECT_TRUE(ShowsSkin(QRect(489, 337, 9, 17), {489, 337})) << "its old place is clear";

    // The label distance changes at zoom 2 and zoom 5, so both values are typed at the exact
    // threshold. The y axis keeps its 50 per grid step throughout.
    Enter(kFieldZoom, "2\n");
    ExpectLabels(true, 5, 5);
    Enter(kFieldZoom, "5\n");
    ExpectLabels(true, 1, 1);
    ExpectLabels(false, 1, 50);
}

TEST_F(PimbitAppTest, DraggingTheXSelectorRelabelsAtEachCell) {
    ASSERT_TRUE(Start());
    Press({493, 324});
    // The labels stand every ten grid steps, so the selector's values 1, 5, 10, 50 and 100 appear
    // tenfold.
    const int perTenSteps[] = {10, 50, 100, 500, 1000};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        Drag({493 + 28 * k, 324});
        EXPECT_EQ(pim().graph.scaleClassX, k);
        ExpectLabels(true, 10, perTenSteps[k]);
    }
    // past the right end of the track, and out of the window
    Drag({640, 324});
    Drag({700, 200});
    EXPECT_EQ(pim().graph.scaleClassX, 4);
    EXPECT_TRUE(ShowsSkin(QRect(601, 316, 9, 17), {577, 500})) << "the thumb stays on 100";
    Release({700, 200});
    EXPECT_EQ(pim().graph.scaleClassX, 4);
    ExpectLabels(true, 10, 1000);
}

TEST_F(PimbitAppTest, TheZoomOverviewShowsTheVisiblePart) {
    ASSERT_TRUE(Start());
    // At zoom 1 the frame's last column is 612. At zoom 10 it spans columns 562 to 567 and rows
    // 417 to 422, so column 568 and row 416 show the skin's grey again.
    EXPECT_EQ(Pixel(612, 400), kRed) << "zoom 1: the whole overview";
    Enter(kFieldZoom, "10\n");
    EXPECT_EQ(pim().graph.zoom(), 10);
    EXPECT_EQ(Pixel(567, 420), kRed) << "zoom 10: six pixels wide";
    EXPECT_EQ(Pixel(568, 420), kGrey);
    EXPECT_EQ(Pixel(564, 416), kGrey);
}

TEST_F(PimbitAppTest, TheConstantAIsTypedClampedAtEnterAndMayBeAFraction) {
    ASSERT_TRUE(Start());
    // The upper bound of a is 350, and it applies when the entry is committed, not while digits
    // are typed.
    Enter(kFieldA, "9999\n");
    EXPECT_EQ(Field(kFieldA), "350") << "999 is clamped only at Enter";

    Enter(kFieldA, "3/4\n");
    EXPECT_TRUE(pim().graph.field(kFieldA).isFraction());
    EXPECT_EQ(FormulaText(table(), 0, 0), "y=(3/4)Kx");
    {
        // the formula line shows it, centred on x = 213
        const std::string text = "y=(3/4)Kx";
        const int n = static_cast<int>(text.size());
        QImage expected = pim().backBuffer().copy();
        graphs::DrawGlyphText(expected, pim().skin(), kGlyphs, program.alphabet, text, 213, 13, n,
                              0, 2, true);
        // A glyph cell is 8 pixels wide, so the nine characters centred on 213 take up columns 177
        // to 248; comparing that box checks position as well as text.
        EXPECT_EQ(pim().backBuffer().copy(213 - 4 * n, 13, 8 * n, 12),
                  expected.copy(213 - 4 * n, 13, 8 * n, 12));
    }
    Ticks(1); // the buttons follow at the next update
    EXPECT_TRUE(ShowsSkin(QRect(597, 141, 17, 9), {587, 520})) << "a's spin buttons are greyed";
    EXPECT_TRUE(ShowsSkin(QRect(597, 150, 17, 9), {605, 520}));
    const double before = pim().graph.field(kFieldA).value;
    // A fraction has no decimal place to step, so the click must leave the value exactly as it
    // was.
    Click({605, 145});
    EXPECT_EQ(pim().graph.field(kFieldA).value, before);

    // 999/2 is 499.5 and exceeds the bound. Clamping has to drop the fraction form as well, or the
    // field and formula would go on showing 999/2 for a graph drawn with 350.
    Enter(kFieldA, "999/2\n");
    EXPECT_FALSE(pim().graph.field(kFieldA).isFraction()) << "the field shows what is drawn";
    EXPECT_EQ(Field(kFieldA), "350");
    EXPECT_EQ(FormulaText(table(), 0, 0), "y=350Kx");

    // A quotient with a whole result becomes a plain whole number, which is why the kind is
    // checked and not just the text.
    Enter(kFieldA, "6/1\n");
    EXPECT_EQ(pim().graph.field(kFieldA).kind, graphs::kWhole);
    EXPECT_EQ(Field(kFieldA), "6");
    Enter(kFieldA, "-5\n");
    EXPECT_EQ(Field(kFieldA), "5") << "the minus key does nothing";
    Enter(kFieldA, "1.25\n");
    EXPECT_EQ(Field(kFieldA), "1.25");
    // The step follows the places shown: with two places it is 0.01, so 1.25 becomes 1.26.
    Click({605, 145}); // up by one at two places
    EXPECT_EQ(Field(kFieldA), "1.26");
    // A zero numerator is accepted and leads to the horizontal graph, without a division by a.
    Enter(kFieldA, "0/5\n");
    EXPECT_EQ(Field(kFieldA), "0");
    EXPECT_TRUE(Near({200, 415})) << "a = 0 lies on the x axis";
}

TEST_F(PimbitAppTest, SpinButtonsStepRepeatWhileHeldAndStopAtTheBounds) {
    // Starting one below the upper bound lets a single click reach it, and the second click shows
    // that the value does not run past 10.
    ASSERT_TRUE(StartWith("倍率=9\n"));
    const QPoint zoomUp(540, 405), zoomDown(540, 414);
    Click(zoomUp);
    EXPECT_EQ(Field(kFieldZoom), "10");
    ExpectLabels(true, 1, 1);
    Ticks(1);
    EXPECT_TRUE(ShowsSkin(QRect(532, 402, 17, 9), {587, 520})) << "greyed at the upper bound";
    Click(zoomUp);
    EXPECT_EQ(Field(kFieldZoom), "10");
    Click(zoomDown);
    EXPECT_EQ(Field(kFieldZoom), "9");
    ExpectLabels(true, 1, 1);

    // held: one step at once, then one a tick after six ticks
    Press({605, 145});
    Ticks(10);
    Release({605, 145});
    // From the start value 1 the press gives 2, and ticks after the sixth add one each. The loose
    // lower bound leaves room for the exact tick at which repeating begins.
    EXPECT_GE(pim().graph.field(kFieldA).value, 4);
    const double held = pim().graph.field(kFieldA).value;
    Ticks(2);
    EXPECT_EQ(pim().graph.field(kFieldA).value, held) << "and stops when released";

    // a double-click is two presses: two steps
    Enter(kFieldA, "5\n");
    // The second press of a double-click arrives as a different event, so this guards against
    // losing it: 5 must become 7, not 6.
    DoubleClick({605, 145});
    EXPECT_EQ(Field(kFieldA), "7");
}

TEST_F(PimbitAppTest, ADoubleClickCyclesAFieldsPlacesAndLeavesItOpen) {
    // Points are switched on because the x step field accepts no click without them.
    ASSERT_TRUE(StartWith("点ｸﾞﾗﾌ=1\n"));
    struct Case {
        int field;
        const char* typed;
        std::vector<const char*> shown; // after each double-click
    };
    // Field a goes round through none, one and two places, while the x step and zoom have only
    // none and one. Cutting does not round, so 1.75 becomes 1; 0.5 would become 0, which the x
    // step does not allow, and so turns into 1.
    const Case cases[] = {
        {kFieldA, "2\n", {"2.0", "2.00", "2"}},
        {kFieldA, "1.75\n", {"1", "1.0"}},   // cut toward zero at no places
        {kFieldA, "3/4\n", {"3/4"}},         // a fraction keeps its form
        {kFieldStep, "0.5\n", {"1", "1.0"}}, // below 1 at no places: 1
        {kFieldZoom, "2.5\n", {"2", "2.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter(c.field, c.typed);
        for (const char* shown : c.shown) {
            DoubleClick(Centre(kFields[c.field]));
            EXPECT_EQ(Field(c.field), shown);
            // Only the last digit of activeField names the field, so the check leaves the tens
            // aside.
            EXPECT_EQ(pim().activeField % 10, c.field) << "the field stays open";
        }
        Type("3\n");
        EXPECT_EQ(Field(c.field), "3") << "and takes what is typed next";
    }
}

TEST_F(PimbitAppTest, TheZoomFieldTakesAQuotientAndADoubleClickCutsItsPlace) {
    ASSERT_TRUE(Start());
    Enter(kFieldZoom, "05\n");
    EXPECT_EQ(Field(kFieldZoom), "5") << "no leading zero";
    Enter(kFieldZoom, "5/2\n");
    // Unlike a, the zoom does not keep a fraction form: 5/2 is stored and shown as 2.5.
    EXPECT_EQ(Field(kFieldZoom), "2.5");
    ExpectLabels(true, 5, 5);

    DoubleClick(Centre(kFields[kFieldZoom]));
    EXPECT_EQ(Field(kFieldZoom), "2");
    ExpectLabels(true, 5, 5);
    // A grid step is 14 pixels at zoom 2, so x = 25 lies 350 pixels out on both axes. The point
    // proves that graph and labels use the cut value 2, not 2.5.
    EXPECT_TRUE(Near({47 + 14 * 25, 415 - 14 * 25})) << "y = x at zoom 2 reaches (397, 65)";
}

TEST_F(PimbitAppTest, TheXStepFieldWorksOnlyWhilePointsAreShown) {
    ASSERT_TRUE(Start());
    // With points off, a click must not open the field, so activeField keeps its value for no open
    // field.
    Click(Centre(kFields[kFieldStep]));
    EXPECT_EQ(pim().activeField, -1);
    EXPECT_TRUE(ShowsSkin(QRect(597, 223, 17, 9), {587, 520})) << "its spin buttons are greyed";
    EXPECT_EQ(Pixel(560, 230), kGrey);

    Click(Centre(kCheckBoxes[1]));
    EXPECT_EQ(table().showPoints, 1);
    // The check box changes both the flag and what the current slot shows; line and points
    // together are kShowBoth.
    EXPECT_EQ(table().show[0], graphs::kShowBoth);
    EXPECT_TRUE(ShowsSkin(QRect(494, 223, 48, 18), {543, 730})) << "the label is black again";
    Enter(kFieldStep, "1.25\n");
    EXPECT_EQ(Field(kFieldStep), "1.2");
    // The field keeps one place, so 1.25 is cut to 1.2. Integer division gives 84 / 10 = 8 and
    // pixel (55, 407); the mark's centre is in row 406, and its arms cover this pixel.
    EXPECT_EQ(Pixel(47 + 7 * 12 / 10, 415 - 7 * 12 / 10), kRed) << "a point at x = 1.2";
}

TEST_F(PimbitAppTest, TheFormListKeepsTheGraphAndAKeptGraphIsErasedByAClick) {
    ASSERT_TRUE(Start());
    // Keeping is switched on before the form changes, since it is the next change that moves the
    // old graph into its own slot.
    Click(Centre(kCheckBoxes[2]));
    EXPECT_EQ(table().keepState, graphs::kKeepOn);

    Click(Centre(kFormButton));
    EXPECT_NE(pim().formListState, 0) << "released on the button: the list stays open";
    EXPECT_TRUE(ShowsSkin(QRect(439, 101, 158, 37), {404, 500}));
    Move({517, 128});
    EXPECT_TRUE(ShowsSkin(QRect(441, 120, 154, 16), {406, 555})) << "the row under the pointer";
    Screenshot("pimbit-list");
    Click({517, 128}); // the inverse-proportion row
    EXPECT_EQ(pim().formListState, 0);
    // The current slot has moved on to 1 and takes the new form, while slot 0 still holds y = x
    // with its own form and line.
    EXPECT_EQ(table().current, 1);
    EXPECT_EQ(table().form[1], 1);
    EXPECT_EQ(table().form[0], 0);
    EXPECT_EQ(table().show[0], graphs::kShowLine) << "y = x is kept in slot 0";
    EXPECT_TRUE(ShowsSkin(QRect(442, 81, 154, 16), {406, 519}));
    // Red at (117, 345) is x = y = 10 on the kept line; blue near (54, 408) is x = y = 1 on the
    // curve.
    EXPECT_TRUE(Near({117, 345}, kRed));
    EXPECT_TRUE(Near({54, 408}, kBlue)) << "y = 1 / x as a curve in slot 1's colour";
    EXPECT_TRUE(view()->panel()->isVisible());
    Screenshot("pimbit-kept");

    Move({117, 345});
    EXPECT_EQ(pim().cursorIndex, 1);
    Ticks(1);
    EXPECT_EQ(pim().helpId, kHelpErase);
    Click({117, 345});
    EXPECT_EQ(table().show[0], graphs::kShowNone);
    // The kept line had been baked into the cached plane, so finding no red anywhere shows that
    // the plane was redrawn without it and the blue curve put back.
    EXPECT_FALSE(AnyIn(QRect(45, 63, 355, 355)));
    EXPECT_TRUE(Near({54, 408}, kBlue));
    // The panel follows at the next tick, not within the click itself.
    Ticks(1);
    EXPECT_FALSE(view()->panel()->isVisible());
}

TEST_F(PimbitAppTest, TheHelpLineNamesWhatIsUnderThePointer) {
    ASSERT_TRUE(Start());
    const std::pair<QPoint, int> cases[] = {
        {{500, 60}, kHelpForm},    {{450, 120}, kHelpA},    {{445, 205}, kHelpLine},
        {{445, 230}, kHelpPoints}, {{445, 250}, kHelpKeep}, {{560, 230}, kHelpStep},
        {{450, 300}, kHelpScale},  {{450, 380}, kHelpZoom}, {{480, 460}, kHelpReset},
        {{570, 460}, kHelpQuit},   {{300, 100}, 0},
    };
    // The help id is brought up to date by the timer, so a tick must pass between moving the
    // pointer and checking it. The last point lies on the plane, where no help applies.
    for (const auto& [point, id] : cases) {
        Move(point);
        Ticks(1);
        EXPECT_EQ(pim().helpId, id) << point.x() << "," << point.y();
    }
    Click(Centre(kFields[kFieldA]));
    Ticks(1);
    // With a field open, the entry help takes precedence over the help for the field under the
    // pointer.
    EXPECT_EQ(pim().helpId, kHelpEntry);
}

// The paints a widget gets and the area they cover.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false passes the event on, so the widget still paints itself as usual while it
        // is being counted.
        return false;
    }
    int paints = 0;
    QRegion painted;
};

// The window is painted only where something on it changed: idle, the
// ticks of its timer paint nothing; the help line that the pointer brings
// is painted, and nothing else.
TEST_F(PimbitAppTest, ItPaintsOnlyWhatChanged) {
    ASSERT_TRUE(Start());
    // The pointer is parked and the pending paints are delivered before the counter is installed;
    // otherwise paints left over from the start would count as idle ones.
    Move({300, 100}); // on the plane, where no help is shown
    Ticks(2);
    QCoreApplication::sendPostedEvents();
    PaintCounter counter(view());
    Ticks(10);
    QCoreApplication::sendPostedEvents(); // what the last tick asked for
    EXPECT_EQ(counter.paints, 0) << "painted " << counter.painted.boundingRect().width() << " x "
                                 << counter.painted.boundingRect().height() << " while idle";

    Move(Centre(kResetButton));
    Ticks(1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pim().helpId, kHelpReset);
    EXPECT_GE(counter.paints, 1);
    const QRect helpLine(11, 454, 403, 14);
    // Uniting the painted area with the help line leaves the line unchanged only if the area lies
    // within it. An empty area would pass too, hence the count checked before.
    EXPECT_EQ(counter.painted.boundingRect() | helpLine, helpLine)
        << "painted " << counter.painted.boundingRect().x() << ", "
        << counter.painted.boundingRect().y() << ", " << counter.painted.boundingRect().width()
        << " x " << counter.painted.boundingRect().height();
}

TEST_F(PimbitAppTest, AnEntryOutlivesARefusedCloseAndAClickElsewhereDropsIt) {
    ASSERT_TRUE(Start());
    // the window closed while a is typed, the question answered "no"
    Enter(kFieldA, "25");
    answers = {platform::BoxNo};
    frame()->close();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(frame()->isVisible());
    Type("\n");
    EXPECT_EQ(Field(kFieldA), "25");

    // a click on the reset button while a is typed only closes the field
    Enter(kFieldA, "7");
    // The first click on reset is used up by closing the field: 7 is dropped and the committed 25
    // survives. Only the second click resets, bringing a back to 1.
    Click(Centre(kResetButton));
    Ticks(1);
    EXPECT_EQ(pim().activeField, -1);
    EXPECT_EQ(Field(kFieldA), "25");
    Type("\n");
    EXPECT_EQ(Field(kFieldA), "25") << "Enter with no field open does nothing";
    Click(Centre(kResetButton));
    Ticks(1);
    EXPECT_EQ(Field(kFieldA), "1");
}

TEST_F(PimbitAppTest, TheResetReturnsToTheStartParameters) {
    // The start values differ from the defaults in form and y scale, so a reset that merely
    // restored defaults would fail here. 10 is the third selector value, class 2.
    ASSERT_TRUE(StartWith("式=1\nｙ目盛り=10\n"));
    Click(Centre(kFormButton));
    Click({517, 111}); // proportion
    EXPECT_EQ(table().form[0], 0);
    // Class 2 puts the thumb at 489 + 56 = 545, and the drag to 493 moves it to the first cell.
    // Form, scale and constant have then all left their start values.
    Press({545 + 4, 345});
    Drag({493, 345});
    Release({493, 345});
    EXPECT_EQ(pim().graph.scaleClassY, 0);
    Enter(kFieldA, "5\n");

    Click(Centre(kResetButton));
    Ticks(1);
    EXPECT_EQ(table().form[0], 1);
    EXPECT_EQ(pim().graph.scaleClassY, 2);
    EXPECT_EQ(Field(kFieldA), "1");
    EXPECT_TRUE(ShowsSkin(QRect(442, 81, 154, 16), {406, 519})) << "the inverse form's picture";
    EXPECT_TRUE(ShowsSkin(QRect(545, 337, 9, 17), {577, 500})) << "the y thumb on 10";
    // The first cell must show the bare track again: the reset has to clear the old thumb as well
    // as draw the new one.
    EXPECT_TRUE(ShowsSkin(QRect(489, 337, 9, 17), {489, 337}));
    ExpectLabels(false, 10, 100);
}

TEST_F(PimbitAppTest, AMissingSkinIsToldAndNoWindowOpens) {
    platform::test_support::TempDir resources;
    // The resource folder exists and has its cursor directory but no skin picture, so the start
    // fails with the message for the skin and before any window is made.
    ASSERT_TRUE(std::filesystem::create_directory(resources.file("cursor")));
    EXPECT_FALSE(Start(nullptr, {"pimbit"},
                       common::ResourceModule(QString::fromStdString(resources.path()))));
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"画面ｲﾒｰｼﾞの読み込みに失敗しました。"}));
}

// The program itself, started as a pupil's launcher starts it.
class PimbitProgramTest : public common::test_support::SimulationProgramTest {
protected:
    PimbitProgramTest() : SimulationProgramTest("pimbit", "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ") {}
};

TEST_F(PimbitProgramTest, OneSimulationUnlessTheWindowSectionAllowsMore) {
    // Each folder stands for one way of starting: no INI file, the key in the wrong section, and
    // the key in the section that counts.
    platform::test_support::TempDir plain, init, window;
    std::ofstream(init.file("pimbit.ini")) << "[INIT]\nALLOW_DUP=1\n";
    std::ofstream(window.file("pimbit.ini")) << "[WINDOW]\nALLOW_DUP=1\n";

    auto first = Run(plain.path());
    // The first program must have its window up before the second starts, or it would be open
    // which of the two gives way. The second then ends by itself with exit code 0.
    ASSERT_TRUE(WaitForWindows(1));
    auto second = Run(init.path());
    ASSERT_TRUE(Ended(*second)) << "ALLOW_DUP under [INIT] does not count";
    EXPECT_EQ(second->exitCode(), 0);
    auto third = Run(window.path());
    // The third runs beside the first, so two windows are expected; the second has already gone
    // and does not count.
    ASSERT_TRUE(WaitForWindows(2)) << "ALLOW_DUP under [WINDOW] starts a second one";

    RequestCloseAll();
    EXPECT_TRUE(Ended(*first)) << "closed without the question";
    EXPECT_TRUE(Ended(*third));
}

} // namespace
} // namespace simulations::pimbit
