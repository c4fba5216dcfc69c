/*
 * Checks the tables of attached files and sounds, and the flashcard captions, against real folders
 * and exact record bytes. A table entry holds only a name; the contents lie in a work folder as a
 * copy whose name is built from a prefix, the four-digit entry number and the attachment's name.
 * Writing a record takes the contents from that folder, and reading one puts them into the folder
 * it is given. Import, read and write calls return true on failure, so EXPECT_FALSE marks the
 * calls that must succeed.
 */
#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "platform/text.h"

#include "folvane/document/testing/test_area.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace folvane {
namespace {

// The bytes are copied out while the stream is still open, up to its write position, so the result
// outlives both the stream and the temporary folder. The folder argument is where the table looks
// for its copies.
std::string recordBytes(const AttachmentTableBase& table, const std::string& folder) {
    TempDir dir;
    XFILE stream;
    EXPECT_FALSE(stream.OpenWrite(dir.file("r")));
    EXPECT_FALSE(table.Write(stream, folder));
    return {reinterpret_cast<const char*>(stream.data()),
            static_cast<std::size_t>(stream.position())};
}

TEST(AttachedFileTableTest, ImportNamesTheCopyAfterItsEntry) {
    TempDir source;
    TempDir work;
    writeAll(source.file("plan.xls"), {'x', 'l', 's'});
    AttachedFileTable files;
    ASSERT_FALSE(files.ImportFile(3, work.folder(), source.file("plan.xls")));
    EXPECT_EQ(files.Name(3), "plan.xls");
    EXPECT_EQ(readAll(work.file("__e_fovina_f$$$0003_plan.xls")),
              (std::vector<char>{'x', 'l', 's'}));

    // Entries run from 0 to 99, so 100 is the first number refused, and no copy may be left behind
    // under it.
    EXPECT_TRUE(files.ImportFile(100, work.folder(), source.file("plan.xls")));
    EXPECT_EQ(files.message(), platform::sjis("番号の値が違反"));
    EXPECT_FALSE(fs::exists(work.file("__e_fovina_f$$$0100_plan.xls")));

    // A source that can't be opened must leave the entry free, or the table would name an
    // attachment that has no copy.
    EXPECT_TRUE(files.ImportFile(4, work.folder(), source.file("none.xls")));
    EXPECT_EQ(files.message(), platform::sjis("ファイルが開けない"));
    EXPECT_TRUE(files.IsFree(4));
}

// What the user is shown of a copy is the name the attachment came with.
TEST(AttachedFileTableTest, ACopysNameGivesBackTheAttachmentsOwn) {
    AttachedFileTable files;
    AttachedSoundTable sounds;
    files.SetName(7, platform::sjis("地図.txt"));
    sounds.SetName(99, "chime.wav");
    // The name was set through platform::sjis but comes back equal to the plain literal, so the
    // conversion is undone on the way to the user.
    EXPECT_EQ(AttachmentNameOfCopy(files.CopyFileName(7)), "地図.txt");
    EXPECT_EQ(AttachmentNameOfCopy(sounds.CopyFileName(99)), "chime.wav");
    // Names that only look like copies stay as they are.
    for (const char* name : {"__e_fovina_f$$$0003_", "__e_fovina_f$$$03_plan.xls",
                             "__e_fovina_f$$$00a3_plan.xls", "plan.xls", ""}) {
        // The first name has nothing after its last underscore, the second has two digits where
        // four belong, the third has a letter among its digits, and the last two lack the prefix.
        EXPECT_EQ(AttachmentNameOfCopy(name), name);
    }
}

TEST(AttachedFileTableTest, FreeSlotSearch) {
    AttachedFileTable files;
    files.SetName(0, "a");
    files.SetName(1, "b");
    // The search gives the lowest free entry: with 0 and 1 taken it is 2, and with all 100 taken
    // it is -1.
    EXPECT_EQ(files.FindFreeSlot(), 2);
    for (int n = 0; n < 100; ++n) {
        files.SetName(n, "x");
    }
    EXPECT_EQ(files.FindFreeSlot(), -1);
    files.Clear();
    EXPECT_EQ(files.FindFreeSlot(), 0);
}

TEST(AttachedFileTableTest, RecordRoundTripsAndDropsMissingCopies) {
    TempDir work;
    TempDir other;
    AttachedFileTable files;
    // In code page 932 the second byte of this character equals a backslash, so handling the name
    // byte by byte as a path would cut it in the middle.
    files.SetName(0, platform::sjis("表.txt")); // trail byte 0x5C
    files.SetName(5, "gone.doc");               // its copy was removed
    // The zero byte inside the contents shows that they are stored by length and not up to a
    // terminator.
    writeAll(work.file("__e_fovina_f$$$0000_表.txt"), {'1', '\0', '2'});
    const std::string bytes = recordBytes(files, work.folder());

    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    AttachedFileTable back;
    ASSERT_FALSE(back.Read(stream, other.folder()));
    EXPECT_EQ(back.Name(0), platform::sjis("表.txt"));
    // Writing succeeded although the copy of entry 5 was absent; the entry is dropped, and its
    // neighbours keep their numbers.
    EXPECT_TRUE(back.IsFree(5));
    EXPECT_EQ(readAll(other.file("__e_fovina_f$$$0000_表.txt")),
              (std::vector<char>{'1', '\0', '2'}));
}

TEST(AttachedFileTableTest, HostileNamesNeverLeaveTheWorkFolder) {
    TempDir work;
    const std::string inner = work.file("inner");
    fs::create_directory(inner);
    // Separators of both kinds, the two dot names, a control character and the empty name: none of
    // them may become the name of a copy.
    const std::string names[] = {
        "../escape.txt", "sub/x.txt", "a\\b.txt", "..", ".", std::string("bell\x07.txt"), ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The record is put together by hand, since the table's own writer is not what is tested:
        // tag, mark of a used entry, zero-terminated name, four length bytes holding 2, the
        // contents "ok", then 99 free entries and the end mark.
        std::string bytes = "e_filebase_x_" + name + std::string(1, '\0');
        bytes += std::string("\x02\0\0\0ok", 6);
        for (int n = 1; n < 100; ++n) {
            bytes += "_n_";
        }
        bytes += "_e_";
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
        AttachedFileTable files;
        // A refused name costs only its own entry; the record as a whole still reads.
        ASSERT_FALSE(files.Read(stream, inner + "/"));
        EXPECT_TRUE(files.IsFree(0));
        // The contents of the refused entry must be consumed as well, or the marks of the
        // following entries would be looked for in the wrong place.
        EXPECT_EQ(stream.position(), stream.size());
    }
    EXPECT_TRUE(fs::is_empty(inner));
    // The folder above may hold nothing but inner itself; "../escape.txt" would have shown up here
    // as a second entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1);
}

TEST(AttachedSoundTableTest, RecordMarksEveryEntry) {
    TempDir work;
    AttachedSoundTable sounds;
    sounds.SetName(3, "a.wav");
    sounds.SetName(7, "b.mp3");
    writeAll(work.file("__e_fovina_s$$$0003_a.wav"), {'A'});
    writeAll(work.file("__e_fovina_s$$$0007_b.mp3"), {'B', 'B'});
    const std::string bytes = recordBytes(sounds, work.folder());
    EXPECT_EQ(bytes.substr(0, 11), "e_soundbase");
    std::string expected = "e_soundbase";
    for (int n = 0; n < 100; ++n) {
        if (n == 3) {
            // Mark 3, name 5, terminator 1, length 4 and contents 1 make 14 bytes. The count is
            // passed because the string would otherwise end at the first zero.
            expected += std::string("_x_a.wav\0\x01\0\0\0A", 14);
        } else if (n == 7) {
            expected += std::string("_x_b.mp3\0\x02\0\0\0BB", 15);
        } else {
            expected += "_n_";
        }
    }
    expected += "_e_";
    EXPECT_EQ(bytes, expected);
}

TEST(AttachedSoundTableTest, PlayCommandsByExtension) {
    TempDir work;
    AttachedSoundTable sounds;
    // The capitals show that the extension is matched without regard to case.
    sounds.SetName(0, "SONG.MP3");
    sounds.SetName(1, "tune.mid");
    sounds.SetName(2, "bell.wav");
    std::vector<std::string> commands;
    const auto send = [&commands](const std::string& c) { commands.push_back(c); };
    sounds.Play(work.path(), 0, send);
    sounds.Play(work.path(), 1, send);
    sounds.Play(work.path(), 2, send);
    // A number past the last entry sends no command, so the list below holds two commands for each
    // of the three valid calls.
    sounds.Play(work.path(), 100, send);
    const std::string base = work.path() + "/__e_fovina_s$$$";
    // Both the alias and the quoting depend on the type: mp3 and mid paths are quoted, the wav
    // path is not, and only mid uses the alias bgm and starts from 0.
    EXPECT_EQ(commands, (std::vector<std::string>{
                            "open \"" + base + "0000_SONG.MP3\" alias music", "play music",
                            "open \"" + base + "0001_tune.mid\" alias bgm", "play bgm from 0",
                            "open " + base + "0002_bell.wav alias music", "play music"}));
}

TEST(AttachedSoundTableTest, DeleteOfAMissingCopyOnlyEmptiesTheName) {
    TempDir work;
    AttachedSoundTable sounds;
    sounds.SetName(4, "x.wav");
    sounds.DeleteFile(work.folder(), 4);
    EXPECT_TRUE(sounds.IsFree(4));
}

TEST(AttachedFileTableTest, RunFileNeverStartsProgramsAndSaysSo) {
    TempDir work;
    std::vector<std::string> shown;
    const ScopedDocumentMessageSink boxes{
        [&shown](const std::string& text, DocumentMessageIcon) { shown.push_back(text); }};
    AttachedFileTable files;
    files.SetName(0, "notes.txt");
    files.SetName(1, "setup.exe");
    writeAll(work.file("__e_fovina_f$$$0000_notes.txt"), {'n'});
    writeAll(work.file("__e_fovina_f$$$0001_setup.exe"), {'M', 'Z'});
    std::vector<std::string> opened;
    // The handler stands in for the desktop, so nothing is really opened; 42 is recognisable when
    // RunFile passes it back. It replaces a shared handler, which is why the previous one is put
    // back below.
    const ShellOpenHandler previous = SetShellOpenHandler([&opened](const std::string& path) {
        opened.push_back(path);
        return 42;
    });
    EXPECT_EQ(files.RunFile(work.folder(), 0), 42);
    EXPECT_TRUE(shown.empty());
    // A refused program gives 0 and one message, and never reaches the handler.
    EXPECT_EQ(files.RunFile(work.folder(), 1), 0);
    EXPECT_EQ(shown, std::vector<std::string>{
                         platform::sjis("じっこうけいしきのファイルは、ひらけません")});
    EXPECT_EQ(files.RunFile(work.folder(), 2), 0); // a free entry: nothing to refuse
    EXPECT_EQ(shown.size(), 1u);
    SetShellOpenHandler(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), "__e_fovina_f$$$0000_notes.txt");
}

// A locale of the machine must not change what counts as a program: in a
// Turkish one std::tolower makes "I" a dotless i, and "SETUP.PIF" would
// open as a document.
TEST(AttachedFileTableTest, ProgramTypesAreKnownInEveryLocale) {
    TempDir locales;
    const std::string command = "localedef -c -i tr_TR -f ISO-8859-9 '" + locales.folder() +
                                "/tr_TR.ISO-8859-9' >/dev/null 2>&1";
    // The C library looks for locales in LOCPATH, so the one built in the temporary folder is
    // found without being installed.
    const platform::test_support::ScopedEnv path("LOCPATH", locales.folder());
    // Kept as a string of its own, because a later setlocale call may overwrite the text the
    // pointer refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (std::system(command.c_str()) != 0 ||
        std::setlocale(LC_CTYPE, "tr_TR.ISO-8859-9") == nullptr) {
        GTEST_SKIP() << "no Turkish locale could be made";
    }
    const bool dotless = std::tolower('I') != 'i';
    // Each extension contains an I, the letter that Turkish folding changes. The results are only
    // collected here and asserted after the locale is restored, as a failed ASSERT would return
    // early and leave later tests in the Turkish locale.
    const bool programs = IsExecutableAttachment(locales.file("SETUP.PIF")) &&
                          IsExecutableAttachment(locales.file("RUN.BIN")) &&
                          IsExecutableAttachment(locales.file("INSTALL.MSI"));
    std::setlocale(LC_CTYPE, previous.c_str());
    ASSERT_TRUE(dotless) << "the locale folds I as Turkish does";
    EXPECT_TRUE(programs);
    EXPECT_FALSE(IsExecutableAttachment(locales.file("NOTES.TXT")));
}

TEST(FlashcardCaptionsTest, EmptyCaptionsAndBlankMode) {
    FlashcardCaptions captions;
    TempDir dir;
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(dir.file("c")));
        ASSERT_FALSE(captions.Write(stream, 0));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()), stream.position()),
                  "e_flashcard" + std::string(20, '\0') + "_e_");
    }
    captions.Set(2, u"りんご");
    std::string written;
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(dir.file("d")));
        ASSERT_FALSE(captions.Write(stream, 2));
        // Mode 2 writes the record as if every caption were empty: 11 bytes of tag, 20 zero bytes
        // and 3 of end mark, although caption 2 is set.
        EXPECT_EQ(stream.position(), 11 + 20 + 3);
        // Appended to the same stream, so written holds the blank record followed by the full one.
        ASSERT_FALSE(captions.Write(stream, 0));
        written.assign(reinterpret_cast<const char*>(stream.data()), stream.position());
    }
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(written.data(), written.size()));
    FlashcardCaptions back;
    back.Set(0, u"keep");
    // Skip passes over the blank record without touching any captions and leaves the stream at the
    // start of the full record, which Read then takes.
    ASSERT_FALSE(FlashcardCaptions::Skip(stream));
    EXPECT_EQ(back.Get(0), u"keep");
    ASSERT_FALSE(back.Read(stream));
    // Reading replaces what was there: the empty caption in the record clears "keep".
    EXPECT_EQ(back.Get(0), u"");
    EXPECT_EQ(back.Get(2), u"りんご");

    // 128 bytes are 64 UTF-16 units ahead of the terminator, which is already too long for a
    // caption.
    const std::string tooLong = "e_flashcard" + std::string(128, 'a') + std::string(2, '\0');
    XFILE longStream;
    ASSERT_FALSE(longStream.OpenReadBytes(tooLong.data(), tooLong.size()));
    EXPECT_TRUE(back.Read(longStream));
    EXPECT_EQ(longStream.status(), XFILE_STATUS_STRING_TOO_LONG);
}

} // namespace
} // namespace folvane
