#include "folvane/app/util/attachment_opener.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace folvane {
namespace {

using platform::test_support::TempDir;

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct FileCase {
    const char* name;
    std::string_view bytes;
    OpenRefusal expected;
};

TEST(AttachmentOpenerTest, FilesThatWouldRunAreRefusedWhateverTheyAreCalled) {
    const FileCase cases[] = {
        {"notes.txt", "ただのメモ", OpenRefusal::None},
        {"plan.pdf", "%PDF-1.4", OpenRefusal::None},
        {"drawing.png", "\x89PNG\r\n", OpenRefusal::None},
        {"game.txt",
         "\x7F"
         "ELF\x02\x01\x01",
         OpenRefusal::Program},
        {"setup.dat", "MZ\x90\x00", OpenRefusal::Program},
        {"readme.txt", "#!/bin/sh\nrm -rf ~\n", OpenRefusal::Program},
        {"photo.jpg", "\xEF\xBB\xBF# a comment\n\n[Desktop Entry]\nExec=sh\n",
         OpenRefusal::Program},
        {"start.desktop", "plain words", OpenRefusal::Program},
        {"RUN.SH", "echo", OpenRefusal::Program},
        {"x.EXE", "", OpenRefusal::Program},
        {"link.LNK", "L", OpenRefusal::Program},
        {"page.hta", "<html>", OpenRefusal::Program},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        writeFile(dir.file(c.name), c.bytes);
        EXPECT_EQ(CheckAttachedFile(QString::fromStdString(dir.file(c.name))), c.expected)
            << c.name;
    }
}

TEST(AttachmentOpenerTest, TheExecuteBitMakesAProgramAndOnlyPlainFilesOpen) {
    TempDir dir;
    writeFile(dir.file("tool.txt"), "words");
    fs::permissions(dir.file("tool.txt"), fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(CheckAttachedFile(QString::fromStdString(dir.file("tool.txt"))),
              OpenRefusal::Program);
    EXPECT_EQ(CheckAttachedFile(QString::fromStdString(dir.file("gone.txt"))),
              OpenRefusal::Missing);
    EXPECT_EQ(CheckAttachedFile(QString::fromStdString(dir.path())), OpenRefusal::Missing);
    EXPECT_EQ(CheckAttachedFile(QString()), OpenRefusal::Missing);
}

TEST(AttachmentOpenerTest, OnlyWebAddressesWithAHostAreLinks) {
    const std::pair<const char*, OpenRefusal> cases[] = {
        {"http://www.example.ed.jp/page.html", OpenRefusal::None},
        {"HTTPS://Example.com/a?b=c", OpenRefusal::None},
        {"  https://example.com/  ", OpenRefusal::None},
        {"file:///etc/passwd", OpenRefusal::NotWeb},
        {"javascript:alert(1)", OpenRefusal::NotWeb},
        {"ftp://example.com/x", OpenRefusal::NotWeb},
        {"mailto:teacher@example.com", OpenRefusal::NotWeb},
        {"http:///nohost", OpenRefusal::NotWeb},
        {"/home/pupil/x.html", OpenRefusal::NotWeb},
        {"", OpenRefusal::NotWeb},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(CheckLink(QString::fromUtf8(url)), expected) << url;
    }
}

TEST(AttachmentOpenerTest, ProgramNamesCoverWindowsTypesScriptsAndDesktopEntries) {
    for (const char* name : {"a.exe", "A.COM", "b.Bat", "c.lnk", "d.sh", "e.desktop", "f.py",
                             "http://example.com/setup.EXE", "g.vbs"}) {
        EXPECT_TRUE(IsProgramName(QString::fromUtf8(name))) << name;
    }
    for (const char* name : {"a.txt", "b.doc", "http://example.com/", "exe", "c.exe.txt"}) {
        EXPECT_FALSE(IsProgramName(QString::fromUtf8(name))) << name;
    }
}

// Every box of the opener, and what the desktop was handed.
class OpenerBoxes {
public:
    explicit OpenerBoxes(std::vector<int> answers)
        : answers_(std::move(answers)), boxes_([this](const platform::MessageBoxRequest& request) {
              texts.push_back(request.text);
              icons.push_back(request.icon);
              if (answers_.empty()) {
                  return static_cast<int>(platform::BoxOk);
              }
              const int answer = answers_.front();
              answers_.erase(answers_.begin());
              return answer;
          }),
          previous_(SetDesktopOpener([this](const QUrl& url) {
              opened.push_back(url);
              return true;
          })) {}
    ~OpenerBoxes() { SetDesktopOpener(std::move(previous_)); }

    std::vector<std::string> texts;
    std::vector<platform::BoxIcon> icons;
    std::vector<QUrl> opened;

private:
    std::vector<int> answers_;
    platform::ScopedMessageBoxHandler boxes_;
    DesktopOpener previous_;
};

TEST(AttachmentOpenerTest, AFileOpensThroughTheDesktopOnlyAfterYes) {
    TempDir dir;
    writeFile(dir.file("plan.txt"), "plan");
    const QString path = QString::fromStdString(dir.file("plan.txt"));
    {
        OpenerBoxes boxes({platform::BoxNo});
        EXPECT_FALSE(AskAndOpenAttachedFile(nullptr, path));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  platform::sjis("つぎのファイルをひらきます。よろしいですか？\nplan.txt"));
        EXPECT_EQ(boxes.icons[0], platform::BoxIcon::Question);
        EXPECT_TRUE(boxes.opened.empty());
    }
    OpenerBoxes boxes({platform::BoxYes});
    EXPECT_TRUE(AskAndOpenAttachedFile(nullptr, path));
    ASSERT_EQ(boxes.opened.size(), 1u);
    EXPECT_EQ(boxes.opened[0], QUrl::fromLocalFile(path));
}

// The viewer opens an attachment's copy in the work folder; the question
// names the file as it was attached.
TEST(AttachmentOpenerTest, TheQuestionNamesACopyByTheAttachmentsOwnName) {
    TempDir dir;
    const std::string copy = dir.file("__e_fovina_f$$$0000_worksheet.txt");
    writeFile(copy, "worksheet");
    OpenerBoxes boxes({platform::BoxNo});
    EXPECT_FALSE(AskAndOpenAttachedFile(nullptr, QString::fromStdString(copy)));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{platform::sjis(
                               "つぎのファイルをひらきます。よろしいですか？\nworksheet.txt")});
}

TEST(AttachmentOpenerTest, RefusalsAreShownAndNothingIsAskedOrOpened) {
    TempDir dir;
    writeFile(dir.file("game.txt"), "\x7F"
                                    "ELF");
    OpenerBoxes boxes({platform::BoxYes, platform::BoxYes, platform::BoxYes});
    EXPECT_FALSE(AskAndOpenAttachedFile(nullptr, QString::fromStdString(dir.file("game.txt"))));
    EXPECT_FALSE(AskAndOpenAttachedFile(nullptr, QString::fromStdString(dir.file("gone.txt"))));
    EXPECT_FALSE(AskAndOpenLink(nullptr, QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                               platform::sjis("じっこうけいしきのファイルは、ひらけません"),
                               platform::sjis("ファイルがみつかりません"),
                               platform::sjis("このリンクは、ひらけません")}));
    EXPECT_EQ(boxes.icons[0], platform::BoxIcon::Warning);
    EXPECT_TRUE(boxes.opened.empty());
}

TEST(AttachmentOpenerTest, AWebLinkOpensAfterYes) {
    OpenerBoxes boxes({platform::BoxYes});
    EXPECT_TRUE(AskAndOpenLink(nullptr, QStringLiteral(" https://example.com/a b ")));
    ASSERT_EQ(boxes.opened.size(), 1u);
    EXPECT_EQ(boxes.opened[0].host(), QStringLiteral("example.com"));
    EXPECT_EQ(
        boxes.texts[0],
        platform::sjis("つぎのリンクをひらきます。よろしいですか？\nhttps://example.com/a b"));
}

} // namespace
} // namespace folvane
