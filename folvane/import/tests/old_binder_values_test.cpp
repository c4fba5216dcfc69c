// Values of old binders: colours, numbers, program links, file names and
// the size pictures are kept at.

#include "folvane/import/old_binder_values.h"
#include "folvane/import/old_import_support.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace folvane {
namespace {

TEST(OldBinderValuesTest, ColoursAndNumbers) {
    struct Colour {
        std::u16string_view text;
        uint32_t colour;
    };
    // The first hex pair lands in the lowest byte, so #FF0000 gives 0x0000FF. The # may be
    // missing, blanks are passed over, and an empty text gives 0.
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
    // Characters other than hex digits are skipped and do not end the number: 1, f and A remain,
    // 0x1FA.
    EXPECT_EQ(ParseWideHex(u"x1f-A"), 0x1FAu);

    struct Number {
        std::u16string_view text;
        int32_t value;
    };
    // Reading ends at the first character that is no digit; a minus sign is one, so -5 gives 0. A
    // number too large for int32_t is held at 1000000000.
    const Number numbers[] = {
        {u"720px", 720}, {u"12pt", 12}, {u"", 0}, {u"-5", 0}, {u"99999999999999", 1000000000},
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(ParseLeadingDecimal(n.text), n.value)
            << std::string(n.text.begin(), n.text.end());
    }
}

TEST(OldBinderValuesTest, ProgramExtensions) {
    for (const std::u16string_view program :
         {u".exe", u".EXE", u".Com", u".bat", u".cmd", u".PIF", u".scr", u".Lnk"}) {
        EXPECT_TRUE(IsExecutableExtension(program));
    }
    for (const std::u16string_view other : {u".wav", u"exe", u".exe2", u"", u".txt"}) {
        EXPECT_FALSE(IsExecutableExtension(other));
    }
}

TEST(OldBinderValuesTest, LinksThatStartAProgramBehindWhatTheNameHides) {
    // The extension is hidden by a query, a fragment, a slash inside the query, trailing dots and
    // blanks, or an escape such as %65 for e. In a#b.exe the # may belong to the file's name, so
    // the text behind it counts too.
    for (const std::u16string_view href :
         {u"tools\\setup.EXE", u"http://host/setup.exe?lang=ja", u"setup.exe#top",
          u"http://host/run.exe?from=/a/b", u"setup.exe.", u"setup.exe . ", u"setup%2Eexe",
          u"setup.ex%65", u"a#b.exe", u"desk.lnk"}) {
        EXPECT_TRUE(LinkStartsProgram(href)) << platform::utf16ToUtf8(href);
    }
    // A program's name in the query does not count, nor does one followed by a slash. The cut-off
    // escape %2 and the bare % give no match either.
    for (const std::u16string_view href :
         {u"http://www.example.jp/", u"voice.wav", u"exe", u"page.html#part.exe2", u"a.exe/",
          u"http://host/page.html?file=setup.exe", u"setup%2", u"100%.txt"}) {
        EXPECT_FALSE(LinkStartsProgram(href)) << platform::utf16ToUtf8(href);
    }
}

TEST(OldBinderValuesTest, FilesStayInsideTheBinderFolder) {
    struct Case {
        std::u16string_view name;
        const char* path; // "" refused
    };
    // The name alone is judged here, as the test makes no files under /b/. A backslash separates
    // like a slash; a name that climbs out, starts at a root or has an empty part is refused.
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

TEST(OldBinderValuesTest, OnlyRegularFilesWhoseRealPlaceIsInsideTheFolderAreRead) {
    namespace fs = std::filesystem;
    const platform::test_support::TempDir temp{"fvfiles"};
    const std::string root = temp.path();
    fs::create_directories(root + "/b/sub");
    std::ofstream(root + "/b/pic.png") << "p";
    std::ofstream(root + "/b/sub/deep.png") << "p";
    std::ofstream(root + "/secret.png") << "s";
    fs::create_symlink("pic.png", root + "/b/same.png");
    fs::create_symlink("sub", root + "/b/linked");
    fs::create_symlink("../secret.png", root + "/b/out.png");
    fs::create_symlink(root + "/secret.png", root + "/b/absolute.png");
    // Through this link up/secret.png has no .. in it, yet its real place is outside b.
    fs::create_symlink(root, root + "/b/up");
    fs::create_symlink("/dev/zero", root + "/b/zero.png");
    // The pipe lies inside the folder, so its type alone rules it out; opening it for reading
    // would wait for a writer.
    ASSERT_EQ(mkfifo((root + "/b/pipe.png").c_str(), 0600), 0);
    // The binder's folder may itself be reached through a link.
    fs::create_symlink("b", root + "/alias");
    struct Case {
        const char* folder;
        std::u16string_view name;
        bool read;
    };
    // The /alias/ case needs the folder resolved as well as the file: the real path of pic.png
    // runs through b, not alias.
    const Case cases[] = {
        {"/b/", u"pic.png", true},        {"/b/", u"same.png", true},
        {"/b/", u"sub/deep.png", true},   {"/b/", u"linked/deep.png", true},
        {"/alias/", u"pic.png", true},    {"/b/", u"out.png", false},
        {"/b/", u"absolute.png", false},  {"/b/", u"up/secret.png", false},
        {"/b/", u"zero.png", false},      {"/b/", u"pipe.png", false},
        {"/b/", u"sub", false},           {"/b/", u"missing.png", false},
        {"/b/", u"../secret.png", false},
    };
    for (const Case& c : cases) {
        const std::string folder = root + c.folder;
        const std::string path = ReadableBinderFile(folder, c.name);
        EXPECT_EQ(path.empty(), !c.read) << c.folder << platform::utf16ToUtf8(c.name);
        if (c.read) {
            // An accepted file keeps the name the binder gave: same.png comes back as same.png,
            // not as its target pic.png.
            EXPECT_EQ(path, FileInBinderFolder(folder, c.name));
        }
    }
}

TEST(OldBinderValuesTest, PicturesAreShrunkToAFramesLargestPicture) {
    struct Size {
        int width, height, keptWidth, keptHeight;
    };
    // These fit a box of 1280 by 1024 with proportions kept. For 1000x3000 the height decides:
    // 1000 * 1024 / 3000 = 341.3, kept as 341. 1279x1023 fits and is not enlarged; 4000x2 comes to
    // 0.64 high, kept as 1.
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
