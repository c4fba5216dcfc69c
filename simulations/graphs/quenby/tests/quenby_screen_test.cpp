// The screen under the pupil's mouse and keys: the first screen, the curves,
// constant entry, dragging and zooming the plane, keeping and erasing
// graphs, the form list, the help line and the reset.

#include "simulations/graphs/quenby/tests/quenby_fixture.h"

#include "simulations/graphs/framework/model/formula_text.h"

#include "platform/qt_text.h"

#include <QPainter>
#include <QTest>

namespace simulations::quenby::test_support {
namespace {

using graphs::kCheckBoxes;
using graphs::kFields;
using graphs::kPlane;

constexpr QRgb kRed = 0xFFFF0000;  // slot 0
constexpr QRgb kBlue = 0xFF0000FF; // slot 1
constexpr QRgb kGrey = 0xFFC0C0C0;

// The glyph cell of a style (0 to 3) for a character lies at (x, y) of the
// image.
bool GlyphAt(const graphs::GraphScreen& s, const QImage& image, char c, int x, int y,
             int style = 0) {
    const int cell = static_cast<int>(std::string("0123456789()-+/=.BabcinopqstxyRSC").find(c));
    for (int dy = 0; dy < 12; ++dy)
        for (int dx = 0; dx < 7; ++dx)
            if (image.pixel(x + dx, y + dy) !=
                s.skin().pixel(209 + 8 * cell + dx, 730 + 13 * style + dy))
                return false;
    return true;
}

int CountInRow(const QImage& image, int y, QRgb colour) {
    int n = 0;
    for (int x = kPlane.left; x <= kPlane.right; ++x)
        n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(QuenbyAppTest, TheFirstScreenShowsYEqualsXSquaredOnTheWindow) {
    ASSERT_TRUE(Start());
    const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(217, 236), kRed) << "x = 1, y = 1";
    EXPECT_EQ(shown.pixel(213, 240), kRed) << "the vertex";
    EXPECT_EQ(FieldText(0), "1");
    EXPECT_EQ(FieldText(3), "1");
    EXPECT_EQ(screen().graph.show[0], graphs::kShowLine);
    // the counter shows 9, the check boxes line on, points off, keep on offer
    EXPECT_TRUE(GlyphAt(screen(), shown, '9', 589, 305, 1));
    EXPECT_EQ(shown.pixel(447, 268), 0xFF000000u) << "line checked";
    EXPECT_EQ(shown.pixel(447, 290), 0xFFFFFFFFu) << "points unchecked";
    EXPECT_EQ(shown.pixel(447, 312), 0xFFFFFFFFu) << "keep unchecked";
    EXPECT_EQ(shown.pixel(550, 285), kGrey) << "the x-step number is greyed";
    Screenshot("quenby-first-screen");
}

TEST_F(QuenbyAppTest, TheVertexFormWithoutADrawsAHorizontalLine) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=1\nａ=0\nｃ=4\n"));
    EXPECT_EQ(screen().graph.form[0], 1);
    EXPECT_EQ(CountInRow(screen().backBuffer(), 224, kRed), 400);
    EXPECT_EQ(CountInRow(screen().backBuffer(), 240, kRed), 0);
    EXPECT_EQ(graphs::FormulaText(screen().graph, 1, 0), "y=4");
}

TEST_F(QuenbyAppTest, BothDisplaysOffStartWithNothingDrawnAndAGreyFormula) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n点ｸﾞﾗﾌ=0\n線ｸﾞﾗﾌ=0\n"));
    EXPECT_EQ(CountInRow(screen().backBuffer(), 236, kRed), 0);
    EXPECT_EQ(screen().backBuffer().pixel(102, 17), kGrey);
    EXPECT_EQ(screen().backBuffer().pixel(447, 312), kGrey) << "keep disabled";
}

TEST_F(QuenbyAppTest, PointsStandAtTheXStep) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n点ｸﾞﾗﾌ=1\n線ｸﾞﾗﾌ=0\nａ=0\nｘ幅=0.5\n"));
    // y = 0: plus marks every 2 pixels along the x axis, 5 wide and 5 high
    EXPECT_EQ(screen().graph.show[0], graphs::kShowPoints);
    EXPECT_EQ(screen().backBuffer().pixel(213, 238), kRed);
    EXPECT_EQ(screen().backBuffer().pixel(214, 237), 0xFFFFFFFFu);
    EXPECT_EQ(CountInRow(screen().backBuffer(), 240, kRed), 401);
}

TEST_F(QuenbyAppTest, TypingAConstant) {
    ASSERT_TRUE(Start());
    struct Case {
        int field;
        const char* keys;
        const char* shown;
        const char* formula; // of slot 0; nullptr: not checked
    };
    const Case cases[] = {
        {0, "51\n", "5", "y=5xB"},          {0, "50\n", "50", nullptr},
        {0, "-50\n", "-50", nullptr},       {0, "05\n", "0", "y=0"},
        {0, "1.253\n", "1.25", "y=1.25xB"}, {0, "3/4\n", "3/4", "y=(3/4)xB"},
        {0, "3/1\n", "3", nullptr},         {0, "3/-1\n", "-3", "y=-3xB"},
        {0, "3/-0\n", "-3", "y=-3xB"}, // "3/-" is unfinished and stores nothing
        {1, "12<\n", "1", "y=-3xB+x"},      {3, "1/3\n", "0.3", nullptr},
        {3, "0.0\n", "0.1", nullptr},       {4, "2.55\n", "2.5", nullptr},
        {4, "\n", "2.5", nullptr}, // Enter on a fresh field stores nothing
    };
    // the x step is typed with point display on
    Click(Centre(kCheckBoxes[0]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Click(Centre(kFields[c.field]));
        EXPECT_EQ(screen().activeField, c.field + 10);
        Type(c.keys);
        EXPECT_EQ(screen().activeField, -1);
        EXPECT_EQ(FieldText(c.field), c.shown);
        if (c.formula) {
            EXPECT_EQ(graphs::FormulaText(screen().graph, 0, 0), c.formula);
        }
    }
}

TEST_F(QuenbyAppTest, SpinButtonsStepAndStopAtTheLimit) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\nａ=49\n"));
    Click(Spin(0, true));
    EXPECT_EQ(FieldText(0), "50");
    Ticks(1);
    Click(Spin(0, true));
    EXPECT_EQ(FieldText(0), "50") << "disabled at the limit";
    EXPECT_TRUE(GlyphAt(screen(), screen().backBuffer(), '5', 596 - 48 + 32, 148));
    Click(Spin(0, false));
    EXPECT_EQ(FieldText(0), "49");

    // the x step cannot move while points are off
    Click(Spin(3, true));
    EXPECT_EQ(FieldText(3), "1");

    // double-click cycles the places: 49 -> 49.0 -> 49.00 -> 49
    DoubleClick(Centre(kFields[0]));
    EXPECT_EQ(FieldText(0), "49.0");
    Click(Centre(graphs::kOverview)); // closes the field
    Click(Spin(0, false));
    EXPECT_EQ(FieldText(0), "48.9");

    // held, the down button repeats from the sixth tick on
    Press(Spin(0, false));
    Ticks(10);
    Release(Spin(0, false));
    EXPECT_LT(screen().graph.value(0).value, 48.5);
}

TEST_F(QuenbyAppTest, DraggingTheZoomedPlaneStopsAtTheRangeAndARightClickReturnsHome) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n倍率=2\n"));
    // At zoom 1 dragging does nothing; zoom 2 allows 200 pixels each way.
    const QPoint grab(100, 200);
    Press(grab);
    EXPECT_EQ(view()->clipArea(), QRect(13, 40, 400, 400)) << "the pointer is confined";
    EXPECT_EQ(view()->shownCursor(), 4);
    for (int x = 110; x <= 400; x += 10)
        Drag(QPoint(x, 200));
    EXPECT_EQ(screen().origin, QPoint(413, 240));
    Drag(QPoint(390, 200));
    EXPECT_EQ(screen().origin, QPoint(413, 240));
    // the picture stopped with the pointer at 300: back from there it follows,
    // so the grabbed point stays under the pointer
    Drag(QPoint(290, 200));
    EXPECT_EQ(screen().origin, QPoint(403, 240));
    Release(QPoint(290, 200));
    EXPECT_TRUE(view()->clipArea().isNull());

    Click(QPoint(300, 300), Qt::RightButton);
    EXPECT_EQ(screen().origin, graphs::kHome);

    // a point in the overview becomes the plane's centre
    Click(QPoint(568 + 10, 382));
    EXPECT_EQ(screen().origin, QPoint(213 - 80, 240));
}

TEST_F(QuenbyAppTest, TheLabelStepFollowsTheZoom) {
    struct Case {
        const char* zoom;
        char glyph;
        int x; // the label's cell
        bool shown;
    };
    // the label 5 would stand at x = 213 + 4 x zoom x 5, the label 1 at
    // 213 + 4 x zoom
    const Case cases[] = {
        {"4.9", '5', 213 + 98 - 3, false},
        {"5", '5', 213 + 100 - 3, true},
        {"9.9", '1', 213 + 39 - 3, false},
        {"10", '1', 213 + 40 - 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        std::string ini = std::string("[起動ﾊﾟﾗﾒｰﾀ]\n倍率=") + c.zoom + "\n";
        ASSERT_TRUE(Start(ini.c_str()));
        EXPECT_EQ(GlyphAt(screen(), screen().backBuffer(), c.glyph, c.x, 242), c.shown);
        if (std::string(c.zoom) == "5")
            Screenshot("quenby-zoom-5");
        app->m_bCloseRequested = 1;
        frame()->close();
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(QuenbyAppTest, KeepingAndErasingGraphs) {
    ASSERT_TRUE(Start());
    Click(Centre(kCheckBoxes[2]));
    EXPECT_EQ(screen().graph.keepState, graphs::kKeepOn);
    Click(Spin(0, true)); // a = 2 goes to a new slot; y = x² stays
    EXPECT_EQ(screen().graph.current, 1);
    EXPECT_EQ(screen().graph.keepState, graphs::kKeepOff);
    EXPECT_EQ(screen().graph.values[0][0].value, 1);
    EXPECT_EQ(screen().graph.values[0][1].value, 2);
    ASSERT_TRUE(view()->panel()->isVisible());
    EXPECT_EQ(view()->panel()->height(), 11 * 1 + 1 + 2) << "one row";
    EXPECT_TRUE(GlyphAt(screen(), screen().backBuffer(), '8', 589, 305, 1)) << "8 slots free";
    EXPECT_EQ(screen().backBuffer().pixel(217, 236), kRed) << "the kept graph";
    EXPECT_EQ(screen().backBuffer().pixel(217, 232), kBlue) << "y = 2x²";
    Screenshot("quenby-kept-graph");

    // the pointer on the panel sends it to the other side
    Move(QPoint(60, 47));
    Ticks(2);
    EXPECT_EQ(view()->panel()->x(), 236);

    // clicking the current graph erases it
    Click(QPoint(217, 232));
    EXPECT_EQ(screen().graph.show[1], graphs::kShowNone);
    EXPECT_EQ(screen().graph.showLine, 0);
    EXPECT_EQ(screen().backBuffer().pixel(447, 312), kGrey) << "keep is greyed";
    EXPECT_EQ(screen().backBuffer().pixel(447, 268), 0xFFFFFFFFu) << "line cleared";
    Click(Centre(kCheckBoxes[2]));
    EXPECT_EQ(screen().graph.keepState, graphs::kKeepDisabled);

    // the other graph is erased by a click too; the panel goes
    Click(QPoint(217, 236));
    EXPECT_EQ(screen().graph.show[0], graphs::kShowNone);
    EXPECT_FALSE(view()->panel()->isVisible());
}

TEST_F(QuenbyAppTest, WithAllTenSlotsInUseKeepIsDisabled) {
    ASSERT_TRUE(Start());
    for (int k = 0; k < 9; ++k) {
        Click(Centre(kCheckBoxes[2]));
        Click(Spin(2, true));
    }
    EXPECT_EQ(screen().graph.current, 9);
    Click(Centre(kCheckBoxes[2]));
    EXPECT_EQ(screen().graph.keepState, graphs::kKeepDisabled);
    Click(Spin(2, true));
    EXPECT_EQ(screen().graph.current, 9) << "keeping does nothing";
    EXPECT_EQ(screen().graph.values[2][9].value, 10);
    EXPECT_EQ(view()->panel()->height(), 11 * 9 + 1 + 2);
}

TEST_F(QuenbyAppTest, ChoosingTheFormFromTheList) {
    ASSERT_TRUE(Start());
    const QPoint button = Centre(graphs::kFormButton);
    const QPoint row1(520, 102 + 17 + 8);
    Click(button);
    EXPECT_EQ(screen().formListState, 2) << "opened by a click, waiting";
    Click(row1);
    EXPECT_EQ(screen().formListState, 0);
    EXPECT_EQ(screen().graph.form[0], 1);

    Click(button);
    Click(QPoint(300, 300), Qt::RightButton);
    EXPECT_EQ(screen().formListState, 0);
    EXPECT_EQ(screen().graph.form[0], 1) << "a right click closes it unchanged";

    // pressed on the button, released on a row
    Press(button);
    Drag(QPoint(520, 110));
    Release(QPoint(520, 110));
    EXPECT_EQ(screen().graph.form[0], 0);
}

TEST_F(QuenbyAppTest, CheckBoxes) {
    ASSERT_TRUE(Start());
    DoubleClick(Centre(kCheckBoxes[0]));
    EXPECT_EQ(screen().graph.showPoints, 0) << "a double-click toggles twice";
    Click(Centre(kCheckBoxes[0]));
    EXPECT_EQ(screen().graph.show[0], graphs::kShowBoth);
    Click(Centre(kCheckBoxes[0]));
    Click(Centre(kCheckBoxes[1]));
    EXPECT_EQ(screen().graph.show[0], graphs::kShowNone);
    Click(Centre(kCheckBoxes[2]));
    EXPECT_EQ(screen().graph.keepState, graphs::kKeepDisabled) << "both displays off";

    // an open field: a click on a box only closes it
    Click(Centre(kFields[0]));
    Click(Centre(kCheckBoxes[1]));
    EXPECT_EQ(screen().activeField, -1);
    EXPECT_EQ(screen().graph.showLine, 0);
    Click(Centre(kCheckBoxes[1]));
    EXPECT_EQ(screen().graph.showLine, 1);
}

TEST_F(QuenbyAppTest, TheHelpLineNamesWhatIsUnderThePointer) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n倍率=2\n"));
    struct Case {
        QPoint at;
        int id;
    };
    const Case cases[] = {
        {Centre(graphs::kResetButton), graphs::IDS_HELP_RESET},
        {QPoint(100, 100), graphs::IDS_HELP_SCROLL},
        {QPoint(213, 240), graphs::IDS_HELP_ERASE},
        {QPoint(450, 60), graphs::IDS_HELP_FORM},
        {Centre(graphs::kQuitButton), graphs::IDS_HELP_QUIT},
        {QPoint(5, 5), 0},
    };
    for (const Case& c : cases) {
        Move(c.at);
        Ticks(2);
        EXPECT_EQ(screen().helpId, c.id) << c.at.x() << "," << c.at.y();
    }
    Click(Centre(kFields[0]));
    Ticks(2);
    EXPECT_EQ(screen().helpId, graphs::IDS_HELP_ENTRY);

    // the text is drawn in the help line
    Click(QPoint(5, 5), Qt::RightButton); // closes the field
    Move(Centre(graphs::kResetButton));
    Ticks(2);
    QImage expected(403, 14, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.setFont(screen().helpFont());
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 403, 14), Qt::AlignCenter | Qt::TextSingleLine,
               QStringLiteral("もとの状態にもどします。"));
    p.end();
    EXPECT_EQ(screen().backBuffer().copy(11, 454, 403, 14), expected);
}

TEST_F(QuenbyAppTest, ResetActsOnlyWhenReleasedOnTheButton) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=1\nａ=3\n点ｸﾞﾗﾌ=1\n倍率=4\n"));
    const QPoint reset = Centre(graphs::kResetButton);
    Press(reset);
    Drag(reset + QPoint(0, -40));
    Release(reset + QPoint(0, -40));
    EXPECT_EQ(FieldText(0), "3");

    Press(reset);
    Drag(reset + QPoint(0, -40));
    Drag(reset);
    Release(reset);
    EXPECT_EQ(FieldText(0), "1");
    EXPECT_EQ(FieldText(4), "1");
    EXPECT_EQ(screen().graph.form[0], 0);
    EXPECT_EQ(screen().graph.showPoints, 0);
    EXPECT_EQ(screen().graph.showLine, 1);
    EXPECT_EQ(screen().backBuffer().pixel(217, 236), kRed);
    EXPECT_EQ(screen().backBuffer().pixel(550, 285), kGrey);
}

} // namespace
} // namespace simulations::quenby::test_support
