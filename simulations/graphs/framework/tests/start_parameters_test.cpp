/*
 * Checks how the start values of a graph program are read from its INI file into the slot table.
 * Each test passes only its key lines to Read, which adds the section header, writes a temporary
 * file in code page 932 and returns the filled table by value. Keys supplies the key names and
 * defaults and kLimits the bounds, so the expected numbers below follow from these two.
 */
#include "simulations/graphs/framework/model/start_parameters.h"

#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace simulations::graphs {
namespace {

using platform::sjis;

// The last field is the number of forms: with 2, the forms 0 and 1 are valid. The five default
// texts stand in the order of the five constant names.
StartParameterKeys Keys() {
    return {sjis("起動ﾊﾟﾗﾒｰﾀ"),
            sjis("式"),
            sjis("点ｸﾞﾗﾌ"),
            sjis("線ｸﾞﾗﾌ"),
            {sjis("ａ"), sjis("ｂ"), sjis("ｃ"), sjis("ｘ幅"), sjis("倍率")},
            {"1", "0", "0", "1", "1"},
            2};
}

// Each row holds the lower bound without decimal places, the lower bound with places, and the
// upper bound. Only the x step differs in the first two: 1 and 0.1.
const ConstantLimits kLimits{
    {{-50, -50, 50}, {-50, -50, 50}, {-50, -50, 50}, {1, 0.1, 50}, {1, 1, 50}}};

// The INI in code page 932, as the programs' INI files are written.
GraphSlots Read(const std::string& lines) {
    platform::test_support::TempDir dir;
    const std::string path = dir.file("quenby.ini");
    std::ofstream(path, std::ios::binary) << sjis("[起動ﾊﾟﾗﾒｰﾀ]\r\n") << sjis(lines);
    GraphSlots slots;
    ReadStartParameters(slots, path, Keys(), kLimits);
    return slots;
}

TEST(StartParameters, TheDefaultsStartWithYEqualsXSquared) {
    const GraphSlots s = Read("");
    EXPECT_EQ(s.form[0], 0);
    EXPECT_EQ(s.showPoints, 0);
    EXPECT_EQ(s.showLine, 1);
    const double expected[] = {1, 0, 0, 1, 1};
    for (int i = 0; i < kMaxConstants; ++i) {
        EXPECT_EQ(s.values[i][0].value, expected[i]) << i;
        EXPECT_EQ(s.values[i][0].kind, kWhole) << i;
        EXPECT_EQ(s.values[i][9].value, expected[i]) << "copied into every slot";
    }
}

TEST(StartParameters, ValuesAreNormalisedClampedAndRounded) {
    struct Case {
        const char* name;
        const char* line;
        int constant;
        double value;
        int places; // decimal places and record kind of slot 0
        const char* shown;
    };
    // A text is cut, bounded and rounded in turn: 1.23456 is cut to five characters, 1.234, and
    // ends as 1.23 with two places. For the x step 0.05 is raised to 0.1, the bound that goes with
    // a place.
    const Case cases[] = {
        {"below the range", "ａ=-60\r\n", 0, -50, 0, "-50"},
        {"x step with a place", "ｘ幅=0.5\r\n", 3, 0.5, 1, "0.5"},
        {"x step below its bound", "ｘ幅=0.05\r\n", 3, 0.1, 1, "0.1"},
        {"zoom rounded by formatting", "倍率=2.26\r\n", 4, 2.3, 1, "2.3"},
        {"c rounded to whole, keeps its place", "ｃ=1.5\r\n", 2, 2, 1, "2.0"},
        {"cut to five characters", "ｂ=1.23456\r\n", 1, 1.23, 2, "1.23"},
        {"unreadable text", "ａ=abc\r\n", 0, 0, 0, "0"},
        {"zoom above the range", "倍率=99\r\n", 4, 50, 0, "50"},
        {"an exponent", "ａ=1e5\r\n", 0, 50, 0, "50"},
        {"infinite", "ｂ=-inf\r\n", 1, -50, 0, "-50"},
        {"not a number", "ｃ=nan\r\n", 2, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        const GraphSlots s = Read(c.line);
        EXPECT_DOUBLE_EQ(s.values[c.constant][0].value, c.value) << c.name;
        EXPECT_EQ(s.decimals[c.constant][0], c.places) << c.name;
        // The record kind of a decimal number equals its count of places, so one expected number
        // serves both checks.
        EXPECT_EQ(s.values[c.constant][0].kind, c.places) << c.name;
        EXPECT_EQ(ValueText(s.values[c.constant][0], true), c.shown) << c.name;
        EXPECT_EQ(s.decimals[c.constant][1], 0) << "other slots allow no places";
    }
}

TEST(StartParameters, FormAndSwitchesOutsideTheirRangeBecomeZero) {
    // Form 2 is one past the last of two forms. The switches know 0 and 1, so the 5 and -1 further
    // down fall back to 0.
    GraphSlots s = Read("式=2\r\n点ｸﾞﾗﾌ=1\r\n線ｸﾞﾗﾌ=0\r\n");
    EXPECT_EQ(s.form[0], 0);
    EXPECT_EQ(s.showPoints, 1);
    EXPECT_EQ(s.showLine, 0);
    s = Read("式=1\r\n点ｸﾞﾗﾌ=5\r\n線ｸﾞﾗﾌ=-1\r\n");
    EXPECT_EQ(s.form[0], 1);
    EXPECT_EQ(s.form[9], 1);
    EXPECT_EQ(s.showPoints, 0);
    EXPECT_EQ(s.showLine, 0);
}

} // namespace
} // namespace simulations::graphs
