// Values of old binders: colours, numbers, program links, file names and
// the size pictures are kept at.

#include "folvane/import/old_binder_values.h"
#include "folvane/import/old_import_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace folvane {
namespace {

TEST(OldBinderValuesTest, ColoursAndNumbers) {
    struct Colour {
        std::u16string_view text;
        uint32_t colour;
    };
    const Colour colours[] = {
        {u"#FF0000", 0x0000FF},
        {u"#00ff00", 0x00FF00},
        {u"0000FF", 0xFF0000},
        {u"#12 34 56", 0x563412},
        {u"", 0},
    };
    for (const Colour& c : colours) {
        EXPECT_EQ(ParseHtmlColour(c.text), c.colour) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(ParseWideHex(u"x1f-A"), 0x1FAu);

    struct Number {
        std::u16string_view text;
        int32_t value;
    };
    const Number numbers[] = {
        {u"720px", 720}, {u"12pt", 12}, {u"", 0}, {u"-5", 0}, {u"99999999999999", 1000000000},
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(ParseLeadingDecimal(n.text), n.value)
            << std::string(n.text.begin(), n.text.end());
    }
}

TEST(OldBinderValuesTest, ProgramExtensions) {
    for (const std::u16string_view program : {u".exe", u".EXE", u".Com", u".bat"}) {
        EXPECT_TRUE(IsExecutableExtension(program));
    }
    for (const std::u16string_view other : {u".wav", u"exe", u".exe2", u"", u".txt"}) {
        EXPECT_FALSE(IsExecutableExtension(other));
    }
}

TEST(OldBinderValuesTest, FilesStayInsideTheBinderFolder) {
    struct Case {
        std::u16string_view name;
        const char* path; // "" refused
    };
    const Case cases[] = {
        {u"pic.png", "/b/pic.png"},
        {u"img/pic.png", "/b/img/pic.png"},
        {u"img\\pic.png", "/b/img/pic.png"},
        {u"表.png", "/b/表.png"}, // its second byte is a backslash in code page 932
        {u"../pic.png", ""},
        {u"img/../../pic.png", ""},
        {u"/etc/passwd", ""},
        {u"\\\\server\\share\\a.png", ""},
        {u"img//pic.png", ""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileInBinderFolder("/b/", c.name), c.path) << c.path;
    }
    EXPECT_EQ(BaseName(u"tools\\setup.EXE"), u"setup.EXE");
    EXPECT_EQ(BaseName(u"http://host/a/b.html"), u"b.html");
}

TEST(OldBinderValuesTest, PicturesAreShrunkToAFramesLargestPicture) {
    struct Size {
        int width, height, keptWidth, keptHeight;
    };
    const Size sizes[] = {
        {2560, 1024, 1280, 512},  {1000, 3000, 341, 1024}, {3000, 3000, 1024, 1024},
        {1279, 1023, 1279, 1023}, {4000, 2, 1280, 1},
    };
    for (const Size& s : sizes) {
        QImage image(s.width, s.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QImage kept = FitOldPicture(image);
        EXPECT_EQ(kept.width(), s.keptWidth) << s.width << "x" << s.height;
        EXPECT_EQ(kept.height(), s.keptHeight) << s.width << "x" << s.height;
    }
}

} // namespace
} // namespace folvane
