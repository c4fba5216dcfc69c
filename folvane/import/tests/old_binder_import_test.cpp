// Old binder folders imported into the document, their question materials
// fetched from the real Apache of the tests with Basic authentication.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/link_unit.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/document/testing/recording_document_host.h"
#include "folvane/import/old_binder_import.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// The import's messages are code page 932 and this source is UTF-8, so expected texts are
// converted before they are compared.
std::string sjisText(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// The message belongs to the page that is current. A failed import leaves its failing page
// current, so read the message before calling GoToPage.
std::string importMessage(const CPageDocument& document) {
    return document.page().importMessage.data();
}

// A document with work folders of its own, as the binder sets it up.
struct Binder {
    // The page store needs the folders and the context needs the host's address, so both are set
    // in the body, when the members exist. Opening or importing a document comes after this.
    explicit Binder(const std::string& base)
        : folders(*CreateWorkFolders(base, 1700000000)),
          document(std::make_unique<CPageDocument>(pool, thumbnails, context)),
          host(document.get()) {
        document->InitPageStore(folders.workFolder, folders.workRoot);
        context.host = &host;
    }
    // The order of the members matters: the pool, thumbnails and context are handed to the
    // document and must be built before it, and the host needs the document. Destruction runs the
    // other way round, so the document goes before what it was given.
    WorkFolders folders;
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    std::unique_ptr<CPageDocument> document;
    RecordingDocumentHost host;
};

// What a page holds, one line per object in slot order, to compare a page
// after a save and a read.
std::vector<std::string> describe(const CPageData& page) {
    // The lines are grouped by kind (texts, pictures, units, shapes) and not by depth; the z value
    // in the line shows the depth. Slots not in use are left out, so an empty page gives an empty
    // list.
    std::vector<std::string> lines;
    // The part common to the four kinds: centre, size, depth, sound index, file index and link.
    // The link comes last after a blank, so without a link the line has two blanks before what the
    // caller adds, as in "f-1  4x4".
    const auto header = [](const char* kind, const PRIM& p) {
        std::ostringstream out;
        out << kind << " " << p.cx << "," << p.cy << " " << p.width << "x" << p.height << " z"
            << p.zOrder << " s" << p.soundIndex << " f" << p.fileIndex << " "
            << platform::utf16ToUtf8(p.Link());
        return out.str();
    };
    for (const PRIM_RichTEXT& frame : page.Slots<PRIM_RichTEXT>()) {
        if (frame.prim.inUse) {
            // The text is code page 932 and the face name UTF-16, so each has its own conversion.
            // std::to_string writes six decimals, hence "20.000000" for a size of 20.
            lines.push_back(header("text", frame.prim) + " " + platform::cp932ToUtf8(frame.Text()) +
                            " " + platform::utf16ToUtf8(frame.FaceName()) + " " +
                            std::to_string(frame.pointSize) + " " + std::to_string(frame.color));
        }
    }
    for (const PRIM_DRAW& frame : page.Slots<PRIM_DRAW>()) {
        if (frame.prim.inUse) {
            lines.push_back(header("picture", frame.prim) + " " +
                            std::to_string(frame.picture.width) + "x" +
                            std::to_string(frame.picture.height));
        }
    }
    for (const PRIM_LINKUNIT& unit : page.Slots<PRIM_LINKUNIT>()) {
        if (unit.prim.inUse) {
            lines.push_back(header("unit", unit.prim) + " type" + std::to_string(unit.linkType));
        }
    }
    for (const PRIM_SHAPE& shape : page.Slots<PRIM_SHAPE>()) {
        if (shape.prim.inUse) {
            // Points 0 and 2 are opposite corners, measured from the shape's centre: a shape
            // 120x80 gives (-60,-40)-(60,40). Exchanged signs therefore show a line that runs the
            // other way. The cast makes fillOn print as a number.
            std::ostringstream out;
            out << " type" << shape.shapeType << " (" << shape.points[0].x << ","
                << shape.points[0].y << ")-(" << shape.points[2].x << "," << shape.points[2].y
                << ") line" << shape.lineColour << "/" << shape.lineWidth << " fill"
                << int(shape.fillOn) << "/" << shape.fillColour;
            lines.push_back(header("shape", shape.prim) + out.str());
        }
    }
    return lines;
}

// The page of a question material. The import takes two things from it that the tests check:
// scrHeight=300 goes into the height of the question page, and the files named in aCHOICE are
// fetched along with the page.
const std::string kExecHtml = R"(<HTML>
<script language=JavaScript>
ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aSTYLE[0]=1; aLEFT[0]=10; aTOP[0]=10; aWIDTH[0]=40; aHEIGHT[0]=40; aCHOICE[0]="ab1.png";
aSTYLE[1]=1; aLEFT[1]=60; aTOP[1]=10; aWIDTH[1]=40; aHEIGHT[1]=40; aCHOICE[1]="ab2.png";
InitHead();
</script>
</HTML>
)";

// Gives the bytes of a one-coloured PNG, encoded in memory. The colour is Qt's 0xAARRGGBB, so
// 0xFF0000FF is blue, while the document's pixels have red in the low byte and show the same blue
// as 0xFF0000.
std::string png(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Gives each test a temporary folder, a document with its work folders and a list of the message
// boxes shown, next to the school server shared through the base class.
class OldBinderImportTest : public outside::SharedSchoolServerTest {
protected:
    // A copy of a fixture binder folder; the import reads it from there.
    std::string copyBinder(const std::string& name) {
        // The result ends in a slash, so callers append a file name directly. A test may add files
        // to the copy or copy the same fixture twice, which is why existing files are overwritten.
        const std::string target = work.path() + "/old/" + name;
        fs::create_directories(target);
        fs::copy(std::string(FOLVANE_IMPORT_TEST_DATA) + "/" + name, target,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return target + "/";
    }

    // Stands in for the start parameters the login is read from. A name it does not know gives
    // nullopt. The lambda holds this, so it must not outlive the test.
    StartParameterLookup login() {
        return [this](std::string_view name) -> std::optional<std::string> {
            const std::map<std::string_view, std::string> values{
                {"ServerURL", Server().ServerUrl()},
                {"LoginID", outside::SchoolServer::kPupil},
                {"LoginPass", outside::SchoolServer::kPupilPassword}};
            const auto found = values.find(name);
            return found == values.end() ? std::nullopt : std::optional(found->second);
        };
    }

    // Puts the material where the import asks for it; the access log shows the request as
    // /sw/kyozai/12/12345678/exec.html. A test that leaves this call out has no material to fetch.
    void serveMaterial() {
        Server().PutKyozaiFile("12/12345678/exec.html", kExecHtml);
        Server().PutKyozaiFile("12/12345678/ab1.png", png(4, 4, 0xFF0000FF));
        Server().PutKyozaiFile("12/12345678/ab2.png", png(4, 4, 0xFF00FF00));
    }

    // Declared first, as the binder below makes its work folders inside it, and so removed last.
    platform::test_support::TempDir work{"fvimport"};
    Binder binder{work.path()};
    CPageDocument& document = *binder.document;
    std::vector<std::string> boxes;
    // Catches the document's message boxes in place of showing them. It comes after boxes because
    // its lambda writes there, and goes before it.
    ScopedDocumentMessageSink sink{
        [this](const std::string& text, DocumentMessageIcon) { boxes.push_back(text); }};
};

// Follows one fixture binder through the whole import: objects and attachments of the first page,
// the question page made from its question unit, the page after that, and the sizes the store
// notes for the three.
TEST_F(OldBinderImportTest, ImportsEveryKindOfObjectAndAQuestionPageAfterItsPage) {
    serveMaterial();
    const std::string folder = copyBinder("binder");
    ASSERT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()), XFILE_STATUS_OK)
        << importMessage(document);
    // A successful import shows no message box.
    EXPECT_TRUE(boxes.empty());

    // The old page 1, its question page, the old page 2.
    ASSERT_EQ(document.pageCount(), 3);
    // Says which page is meant instead of relying on the one the import left current. The checks
    // through first are finished before the next GoToPage.
    ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK);
    const CPageData& first = document.page();
    // The z values run 1 to 6 through the page in document order, across the kinds. An index of -1
    // means no attachment: the first unit has sound 0, the second file 0. Colours have red in the
    // low byte, so 255 is red, 16711680 (0xFF0000) blue and 65280 (0x00FF00) green. The picture
    // keeps the 4x4 of its file inside a frame of 160x120.
    const std::vector<std::string> expected = {
        // 200 wide at 1.07, centred on its left edge plus the half.
        "text 147,60 214x60 z1 s-1 f-1 http://www.example.jp/ はじめの行\nつぎの行 ＭＳ ゴシック "
        "20.000000 255",
        "picture 380,100 160x120 z2 s-1 f-1  4x4",
        "unit 90,216 100x32 z3 s0 f-1  type0",
        "unit 210,216 100x32 z4 s-1 f0  type1",
        // Starts at the bottom left with an arrow there: the ends exchanged.
        "shape 200,350 200x100 z5 s-1 f-1  type2 (100,-50)-(-100,50) line16711680/3 fill1/0",
        "shape 460,340 120x80 z6 s-1 f-1  type4 (-60,-40)-(60,40) line0/2 fill1/65280",
    };
    EXPECT_EQ(describe(first), expected);
    // The colour is held by the characters as well as by the frame, and both must be red.
    EXPECT_EQ(first.Slot<PRIM_RichTEXT>(0).chars[0].color, 0xFFu);
    EXPECT_EQ(first.Slot<PRIM_DRAW>(0).picture.GetPixel({1, 1}), 0xFF0000u); // blue, red low
    EXPECT_EQ(document.sounds().Name(0), "voice.wav");
    EXPECT_EQ(document.files().Name(0), "notes.txt");
    // A name in the list is not enough; the attachment has to be copied into the work folder,
    // since the old folder may be gone later.
    EXPECT_TRUE(fs::exists(document.sounds().CopyPath(document.workFolder(), 0)));
    EXPECT_TRUE(fs::exists(document.files().CopyPath(document.workFolder(), 0)));

    // The question unit became the next page, its material fetched.
    ASSERT_EQ(document.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(document.page().kyozaiFlag, 1);
    EXPECT_EQ(document.page().kyozai.Id(), u"12345678");
    // The question page carries the material's id and no objects of its own.
    EXPECT_TRUE(describe(document.page()).empty());
    EXPECT_TRUE(fs::exists(document.workFolder() + "12345678/exec.html"));
    // This file is named in exec.html alone, so its presence shows that the page was read for the
    // files it uses.
    EXPECT_TRUE(fs::exists(document.workFolder() + "12345678/ab2.png"));
    // 300 is scrHeight from kExecHtml, and the viewer's page height is that plus 23.
    EXPECT_EQ(document.viewerPageHeights[1], 300 + 23);
    bool fetched = false;
    for (const std::string& line : Server().AccessLog()) {
        // The login travels in the authentication header, never in the URL.
        EXPECT_EQ(line.find(outside::SchoolServer::kPupilPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("pupil"), std::string::npos) << line;
        // Path and status must stand in the same line, so a request for the page that was answered
        // with something other than 200 does not count.
        fetched |= line.find("GET /sw/kyozai/12/12345678/exec.html") != std::string::npos &&
                   line.find(" 200 ") != std::string::npos;
    }
    EXPECT_TRUE(fetched);

    // The text frame linked to a program went with its link.
    ASSERT_EQ(document.GoToPage(2), XFILE_STATUS_OK);
    // The remaining shape has z1: the text frame that was dropped used up no depth.
    EXPECT_EQ(describe(document.page()),
              std::vector<std::string>{"shape 125,125 50x50 z1 s-1 f-1  type5 (-25,-25)-(25,25) "
                                       "line16711935/1 fill0/16777215"});

    // 720 x 540 and 800 x 600 give 800 x 600, and the first page's entry was
    // laid out again for it.
    EXPECT_EQ(document.pageWidth(), 800);
    EXPECT_EQ(document.pageHeight(), 600);
    // The document takes the larger width and height of its pages. The first entry must read
    // 800x600 although that page was 720x540, and the question page in the middle keeps a size of
    // its own.
    const int32_t sizes[][2] = {{800, 600}, {650, 488}, {800, 600}};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(document.store().entry(n).pageWidth, sizes[n][0]) << n;
        EXPECT_EQ(document.store().entry(n).pageHeight, sizes[n][1]) << n;
        // 180 is the width passed to ImportOldFormat; the thumbnail gets 40 less, which is 140.
        EXPECT_EQ(document.store().entry(n).thumbnailWidth, 180 - 40) << n;
    }
    EXPECT_EQ(document.store().entry(1).hasQuestion, 1);
}

// Compares descriptions from before the save with those of a second document that opens the saved
// file, so whatever describe() prints has to survive the file format.
TEST_F(OldBinderImportTest, TheImportedDocumentSavedAndReadBackHoldsTheSameObjects) {
    serveMaterial();
    const std::string folder = copyBinder("binder");
    ASSERT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()), XFILE_STATUS_OK)
        << importMessage(document);
    std::vector<std::vector<std::string>> imported;
    for (int n = 0; n < document.pageCount(); ++n) {
        ASSERT_EQ(document.GoToPage(n), XFILE_STATUS_OK);
        // Kept as strings, because page() gives the current page and the next GoToPage moves on.
        imported.push_back(describe(document.page()));
    }
    const std::string saved = work.path() + "/saved.qvx";
    ASSERT_EQ(document.Save(saved), XFILE_STATUS_OK);

    // The second binder passes the same number to CreateWorkFolders as the first, so it gets a
    // base folder of its own to keep the two sets of work folders apart.
    fs::create_directories(work.path() + "/second");
    Binder second(work.path() + "/second");
    ASSERT_EQ(second.document->Open(saved, 180), XFILE_STATUS_OK);
    // Has to stop the test on a difference, as the loop uses n for both documents and for
    // imported.
    ASSERT_EQ(second.document->pageCount(), document.pageCount());
    for (int n = 0; n < document.pageCount(); ++n) {
        ASSERT_EQ(second.document->GoToPage(n), XFILE_STATUS_OK);
        EXPECT_EQ(describe(second.document->page()), imported[static_cast<std::size_t>(n)]) << n;
    }
    // The attachments travel in the saved file too, not just the indexes in the objects.
    EXPECT_EQ(second.document->sounds().Name(0), "voice.wav");
    EXPECT_EQ(second.document->files().Name(0), "notes.txt");
    ASSERT_EQ(second.document->GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(second.document->page().kyozai.Id(), u"12345678");
}

// Three index files and what they leave of the pages already in the document: a readable index
// replaces them, a refused or missing one does not touch them.
TEST_F(OldBinderImportTest, IndexFilesWithoutPagesOrThatCannotBeRead) {
    struct Case {
        const char* name;
        const char* folder;
        int status;
        const char* message;
        int pages; // after the import; an index that was refused leaves them all
    };
    // The document is carried from case to case and each adds a blank page first. The import
    // without a page count leaves 1; one more makes 2, which bad_index keeps; one more makes 3,
    // which the missing index keeps.
    const Case cases[] = {
        {"no page count", "no_count", XFILE_STATUS_OK, "", 1},
        {"refused by the reader", "bad_index", XFILE_STATUS_IMPORT_NG,
         "line2:未定義タグ /html/body(code 201)", 2},
        {"missing", "", XFILE_STATUS_IMPORT_NG, "ファイルが開けない(code 600)", 3},
    };
    for (const Case& c : cases) {
        // An empty folder name stands for a folder that does not exist.
        const std::string folder = *c.folder ? copyBinder(c.folder) : work.path() + "/none/";
        ASSERT_EQ(document.store().AppendBlankPage(), XFILE_STATUS_OK) << c.name;
        EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()), c.status)
            << c.name;
        EXPECT_EQ(importMessage(document), sjisText(c.message)) << c.name;
        EXPECT_EQ(document.pageCount(), c.pages) << c.name;
    }
    // The three pages left by the loop give way to one blank page, so a readable index without a
    // count also clears a longer document.
    ASSERT_EQ(ImportOldFormat(document, 180, copyBinder("no_count") + "index.html", login()),
              XFILE_STATUS_OK);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_TRUE(describe(document.page()).empty());
}

// One bad page makes the status of the whole import a failure, but the pages before and after it
// are still read.
TEST_F(OldBinderImportTest, AFailingPageGives19WithItsCodedMessageWhileTheOthersImport) {
    const std::string folder = copyBinder("failing");
    EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()),
              XFILE_STATUS_IMPORT_NG);
    EXPECT_EQ(importMessage(document),
              sjisText("テキスト要素：属性指定が不足したか、重複する(code 401)"));
    // The failing page is current and empty; both of the others are in.
    EXPECT_EQ(document.currentPage(), 1);
    EXPECT_TRUE(describe(document.page()).empty());
    ASSERT_EQ(document.pageCount(), 3);
    ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK);
    ASSERT_EQ(describe(document.page()).size(), 1u);
    EXPECT_EQ(platform::cp932ToUtf8(document.page().Slot<PRIM_RichTEXT>(0).Text()), "一");
    ASSERT_EQ(document.GoToPage(2), XFILE_STATUS_OK);
    ASSERT_EQ(describe(document.page()).size(), 1u);
    EXPECT_EQ(document.page().Slot<PRIM_SHAPE>(0).shapeType, SHAPE_ROUND_RECTANGLE);
    // Red is in the low byte here: 0x12 red, 0x34 green, 0x56 blue.
    EXPECT_EQ(document.page().Slot<PRIM_SHAPE>(0).fillColour, 0x563412u);
}

// The fixture's page names four pictures that are made here, after the copy and before the import:
// one too large, one outside the folder, one that is no picture and one cut short.
TEST_F(OldBinderImportTest, PicturesAreKeptAtAFrameSizeAndNeverTakenFromOutsideTheFolder) {
    const std::string folder = copyBinder("pictures");
    std::ofstream(folder + "wide.png", std::ios::binary) << png(2560, 1024, 0xFF00FF00);
    // Lies beside the binder's folder and is a valid red picture, so it would show as red pixels
    // if the import took it.
    std::ofstream(folder + "../secret.png", std::ios::binary) << png(8, 8, 0xFFFF0000);
    std::ofstream(folder + "notes.png") << "not a picture";
    // 60 bytes cover the PNG signature (8) and the header chunk (25), so the file begins like a
    // good picture and breaks off later.
    std::ofstream(folder + "cut.png", std::ios::binary) << png(8, 8, 0xFFFF0000).substr(0, 60);
    ASSERT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()), XFILE_STATUS_OK)
        << importMessage(document);
    const CPageData& page = document.page();
    ASSERT_TRUE(page.Slot<PRIM_DRAW>(0).prim.inUse);
    // 2560x1024 is halved to 1280x512, which keeps its proportions; the pixel read below is the
    // middle of the result.
    EXPECT_EQ(page.Slot<PRIM_DRAW>(0).picture.width, 1280);
    EXPECT_EQ(page.Slot<PRIM_DRAW>(0).picture.height, 512);
    EXPECT_EQ(page.Slot<PRIM_DRAW>(0).picture.GetPixel({640, 256}), 0x00FF00u);
    // A picture from outside the folder, a file that is no picture and a
    // picture cut short: each frame keeps its white picture of its own size.
    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(page.Slot<PRIM_DRAW>(n).prim.inUse) << n;
        // 40 is the width of the frame. The pictures that were refused are 8 wide, so taking one
        // would change this as well as the colour.
        EXPECT_EQ(page.Slot<PRIM_DRAW>(n).picture.width, 40) << n;
        EXPECT_EQ(page.Slot<PRIM_DRAW>(n).picture.GetPixel({4, 4}), 0xFFFFFFu) << n;
    }
}

// Opening a pipe for reading blocks until someone writes, so a test that hangs here means a path
// was opened without looking at what it is. The links check the other way out: names inside the
// folder whose targets lie outside.
TEST_F(OldBinderImportTest, PipesAndLinksLeadingOutOfTheFolderAreNeitherReadNorWaitedFor) {
    const std::string folder = work.path() + "/odd/";
    fs::create_directories(folder);
    // A count of 2 makes the import look for page0001.html and page0002.html; the second is made
    // as a pipe below.
    std::ofstream(folder + "index.html") << "<html><meta name=\"FvlPageCnt\" content=\"2\"></html>";
    std::ofstream(folder + "page0001.html")
        << "<html><body style=\"width:720px;height:540px;background:#FFFFFF\">"
           "<div id=\"fvl_main\" style=\"\">"
           "<div id=\"fvl_img\" style=\"left:0px;top:0px;width:40px;height:40px\">"
           "<img src=\"pipe.png\"></div>"
           "<div id=\"fvl_img\" style=\"left:0px;top:50px;width:40px;height:40px\">"
           "<img src=\"out.png\"></div>"
           "<div id=\"fvl_snd\" style=\"left:0px;top:100px;width:40px;height:40px\">"
           "<a href=\"pipe.wav\"></a></div>"
           "<div id=\"fvl_app\" style=\"left:0px;top:150px;width:40px;height:40px\">"
           "<a href=\"out.txt\"></a></div>"
           "<div id=\"fvl_v_rect\" style=\"left:0px;top:200px;width:40px;height:40px;"
           "fvl_fill:true;fvl_fillcolor:#000000;fvl_strokecolor:#000000;fvl_strokeweight:1\">"
           "<a href=\"http://host/run.exe?from=menu\"></a><a href=\"http://host/\"></a></div>"
           "<div id=\"fvl_v_oval\" style=\"left:0px;top:250px;width:40px;height:40px;"
           "fvl_fill:true;fvl_fillcolor:#000000;fvl_strokecolor:#000000;fvl_strokeweight:1\">"
           "</div>"
           "</div></body></html>";
    std::ofstream(work.path() + "/secret.png", std::ios::binary) << png(8, 8, 0xFFFF0000);
    std::ofstream(work.path() + "/secret.txt") << "secret";
    // One link is relative, resolved from the folder that holds it, and the other absolute, so
    // both ways of leaving the folder are tried.
    fs::create_symlink("../secret.png", folder + "out.png");
    fs::create_symlink(work.path() + "/secret.txt", folder + "out.txt");
    for (const char* pipe : {"pipe.png", "pipe.wav", "page0002.html"}) {
        ASSERT_EQ(mkfifo((folder + pipe).c_str(), 0600), 0) << pipe;
    }

    // The second page's pipe is what fails the import. The pictures and attachments refused on the
    // first page cost no more than their contents.
    EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()),
              XFILE_STATUS_IMPORT_NG);
    EXPECT_EQ(document.currentPage(), 1);
    EXPECT_EQ(importMessage(document), sjisText("ファイルが開けない(code 600)"));
    ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK);
    // Both frames keep a white picture of their own size; neither unit has
    // an attachment; the shape linked to a program is gone, and the link
    // that followed in its element went with it, not to the next shape.
    const std::vector<std::string> expected = {
        "picture 20,20 40x40 z1 s-1 f-1  40x40",
        "picture 20,70 40x40 z2 s-1 f-1  40x40",
        "unit 20,120 40x40 z3 s-1 f-1  type0",
        "unit 20,170 40x40 z4 s-1 f-1  type1",
        "shape 20,270 40x40 z5 s-1 f-1  type5 (-20,-20)-(20,20) line0/1 fill1/0",
    };
    EXPECT_EQ(describe(document.page()), expected);
    // White, where the red picture behind the link would give 0x0000FF.
    EXPECT_EQ(document.page().Slot<PRIM_DRAW>(1).picture.GetPixel({4, 4}), 0xFFFFFFu);
    // The refused files must not leave an entry in the sound or file list either.
    EXPECT_EQ(document.sounds().Name(0), "");
    EXPECT_EQ(document.files().Name(0), "");
}

// Values that overflow, are negative, empty or no number at all. The import has to bring them into
// a range in which the page can be drawn, saved and read back.
TEST_F(OldBinderImportTest, HugeNegativeAndNonNumericValuesGiveObjectsThatCanBeDrawnAndStored) {
    const std::string folder = work.path() + "/extreme/";
    fs::create_directories(folder);
    // Twenty digits, more than a 64-bit integer holds, so a plain conversion would overflow.
    const std::string huge = "99999999999999999999";
    std::ofstream(folder + "index.html")
        << "<html><meta name=\"FvlPageCnt\" content=\"" << huge << "\"></html>";
    // Shared by most of the objects below: three oversized numbers and a negative top.
    const std::string geometry =
        "left:" + huge + "px;top:-40px;width:" + huge + "px;height:" + huge + "px";
    // Six elements become objects: two texts, a picture, a line, an oval and a unit. The seventh,
    // fvl_mon, becomes the question page after this one.
    std::ofstream(folder + "page0001.html")
        << "<html><body style=\"width:" << huge << "px;height:-1px;background:none\">"
        << "<div id=\"fvl_main\" style=\"\">"
        << "<div id=\"fvl_txt\" style=\"" << geometry << ";font-family:;font-size:" << huge
        << "pt;color:#GGGGGG\"><nobr>big</nobr></div>"
        << "<div id=\"fvl_txt\" style=\"left:0;top:0;width:0;height:0;font-family:x;"
           "font-size:0;color:\"><nobr>none</nobr></div>"
        << "<div id=\"fvl_img\" style=\"" << geometry << "\"></div>"
        << "<div id=\"fvl_v_line\" style=\"" << geometry
        << ";fvl_strokecolor:red;fvl_strokeweight:" << huge
        << ";fvl_lineorigin:topright;fvl_endarrow:true\"></div>"
        << "<div id=\"fvl_v_oval\" style=\"" << geometry
        << ";fvl_fill:true;fvl_fillcolor:;fvl_strokecolor:x;fvl_strokeweight:-3\"></div>"
        << "<div id=\"fvl_app\" style=\"" << geometry << "\"></div>"
        << "<div id=\"fvl_mon\" style=\"" << geometry << ";fvl_monid:\"></div>"
        << "</div></body></html>";
    // Answers no parameter, so there is no server to fetch a material from.
    const auto noLogin = [](std::string_view) -> std::optional<std::string> {
        return std::nullopt;
    };
    // The count names pages that are not there: each is a page with its
    // message, up to the document's last page.
    EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", noLogin),
              XFILE_STATUS_IMPORT_NG);
    EXPECT_EQ(importMessage(document), sjisText("ファイルが開けない(code 600)"));
    // Page 0 is the extreme page and page 1 its question page, so index 2 is the first page whose
    // file is missing.
    EXPECT_EQ(document.currentPage(), 2);
    // The huge count is cut at the most pages a document may have.
    ASSERT_EQ(document.pageCount(), CPageDocument::kMaxPages);
    // The oversized body width comes down to 1280.
    EXPECT_EQ(document.pageWidth(), 1280);
    ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(describe(document.page()).size(), 6u);
    ASSERT_EQ(document.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(document.page().kyozaiFlag, 1);
    // Drawing gives no result to check; the point is that it finishes with these sizes. The
    // extreme page and its question page are both drawn.
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(document.GoToPage(n), XFILE_STATUS_OK);
        RenderPageThumbnail(document.page(), document.pageWidth(), document.pageHeight(), n,
                            document.thumbnails());
    }
    const std::string saved = work.path() + "/extreme.qvx";
    ASSERT_EQ(document.Save(saved), XFILE_STATUS_OK);
    fs::create_directories(work.path() + "/second");
    Binder second(work.path() + "/second");
    ASSERT_EQ(second.document->Open(saved, 180), XFILE_STATUS_OK);
    ASSERT_EQ(second.document->GoToPage(0), XFILE_STATUS_OK);
    // The drawing loop left this document on page 1, and both have to be on page 0 for the
    // comparison.
    ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK);
    EXPECT_EQ(describe(second.document->page()), describe(document.page()));
}

// The material's server is replaced by a peer that misbehaves in one way per case. Each must end
// in the same single warning and a failed import, with no part of the material left behind.
TEST_F(OldBinderImportTest, AQuestionBankThatAnswersBadlyGivesTheWarningAndKeepsThePagesBefore) {
    using platform::test_support::FakeHttpPeer;
    using platform::test_support::httpResponse;
    using platform::test_support::PeerScript;
    // The complete good answer. The case "cut off" ends it 40 bytes early, inside the body, so the
    // headers arrive whole and the page does not.
    const std::string exec = httpResponse(200, kExecHtml);
    struct Case {
        const char* name;
        PeerScript answer;
    };
    const Case cases[] = {
        {"no HTTP", PeerScript::garbage()},
        {"closed at once", PeerScript::closeAtOnce()},
        {"cut off", PeerScript::cutOff(exec, exec.size() - 40)},
        {"endless", PeerScript::endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")},
        {"server error", PeerScript::reply(httpResponse(500, "no"))},
    };
    const std::string folder = copyBinder("binder");
    for (const Case& c : cases) {
        // One peer per case. The lookup below refers to it and is used up before the peer goes at
        // the end of the round.
        FakeHttpPeer peer(c.answer);
        const auto bank = [&peer](std::string_view name) -> std::optional<std::string> {
            if (name == "ServerURL") {
                return "http://" + peer.hostPort();
            }
            return std::string(name == "LoginID" ? "pupil" : "secret");
        };
        // The sink collects for the whole test, so the warning of the round before has to go.
        boxes.clear();
        EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", bank),
                  XFILE_STATUS_IMPORT_NG)
            << c.name;
        EXPECT_EQ(boxes, std::vector<std::string>{sjisText("教材の読み込みに失敗しました")})
            << c.name;
        EXPECT_FALSE(fs::exists(document.workFolder() + "12345678/exec.html")) << c.name;
        // The page that named the material is in, its question page after it.
        ASSERT_EQ(document.pageCount(), 2) << c.name;
        ASSERT_EQ(document.GoToPage(0), XFILE_STATUS_OK) << c.name;
        // The same six objects as in the import with a good server; the failure came after the
        // page was complete.
        EXPECT_EQ(describe(document.page()).size(), 6u) << c.name;
    }
}

// Two ways to end up without the material. A login with nothing to fetch is a failure with a
// warning; no login at all is accepted in silence.
TEST_F(OldBinderImportTest, AMaterialThatCannotBeFetchedOrHasNoLogin) {
    // Nothing on the server: a warning, and the import fails.
    std::string folder = copyBinder("binder");
    EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", login()),
              XFILE_STATUS_IMPORT_NG);
    EXPECT_EQ(boxes, std::vector<std::string>{sjisText("教材の読み込みに失敗しました")});

    // Without a login the question page is made, its material not fetched.
    boxes.clear();
    // With no address and no login there is nothing to ask, so the import goes on and succeeds.
    const auto noLogin = [](std::string_view) -> std::optional<std::string> {
        return std::nullopt;
    };
    EXPECT_EQ(ImportOldFormat(document, 180, folder + "index.html", noLogin), XFILE_STATUS_OK);
    EXPECT_TRUE(boxes.empty());
    // The import ran to its end this time: old page 1, its question page and old page 2.
    ASSERT_EQ(document.pageCount(), 3);
    ASSERT_EQ(document.GoToPage(1), XFILE_STATUS_OK);
    EXPECT_EQ(document.page().kyozaiFlag, 1);
    // The page keeps the id of its material although the files are missing.
    EXPECT_EQ(document.page().kyozai.Id(), u"12345678");
    EXPECT_FALSE(fs::exists(document.workFolder() + "12345678/exec.html"));
}

} // namespace
} // namespace folvane
