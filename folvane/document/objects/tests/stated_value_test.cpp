/*
 * Checks how a text value gathered from several sources records agreement or difference in its
 * state, and how its stored text is converted and cut.
 */
#include "folvane/document/objects/stated_value.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

TEST(AttributeMergeTest, DifferingValueMakesStateTwoAndKeepsTheFirst) {
    StatedText64 value;
    MergeTextValue64(u"A", value);
    MergeTextValue64(u"A", value);
    EXPECT_EQ(value.state, 1);
    // The last A equals the kept text, yet the state stays 2.
    MergeTextValue64(u"B", value);
    MergeTextValue64(u"A", value);
    EXPECT_EQ(value.state, 2);
    EXPECT_EQ(WideView(value.value), u"A");

    StatedText64 converted;
    SetWideText64("\x96\xb3\x91\xe8", converted); // "無題" in code page 932
    EXPECT_EQ(converted.state, 1);
    EXPECT_EQ(WideView(converted.value), u"無題");

    StatedText64 cut;
    SetTextValue64(std::u16string(100, u'x'), cut);
    EXPECT_EQ(WideView(cut.value).size(), 63u);
}

} // namespace
} // namespace folvane
