// The text rules of the registration pages: item names, keyword texts and
// the representative file of a group.

#include "dokubox/shell/register/register_rules.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

TEST(RegisterRulesTest, AnItemIsRegisteredUnderTheLastElementOfItsPath) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {S("http://host/dav/資料/単元.html"), S("単元.html")}, // code page 932 already
        {"http://host/dav/folder/", "folder"},                 // one trailing slash goes
        {"/home/t/教材/図.png", S("図.png")},                  // a local path is UTF-8
        {"/home/t/drawings/", "drawings"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegisterItemName(c.path), c.name) << c.path;
    }
}

TEST(RegisterRulesTest, OnlySingleByteBlanksAreTrimmed) {
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"  abc  ", "abc"},
        {"\t a b \r\n", "a b"},
        {"   ", ""},
        {S("　全角　"), S("　全角　")}, // full-width spaces are characters of their own
        {S(" 　 "), S("　")},
        {S(" 表 "), S("表")}, // 95 5C: its second byte is no backslash, and kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimRegisterBlanks(c.text), c.trimmed) << c.text;
    }
}

TEST(RegisterRulesTest, TheKeywordTextJoinsTheKeywordsThatAreLeft) {
    std::array<std::string, kKeywordCount> keywords = {" abc ", "", "def", "  ", ""};
    EXPECT_EQ(JoinKeywordText(keywords), "abc\rdef");
    // Trimmed in place: the page shows them so for the next file.
    EXPECT_EQ(keywords, (std::array<std::string, kKeywordCount>{"abc", "", "def", "", ""}));

    std::array<std::string, kKeywordCount> blank = {"", " ", "", "\t", ""};
    EXPECT_EQ(JoinKeywordText(blank), "");

    std::array<std::string, kKeywordCount> wide = {"", S("　　"), "x", "", ""};
    EXPECT_EQ(JoinKeywordText(wide), S("　　") + "\rx");
}

TEST(RegisterRulesTest, TheRepresentativeFileOfAGroup) {
    using Names = std::vector<std::string>;
    const struct {
        Names names;
        int chosen;
    } cases[] = {
        {{"Index.HTM", "a.html", "index.html"}, 0}, // whichever index comes first
        {{"a.html", "INDEX.html"}, 1},              // an index before any other page
        {{"b.htm", "Folvane.HTML", "index.htm"}, 2},
        {{"b.htm", "FOLVANE.html"}, 1}, // the binder's page before any other page
        {{"a.txt", "b.HTM", "c.html"}, 1},
        {{"a.txt", "b.png", "html", "c.xhtml", "index.html.bak"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseRepresentative(c.names), c.chosen) << ::testing::PrintToString(c.names);
    }
}

} // namespace
} // namespace dokubox
