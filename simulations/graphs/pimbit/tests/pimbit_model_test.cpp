// The primary-school graph state without a window: the start parameters and
// their normalisation, the scale classes, the reset, the typing rules of the
// three fields and the formula texts.

#include "simulations/graphs/pimbit/pimbit_model.h"
#include "simulations/graphs/pimbit/pimbit_program.h"

#include "simulations/graphs/framework/model/constant_entry.h"
#include "simulations/graphs/framework/model/graph_value.h"
#include "simulations/graphs/framework/tests/graph_app_fixture.h"

#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace simulations::pimbit {
namespace {

using graphs::GraphValue;

// Each row writes one INI section, reads it into a fresh graph and checks the whole start state.
// Out-of-range numbers move to the nearest limit (400 gives 350, a step of 99 gives 50, a zoom of
// 0.5 gives 1), and text that is no number reads as 0.
TEST(PimbitStartParameters, AreNormalisedClampedAndRounded) {
    struct Case {
        const char* ini; // the lines of the section
        // Expected results, not inputs. The three places columns are checked twice, against the
        // field's kind and against slot 0's decimals, because a decimal value's kind equals its
        // number of places.
        int form, line, points, classX, classY;
        double a, step, zoom;
        int placesA, placesStep, placesZoom;
    };
    // The first row, with no file, gives the defaults. The other rows name only some keys, so
    // their remaining columns repeat it. A display switch of 2 or -1 comes out as off, while a
    // form of 5 becomes 1 and -2 becomes 0.
    const Case cases[] = {
        {nullptr, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0},
        {"きまった数の大きさ=400\n", 0, 1, 0, 0, 0, 350, 1, 1, 0, 0, 0},
        {"きまった数の大きさ=-3\n", 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0},
        {"きまった数の大きさ=1.234\n", 0, 1, 0, 0, 0, 1.23, 1, 1, 2, 0, 0},
        // read into six bytes: "12.34"
        {"きまった数の大きさ=12.3456\n", 0, 1, 0, 0, 0, 12.34, 1, 1, 2, 0, 0},
        {"きまった数の大きさ=abc\n", 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0},
        {"ｘのはば=0.05\n", 0, 1, 0, 0, 0, 1, 0.1, 1, 0, 1, 0},
        {"ｘのはば=0.15\n", 0, 1, 0, 0, 0, 1, 0.15, 1, 0, 1, 0},
        {"ｘのはば=99\n", 0, 1, 0, 0, 0, 1, 50, 1, 0, 0, 0},
        {"倍率=12\n", 0, 1, 0, 0, 0, 1, 1, 10, 0, 0, 0},
        {"倍率=0.5\n", 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1},
        {"倍率=2.5\n", 0, 1, 0, 0, 0, 1, 1, 2.5, 0, 0, 1},
        {"ｘ目盛り=20\nｙ目盛り=-5\n", 0, 1, 0, 2, 0, 1, 1, 1, 0, 0, 0},
        {"ｘ目盛り=30\nｙ目盛り=100\n", 0, 1, 0, 3, 4, 1, 1, 1, 0, 0, 0},
        {"式=5\n線ｸﾞﾗﾌ=2\n点ｸﾞﾗﾌ=1\n", 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
        {"式=-2\n線ｸﾞﾗﾌ=0\n点ｸﾞﾗﾌ=-1\n", 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no INI");
        // A new folder for each row keeps one row's INI from being read by the next, which matters
        // for the row that writes none.
        platform::test_support::TempDir dir;
        const std::string ini = dir.file("pimbit.ini");
        if (c.ini)
            std::ofstream(ini, std::ios::binary)
                << platform::sjis(std::string("[起動ﾊﾟﾗﾒｰﾀ]\n") + c.ini);
        PimbitGraph g;
        ReadStartParameters(g, ini);
        const graphs::GraphSlots& s = g.table;
        EXPECT_EQ(s.form[0], c.form);
        EXPECT_EQ(s.showLine, c.line);
        EXPECT_EQ(s.showPoints, c.points);
        // Points count 1 and the line counts 2, so the default of line without points gives 2 and
        // both together give 3.
        EXPECT_EQ(s.show[0], c.points + 2 * c.line);
        EXPECT_EQ(g.scaleClassX, c.classX);
        EXPECT_EQ(g.scaleClassY, c.classY);
        const double values[] = {c.a, c.step, c.zoom};
        const int places[] = {c.placesA, c.placesStep, c.placesZoom};
        // The fields have their own numbering; kConstantOf turns a field into the constant's row
        // in the slot table.
        for (int f = 0; f < kFieldCount; ++f) {
            EXPECT_DOUBLE_EQ(g.field(f).value, values[f]) << f;
            EXPECT_EQ(g.field(f).kind, places[f]) << f;
            EXPECT_EQ(s.decimals[kConstantOf[f]][0], places[f]) << f;
            // every slot starts with slot 0's record, without its places
            EXPECT_DOUBLE_EQ(s.values[kConstantOf[f]][7].value, values[f]) << f;
            // Slot 7 stands for a slot not yet used: it has the start value but shows 0 places,
            // even where slot 0 shows 2, as with 1.234.
            EXPECT_EQ(s.decimals[kConstantOf[f]][7], 0) << f;
        }
    }
}

// The pairs lie on both sides of each boundary: a new class begins at 3, 8, 30 and 75. Below 3,
// negatives included, the class is 0, and 1000 still gives 4.
TEST(PimbitStartParameters, ScaleClassesByBands) {
    const std::pair<int, int> cases[] = {{-5, 0}, {2, 0},  {3, 1},  {7, 1},  {8, 2},
                                         {29, 2}, {30, 3}, {74, 3}, {75, 4}, {1000, 4}};
    for (const auto& [value, scaleClass] : cases)
        EXPECT_EQ(ScaleClassOf(value), scaleClass) << value;
}

// The INI differs from the defaults in each value it sets, so a reset to the defaults would fail
// here. The state is then changed in slot, form, constant, places, scale and display before the
// reset.
TEST(PimbitStartParameters, TheResetReturnsToTheStartValuesNotToDefaults) {
    platform::test_support::TempDir dir;
    const std::string ini = dir.file("pimbit.ini");
    std::ofstream(ini, std::ios::binary)
        << platform::sjis("[起動ﾊﾟﾗﾒｰﾀ]\n式=1\nｙ目盛り=10\nきまった数の大きさ=2.5\n点ｸﾞﾗﾌ=1\n");
    PimbitGraph g;
    ReadStartParameters(g, ini);
    graphs::GraphSlots& s = g.table;
    s.keepState = graphs::kKeepOn;
    ASSERT_TRUE(s.MoveCurrentToFreeSlot());
    s.form[s.current] = 0;
    // A fraction record holds its kind, numerator, denominator and quotient, here 3/4 = 0.75. It
    // goes into the current slot, which the move above has just changed.
    s.value(0) = {graphs::kFraction, 3, 4, 0.75};
    s.places(0) = 2;
    g.scaleClassX = 4;
    g.scaleClassY = 0;
    s.showPoints = 0;

    ResetToStart(g);
    EXPECT_EQ(s.current, 0);
    EXPECT_EQ(s.form[0], 1);
    EXPECT_EQ(s.form[1], 0);
    EXPECT_EQ(g.scaleClassX, 0);
    EXPECT_EQ(g.scaleClassY, 2);
    EXPECT_DOUBLE_EQ(g.field(kFieldA).value, 2.5);
    // One place comes from the start value 2.5 and replaces the 2 set above.
    EXPECT_EQ(s.places(0), 1);
    // The INI turns points on and leaves out the line, which is on by default, so both are shown.
    EXPECT_EQ(s.show[0], graphs::kShowBoth);
    EXPECT_EQ(s.show[1], graphs::kShowNone) << "the kept graph is gone";
    EXPECT_EQ(s.keepState, graphs::kKeepOff);
}

// The entry after typing the keys into an empty one.
std::string Typed(int field, const char* keys) {
    std::string entry = graphs::EmptyEntry();
    for (const char* k = keys; *k; ++k)
        TypeKey(entry, field, graphs::test_support::KeyOf(*k));
    return entry;
}

TEST(PimbitEntry, EachFieldTakesItsDigitsAndNoSign) {
    struct Case {
        int field;
        const char* keys;
        const char* entry;
    };
    // Field a takes three whole digits, two decimals and a two-digit denominator: 1.256 loses its
    // 6 and 3/123 its last 3. A leading 0 in a blocks the 5 of "05", while the zoom refuses the 0
    // itself and keeps the 5. Step and zoom stop at one decimal. The < key removes the last
    // character, so "12<3" leaves 13.
    const Case cases[] = {
        {kFieldA, "9999", "SSS999"},     {kFieldA, "1.256", "SS1.25"},
        {kFieldA, "3/4", "SSS3/4"},      {kFieldA, "3/123", "SS3/12"},
        {kFieldA, "3/05", "SSS3/5"},     {kFieldA, "-5", "SSSSS5"},
        {kFieldA, "5-", "SSSSS5"},       {kFieldA, "05", "SSSSS0"},
        {kFieldA, "./3", "SSSSS3"},      {kFieldA, "1./", "SSSS1."},
        {kFieldA, "1/.", "SSSS1/"},      {kFieldA, "12<3", "SSSS13"},
        {kFieldStep, "123", "SSSS12"},   {kFieldStep, "1.25", "SSS1.2"},
        {kFieldStep, "0.5", "SSS0.5"},   {kFieldZoom, "05", "SSSSS5"},
        {kFieldZoom, "5/2", "SSS5/2"},   {kFieldZoom, "10.55", "SS10.5"},
        {kFieldZoom, "12/34", "SS12/3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Typed(c.field, c.keys), c.entry) << c.field << " " << c.keys;
}

TEST(PimbitFormulaText, ProportionAndInverseProportion) {
    struct Case {
        int form;
        GraphValue a;
        const char* text;
    };
    // A factor of 1 is left out of form 0 but written in form 1, where it is the numerator. A zero
    // constant removes x from either form and keeps its places, so one place gives 0.0. The 1.25
    // row shows that a decimal's text comes from the value, not from the numerator and
    // denominator.
    const Case cases[] = {
        {0, {graphs::kWhole, 1, 1, 1}, "y=x"},
        {1, {graphs::kWhole, 1, 1, 1}, "y=1Wx"},
        {0, {graphs::kWhole, 2, 1, 2}, "y=2Kx"},
        {1, {graphs::kTwoPlaces, 1, 1, 1.25}, "y=1.25Wx"},
        {0, {graphs::kWhole, 0, 1, 0}, "y=0"},
        {1, {graphs::kOnePlace, 0, 1, 0}, "y=0.0"},
        {0, {graphs::kFraction, 3, 4, 0.75}, "y=(3/4)Kx"},
        {1, {graphs::kFraction, 1, 2, 0.5}, "y=(1/2)Wx"},
    };
    for (const Case& c : cases) {
        graphs::GraphSlots g;
        // The first index is the constant and the second the slot. Slot 2 is used so that reading
        // slot 0 by mistake would show.
        g.values[0][2] = c.a;
        EXPECT_EQ(FormulaText(g, c.form, 2), c.text) << c.text;
    }
}

} // namespace
} // namespace simulations::pimbit
