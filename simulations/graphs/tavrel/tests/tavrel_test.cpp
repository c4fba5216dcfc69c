// The trigonometric graph program: its formula texts with the function-name
// pictures, the phase typed in whole degrees, the angle plane and its
// labels, the tangent's branches, its start keys and reset, and where its
// ALLOW_DUP stands.

#include "simulations/graphs/tavrel/tavrel_program.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/tests/graph_app_fixture.h"

#include "platform/qt_text.h"
#include "platform/text.h"

#include <QTest>

#include <vector>

namespace simulations::tavrel {
namespace {

using graphs::GraphValue;
using graphs::kFields;
using graphs::test_support::kGrey;
using graphs::test_support::kRed;
using graphs::test_support::Whole;

// QRgb holds the alpha byte on top, so an opaque colour needs the leading FF to compare equal.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

TEST(TavrelFormulaText, TheThreeFormsWithThetaDegreesAndNames) {
    struct Case {
        int form;
        GraphValue a, k, alpha;
        std::string text;
    };
    // The cases cover each way the argument is put together: a sum in brackets, kθ alone, the
    // phase alone, and a = 0, where k and α drop out and "y=0" is left. A negative k without a
    // phase follows the name directly, as in "-2C".
    const Case cases[] = {
        {0, Whole(2), Whole(3), Whole(30), "y=2!\1!(3C+30R)"},
        {2, Whole(-1), Whole(1), Whole(0), "y=-!\3!C"},
        {1, Whole(1), Whole(0), Whole(-45), "y=!\2!-45R"},
        {0, {graphs::kFraction, 1, 2, 0.5}, Whole(2), Whole(-90), "y=(1/2)!\1!(2C-90R)"},
        {0, Whole(2), Whole(0), Whole(30), "y=2!\1!30R"},
        {1, Whole(0), Whole(5), Whole(30), "y=0"},
        {2, {graphs::kOnePlace, 1, 1, -1.5}, Whole(-2), Whole(0), "y=-1.5!\3!-2C"},
    };
    for (const Case& c : cases) {
        // The values go into slot 1 and the text is asked for slot 1, so a formula that read slot
        // 0 instead would show.
        graphs::GraphSlots g;
        g.values[0][1] = c.a;
        g.values[1][1] = c.k;
        g.values[2][1] = c.alpha;
        EXPECT_EQ(FormulaText(g, c.form, 1), c.text) << c.text;
    }
}

TEST(TavrelEntry, ThePhaseTakesWholeDegreesAndZeroAfterMinusIsNoLeadingZero) {
    struct Case {
        int field;
        const char* keys;
        const char* entry;
    };
    // An entry is six characters, filled from the right, with S for an empty place. A refused key
    // leaves it as it was: in the phase "12.5" loses its point and becomes 125, and the fourth 9
    // of "-9999" is dropped. "-05" stays whole in k, but the phase stops at "-0".
    const Case cases[] = {
        {2, "-999", "SS-999"}, {2, "-9999", "SS-999"}, {2, "12.5", "SSS125"}, {2, "1/2", "SSSS12"},
        {2, "05", "SSSSS0"},   {2, "-05", "SSSS-0"},   {2, "5-", "SSSSS5"},   {1, "-05", "SSS-05"},
        {1, "05", "SSSSS0"},   {1, "25", "SSSS25"},    {0, "1.25", "SS1.25"},
    };
    for (const Case& c : cases) {
        std::string entry = graphs::EmptyEntry();
        for (const char* k = c.keys; *k; ++k) {
            int key = *k;
            // Digits are passed as their own characters, which equal their virtual key codes;
            // minus, point and slash have separate codes and must be translated.
            if (*k == '-')
                key = graphs::VK_OEM_MINUS;
            else if (*k == '.')
                key = graphs::VK_OEM_PERIOD;
            else if (*k == '/')
                key = graphs::VK_OEM_2;
            graphs::TypeKey(entry, c.field, key, true);
        }
        EXPECT_EQ(entry, c.entry) << c.field << " " << c.keys;
    }
}

class TavrelAppTest : public graphs::test_support::GraphAppTest {
protected:
    TavrelAppTest() : GraphAppTest(TavrelProgram(), "tavrel.ini") {}
    // Looks at the 3 x 3 block around the point, so a curve rounded one pixel to either side still
    // counts.
    bool RedNear(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == kRed)
                    return true;
        return false;
    }
    // QRect's right() and bottom() are the last column and row inside it, hence the <= in both
    // loops.
    int BlackIn(const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += At(x, y) == kBlack ? 1 : 0;
        return n;
    }
};

TEST_F(TavrelAppTest, WhereAllowDupStands) {
    struct Case {
        const char* ini;
        bool mutex;
    };
    // The program names the WINDOW section for this key, so the same line under INIT has no effect
    // and the mutex is still taken.
    const Case cases[] = {
        {"[WINDOW]\nALLOW_DUP=1\n", false},
        {"[INIT]\nALLOW_DUP=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ASSERT_TRUE(Start(c.ini));
        EXPECT_EQ(app->holdsMutex(), c.mutex);
        EXPECT_EQ(platform::cp932ToUtf8(platform::fromQString(frame()->windowTitle())),
                  "三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ");
        // Each round must end the application before the next Start reads another INI text.
        Stop();
    }
}

TEST_F(TavrelAppTest, StartKeysAndTheReset) {
    // Three of the values need correcting: the step 0.5 is raised to its minimum of 1 and keeps
    // its one place, and the phase 12.7 is rounded to 13. Forms count from 0, so 2 is the tangent.
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\n式=2\nθ幅=0.5\nα=12.7\nｋ=3\n"));
    const graphs::GraphSlots& g = screen().graph;
    EXPECT_EQ(g.currentForm(), 2);
    EXPECT_EQ(FieldText(3), "1.0") << "the θ step is at least 1 also with a place";
    EXPECT_EQ(FieldText(2), "13") << "the phase is whole";
    EXPECT_EQ(g.places(2), 0);
    EXPECT_EQ(FieldText(1), "3");

    Click(Centre(graphs::kResetButton));
    EXPECT_EQ(g.currentForm(), 0);
    // The reset sets the θ step to 1, not to the 15 used at a start without the key, which the
    // restart below checks.
    const char* reset[] = {"1", "1", "0", "1", "1"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FieldText(i), reset[i]) << i;

    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(FieldText(3), "15") << "the θ step without the key";
}

TEST_F(TavrelAppTest, TypingThePhaseAndKAndTheirHelp) {
    ASSERT_TRUE(Start());
    Click(Centre(kFields[2]));
    Move(Centre(kFields[2]));
    Ticks(1);
    // The phase has a help text of its own without the hint about double-clicking, because its
    // number of places cannot change; k shows the text with the hint, 12.
    EXPECT_EQ(screen().helpId, 13);
    Type("-9999.\n");
    EXPECT_EQ(FieldText(2), "-999");
    DoubleClick(Centre(kFields[2]));
    EXPECT_EQ(screen().graph.places(2), 0) << "a double-click leaves the phase whole";

    Click(Centre(kFields[1]));
    Move(Centre(kFields[1]));
    Ticks(1);
    EXPECT_EQ(screen().helpId, 12);
    // The entry itself accepts 25; the limit of 20 is applied when Enter closes the field.
    Type("25\n");
    EXPECT_EQ(FieldText(1), "20");
    // One click up adds 1, from -999 to -998.
    Click(Spin(2, true));
    EXPECT_EQ(FieldText(2), "-998");
}

TEST_F(TavrelAppTest, TheFormulaLineDrawsTheFunctionNameFromTheSkin) {
    ASSERT_TRUE(Start("[起動ﾊﾟﾗﾒｰﾀ]\nａ=2\nｋ=3\nα=30\n"));
    Move(QPoint(600, 460));
    // "y=2!\1!(3C+30R)": 14 cells centred on 213, the name in cells 3 to 5
    const QImage drawn = screen().backBuffer().copy(182, 16, 23, 12);
    // The names stand 24 pixels apart in the skin, three cells of 8, so sin begins at 481 and cos
    // at 505, and 23 columns stay within one name. The second comparison also proves that the two
    // pictures differ, so the first cannot pass on two blank strips.
    EXPECT_EQ(drawn, screen().skin().copy(481, 730, 23, 12)) << "sin";
    EXPECT_NE(drawn, screen().skin().copy(505, 730, 23, 12)) << "not cos";
}

TEST_F(TavrelAppTest, TheTangentsBranchesEndAtTheAsymptotes) {
    for (const char* a : {"1", "-1"}) {
        SCOPED_TRACE(a);
        // The joined string is a temporary that lives until the full expression ends, so its
        // c_str() stays valid throughout Start.
        ASSERT_TRUE(Start((std::string("[起動ﾊﾟﾗﾒｰﾀ]\n式=2\nａ=") + a + "\n").c_str()));
        // θ = 45°: x 4.5 units, value ±1 = 40 pixels
        EXPECT_TRUE(RedNear(231, a[0] == '-' ? 280 : 200));
        // the asymptotes at ±90°, ±270°, ±450°: 36 pixels per 90°
        for (int column : {249, 177, 321, 105, 393, 33}) {
            // The edges lie 5 units from the axis. tan θ reaches 5 at about 78.7°, some 4.5 pixels
            // before the asymptote, so the three columns on either side must be free of red unless
            // two branches were joined.
            for (int x = column - 3; x <= column + 3; ++x)
                for (int y = 45; y <= 435; ++y)
                    ASSERT_NE(At(x, y), kRed)
                        << "joined across " << column << " at " << x << "," << y;
            bool top = false, bottom = false;
            // Five columns either way take in the place where each branch leaves the plot. Both
            // sides are searched because a = -1 swaps which branch goes up and which goes down.
            for (int x = column - 5; x <= column + 5; ++x) {
                top |= At(x, 40) == kRed;
                bottom |= At(x, 440) == kRed;
            }
            EXPECT_TRUE(top && bottom) << "both branches reach the edges at " << column;
        }
        Stop();
    }
}

TEST_F(TavrelAppTest, TheAngleAxisLabelsFollowTheZoom) {
    struct Case {
        const char* zoom;
        std::vector<int> labelled, unlabelled; // degrees
    };
    // The spacing of the labels shrinks as the zoom grows: 180° at 1.5 is 108 pixels, 90° at 2 is
    // 72, 45° at 5 is 90 and 15° at 10 is 60.
    const Case cases[] = {
        {"1.5", {180}, {90}},
        {"2", {90, 180}, {45}},
        {"5", {45, 90}, {15}},
        {"10", {15, 30}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ASSERT_TRUE(Start((std::string("[起動ﾊﾟﾗﾒｰﾀ]\n倍率=") + c.zoom + "\n").c_str()));
        const double z = screen().zoom();
        // a degree is 0.4 x zoom pixels; labels stand below the axis
        const auto ink = [&](int degrees) {
            // The cast cuts off the fraction; the ten columns searched on either side absorb a
            // pixel lost that way.
            const int x = 213 + static_cast<int>(0.4 * z * degrees);
            return BlackIn(QRect(x - 10, 243, 21, 9));
        };
        for (int d : c.labelled)
            EXPECT_GT(ink(d), 0) << d;
        for (int d : c.unlabelled)
            EXPECT_EQ(ink(d), 0) << d;
        Stop();
    }
}

TEST_F(TavrelAppTest, TheStepsDegreeSignFollowsThePointsBoxAndAGraphIsKept) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(At(587, 281), kGrey) << "points off: the grey degree sign";
    Click(Centre(graphs::kCheckBoxes[0]));
    EXPECT_EQ(screen().graph.showPoints, 1);
    EXPECT_EQ(At(587, 281), kWhite);
    // The sign's paper starts at (587, 281). Its pattern is drawn 1 right and 2 down, and the
    // first dot is in the pattern's second column, which gives (589, 283).
    EXPECT_EQ(At(589, 283), kBlack);
    EXPECT_EQ(At(560, 284), kWhite) << "the number area is white";

    Click(Centre(graphs::kCheckBoxes[2]));
    Click(Spin(0, true)); // a = 2 in slot 1; y = sinθ stays
    EXPECT_EQ(screen().graph.current, 1);
    // Slot 0 must still hold a = 1, whose factor is left out of the text.
    EXPECT_EQ(FormulaText(screen().graph, 0, 0), "y=!\1!C");
    EXPECT_TRUE(view()->panel()->isVisible());
    // θ = 90°: the kept sine at value 1, the current one at 2
    EXPECT_TRUE(RedNear(249, 200));
    // One unit is 40 pixels up from row 240, so a = 2 peaks at row 160 and the kept curve at row
    // 200.
    EXPECT_EQ(At(249, 160), screen().graphColour(1));
    Screenshot("tavrel-kept-graph");
}

} // namespace
} // namespace simulations::tavrel
