// The step list: numbering of captions, the "$" captions of each program,
// the scroll ranges and the scroll to the end.

#include "simulations/equations/shared/view/step_list.h"
#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/tests/equation_fixture.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simulations::equations {
namespace {

// Checks the step list without a session: captions are added directly and read back as shown, and
// terms are added to make the content larger than the window. Captions go in as CP932 and are
// converted back for comparison. The expected scroll values are derived from the window size and
// the glyph widths.
std::vector<std::string> Captions(const CStepList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.entryCount(); ++i)
        texts.push_back(platform::cp932ToUtf8(list.entries()[static_cast<std::size_t>(i)].pText));
    return texts;
}

// Before any numbered caption, one program shows "$" captions without a number while the other
// numbers them. Once a numbered caption stands, both drop them, and a dropped caption uses up no
// number: "e" follows "c" directly.
TEST(StepList, DollarCaptionsByProgram) {
    const struct {
        Variant variant;
        std::vector<const char*> added;
        std::vector<std::string> shown;
    } cases[] = {
        {Variant::Applied, {"$  a", "$  b", "c", "$d", "e"}, {"  a", "  b", "(1) c", "(2) e"}},
        {Variant::Plain,
         {"$計算します。", "c", "$計算します。", "e"},
         {"(1) 計算します。", "(2) c", "(3) e"}},
    };
    for (const auto& c : cases) {
        CStepList list(c.variant, QSize(486, 286), GlyphSheet());
        for (const char* text : c.added)
            list.AddText(platform::sjis(text));
        EXPECT_EQ(Captions(list), c.shown);
        // Numbering starts again after a clear.
        list.Clear();
        list.AddText(platform::sjis("x"));
        EXPECT_EQ(Captions(list), std::vector<std::string>{"(1) x"});
    }
}

TEST(StepList, RangesAndTheScrollToTheEnd) {
    CStepList list(Variant::Plain, QSize(200, 100), GlyphSheet());
    list.AddText(platform::sjis("a"));
    EXPECT_FALSE(list.VerticalRange().enabled()) << "content shorter than the window";

    // Six times four digits, five plus signs, the equals sign and X make 31 glyphs.
    const ExpPtr wide = test_support::Parse("1234+1234+1234+1234+1234+1234=X ");
    ASSERT_TRUE(wide);
    for (int i = 0; i < 8; ++i) {
        list.AddText(platform::sjis("step"));
        list.AddExp(*wide);
    }
    EXPECT_TRUE(list.VerticalRange().enabled());
    const CStepList::ScrollRange h = list.HorizontalRange();
    EXPECT_TRUE(h.enabled());
    // The last position puts the right edge of the content at the window's edge: 450 + 12 + 60 =
    // 522, less 200, is 322.
    EXPECT_EQ(h.maximum, list.contentWidth() - 200);
    EXPECT_EQ(list.contentWidth(), 15 * 30 + 12 + 60); // 31 glyphs wide, plus 60

    // The bottom request lands where page-downs end.
    list.Scroll(Qt::Vertical, ScrollRequest::Bottom);
    const int bottom = list.scrollY();
    list.Scroll(Qt::Vertical, ScrollRequest::Top);
    // Far more pages than the content has, so the position is held at its limit.
    for (int i = 0; i < 50; ++i)
        list.Scroll(Qt::Vertical, ScrollRequest::PageDown);
    EXPECT_EQ(list.scrollY(), bottom);

    list.Scroll(Qt::Vertical, ScrollRequest::Top);
    // Moves sideways first, so that the zero below proves ScrollToEnd resets the horizontal
    // position.
    list.Scroll(Qt::Horizontal, ScrollRequest::LineDown);
    list.ScrollToEnd();
    EXPECT_EQ(list.scrollX(), 0);
    // The end position leaves 20 of the window's 100 pixels free below the content.
    EXPECT_EQ(list.scrollY() + 100 - 20, list.contentHeight());
}

} // namespace
} // namespace simulations::equations
