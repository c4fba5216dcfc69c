/*
 * Checks typing, committing, cycling and stepping of constants. The first two tests send key
 * strings through Type, so a commit case also depends on TypeKey accepting its keys; the last one
 * sets up records by hand.
 */
#include "simulations/graphs/framework/model/constant_entry.h"

#include <gtest/gtest.h>

namespace simulations::graphs {
namespace {

// Types the keys ("0"-"9", "-", ".", "/", "<" Backspace, "#" Delete) into a
// fresh entry.
std::string Type(int field, const char* keys) {
    std::string entry = EmptyEntry();
    for (const char* k = keys; *k; ++k) {
        int key = *k;
        // Digits pass through because their key codes equal their characters. The other characters
        // need translating: the code of "." is 0x2E, which as a key is VK_DELETE and would empty
        // the entry.
        switch (*k) {
        case '-':
            key = VK_OEM_MINUS;
            break;
        case '.':
            key = VK_OEM_PERIOD;
            break;
        case '/':
            key = VK_OEM_2;
            break;
        case '<':
            key = VK_BACK;
            break;
        case '#':
            key = VK_DELETE;
            break;
        default:
            break;
        }
        TypeKey(entry, field, key);
    }
    return entry;
}

TEST(ConstantEntry, KeysThatWouldLeaveTheRangeAreRefused) {
    struct Case {
        int field;
        const char* keys;
        const char* entry;
    };
    // Each entry shows what remains after the refused keys were dropped: "3/51" keeps 3/5, and
    // "-1" for the x step loses only its minus. Fields 3 and 4 allow one decimal place, so 2.55
    // stops at 2.5 there.
    const Case cases[] = {
        {0, "51", "SSSSS5"},    {0, "50", "SSSS50"},    {0, "-50", "SSS-50"},
        {0, "05", "SSSSS0"},    {0, "123", "SSSS12"},   {0, "61", "SSSSS6"},
        {0, "1.25", "SS1.25"},  {0, "1.253", "SS1.25"}, {0, "50.1", "SSS50."},
        {0, "50.0", "SS50.0"},  {0, "3/4", "SSS3/4"},   {0, "3/0", "SSSS3/"},
        {0, "3/-0", "SSS3/-"},  {0, "3/-1", "SS3/-1"},  {0, "3/51", "SSS3/5"},
        {0, "3/50", "SS3/50"},  {0, "1./", "SSSS1."},   {0, "1/.", "SSSS1/"},
        {0, "--", "SSSSS-"},    {0, "5-", "SSSSS5"},    {3, "-1", "SSSSS1"},
        {3, "0.05", "SSS0.0"},  {4, "2.55", "SSS2.5"},  {4, "0", "SSSSSS"},
        {4, "50/49", "SS50/4"}, {0, "12<", "SSSSS1"},   {0, "12#", "SSSSSS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Type(c.field, c.keys), c.entry) << "field " << c.field << ": " << c.keys;
    // The numeric pad has its own codes for digits and point, which must give the same characters
    // as the main keys.
    std::string entry = EmptyEntry();
    TypeKey(entry, 0, VK_NUMPAD0 + 7);
    TypeKey(entry, 0, VK_DECIMAL);
    TypeKey(entry, 0, VK_NUMPAD0 + 5);
    EXPECT_EQ(entry, "SSS7.5") << "the numeric pad";
}

TEST(ConstantEntry, CommitTurnsTheEntryIntoARecord) {
    struct Case {
        int field;
        const char* keys;
        int kind;
        double value;
        int places;
        const char* shown;
    };
    // The x step turns 1/3 into a number: 33 hundredths would ask for two places, the cap makes it
    // one, and the text reads 0.3 while the value stays 1/3.
    const Case cases[] = {
        {0, "1.25", kTwoPlaces, 1.25, 2, "1.25"},
        {0, "-2.5", kOnePlace, -2.5, 1, "-2.5"},
        {0, "3/4", kFraction, 0.75, 2, "3/4"},
        {0, "3/1", kWhole, 3, 0, "3"},
        {0, "3/-1", kWhole, -3, 0, "-3"},
        {0, "-3/4", kFraction, -0.75, 2, "-3/4"},
        {0, "0/5", kWhole, 0, 0, "0"},
        {3, "1/3", kOnePlace, 1.0 / 3, 1, "0.3"},
        {3, "5/2", kOnePlace, 2.5, 1, "2.5"},
        {4, "10", kWhole, 10, 0, "10"},
    };
    for (const Case& c : cases) {
        GraphSlots slots;
        ASSERT_TRUE(CommitEntry(slots, c.field, Type(c.field, c.keys))) << c.keys;
        const GraphValue& v = slots.value(c.field);
        EXPECT_EQ(v.kind, c.kind) << c.keys;
        EXPECT_DOUBLE_EQ(v.value, c.value) << c.keys;
        EXPECT_EQ(slots.places(c.field), c.places) << c.keys;
        EXPECT_EQ(ValueText(v, true), c.shown) << c.keys;
    }
    for (const char* unfinished : {"", "-", "1.", "3/", "3/-"}) {
        GraphSlots slots;
        // The 7 stands in the slot beforehand, so a refused commit that still wrote something
        // would be noticed.
        slots.value(0).value = 7;
        EXPECT_FALSE(CommitEntry(slots, 0, Type(0, unfinished))) << unfinished;
        EXPECT_EQ(slots.value(0).value, 7) << unfinished;
    }
}

TEST(ConstantEntry, DoubleClickCyclesThePlacesAndSpinsStepByThem) {
    GraphSlots slots;
    slots.value(0) = {kTwoPlaces, 1.25, 1, 1.25};
    slots.places(0) = 2;
    // Two places are the last state for a, b and c, so this wraps to 0 and cuts 1.25 to 1; the
    // next call goes on to one place.
    CycleDecimals(slots, 0);
    EXPECT_EQ(slots.places(0), 0);
    EXPECT_EQ(slots.value(0).value, 1) << "whole numbers truncate";
    CycleDecimals(slots, 0);
    EXPECT_EQ(slots.value(0).kind, kOnePlace);

    slots.value(3) = {kOnePlace, 0.5, 1, 0.5};
    slots.places(3) = 1;
    // Truncation alone would turn 0.5 into 0 here.
    CycleDecimals(slots, 3);
    EXPECT_EQ(slots.places(3), 0);
    EXPECT_EQ(slots.value(3).value, 1) << "an x step below 1 becomes 1";

    // At two places the step is 0.01, so one step up from 0.99 has to land on 1.
    slots.value(1) = {kTwoPlaces, 0, 1, 0.99};
    slots.places(1) = 2;
    StepConstant(slots, 1, true);
    EXPECT_DOUBLE_EQ(slots.value(1).value, 1.0);
    // The places of this constant are 0, so without the fraction check it would move by a whole 1.
    slots.value(2) = {kFraction, 1, 3, 1.0 / 3};
    StepConstant(slots, 2, false);
    EXPECT_DOUBLE_EQ(slots.value(2).value, 1.0 / 3) << "a fraction does not step";
}

} // namespace
} // namespace simulations::graphs
