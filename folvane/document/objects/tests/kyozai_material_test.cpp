// Question material of a page: exec.html read into the page folder and the
// answer records, the display built from it, drawing and answering.

#include "folvane/document/drawing/kyozai_draw.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/kyozai_data.h"
#include "platform/text.h"

#include "folvane/document/testing/test_area.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// Colour the drawing tests expect wherever a choice's picture file is missing, opaque so that it
// compares directly with QImage::pixel.
constexpr QRgb kOrangeBox = 0xFFFF8040;

// exec.html as the question bank writes it (code page 932), with block
// (UTF-8 here) as its parameters.
std::string execHtml(const std::string& block, const std::string& tail = "</script>\n</HTML>\n") {
    // The block is converted to code page 932 here, so tests can write Japanese in UTF-8. The
    // first seven characters must stay "<HTML>\n", since one broken-file case cuts them off by
    // count.
    return "<HTML>\n<head><title>q</title>\n<script language=JavaScript>\r\n" +
           platform::utf8ToCp932(block) + "\nInitHead();\n" + tail;
}

// Binary mode keeps the "\r\n" and the code page 932 bytes as given. The stream closes on return,
// so the file is complete before the code under test reads it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A single colour survives scaling to any button size, and PNG is lossless, so tests can compare
// exact pixels. A failed ASSERT here leaves only this helper; the calling test runs on.
void writePicture(const std::string& path, QRgb colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

// One page of material in its own temporary folder, with the ten answer records passed to both
// Prepare and Load. Tests call prepare, then load, then click or draw.
struct Material {
    // Must stay declared before work, which is initialised from its path.
    TempDir dir;
    std::string work = dir.path() + "/";
    std::unique_ptr<KyozaiData> data = std::make_unique<KyozaiData>();
    std::array<AnswerRecord, 10> records{};
    FlashcardCaptions captions;

    // Resets the data before setting the id, then writes exec.html into that id's material folder.
    // Pictures have to be added by the test before prepare.
    explicit Material(const std::string& html, const char16_t* id = u"12345678") {
        data->Reset(true);
        data->SetId(id);
        const std::string folder = KyozaiData::MaterialFolder(id, work);
        fs::create_directories(folder);
        writeFile(folder + "/exec.html", html);
        for (AnswerRecord& r : records) {
            r.Init();
        }
    }
    std::string materialFolder() const { return KyozaiData::MaterialFolder(data->Id(), work); }
    // Returns true on failure, as Prepare does, hence the ASSERT_FALSE on success. The count
    // starts at -1 so that a value nobody wrote would show.
    bool prepare(int page = 3) {
        int32_t height = 0;
        int count = -1;
        const bool failed = data->Prepare(height, work, page, records, count);
        lastHeight = height;
        lastCount = count;
        return failed;
    }
    // Also true on failure. The page must be the one given to prepare. Kind 1 gives an open page;
    // kind 2 puts seals over the answers.
    bool load(int32_t kind = 1, int page = 3) {
        return data->Load(captions, kind, page, work, records);
    }
    // The canvas starts white, so a pixel that is still 0xFFFFFFFF shows that nothing visible was
    // painted there.
    QImage draw(float zoom = 1.0f) const {
        QImage image(650, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawKyozaiPage(painter, *data, zoom);
        return image;
    }
    // Clicks at zoom 1 with test mode off. When no answer takes the click, the open choice lists
    // are closed here; the list test relies on that for its click elsewhere.
    bool click(float x, float y, KyozaiAnswerInput* input = nullptr) {
        const bool taken = data->ClickAnswers({x, y}, false, 1.0f, records, input);
        if (!taken) {
            data->CloseAnswerLists();
        }
        return taken;
    }
    int32_t lastHeight = 0;
    int lastCount = 0;
};

// Two answers of choice buttons: answer 0 with three text buttons in a row
// (the second is right), answer 1 with two picture buttons.
const std::string kButtons = R"(ansStyle=1; aCNT=2; scrHeight=400;
aSEC[0]=3; aCorrect[0]="2"; aSEC[1]=2; aCorrect[1]="1";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=50; aHEIGHT[0]=40; aCHOICE[0]="ア";
aLEFT[1]=200; aTOP[1]=100; aWIDTH[1]=50; aHEIGHT[1]=40; aCHOICE[1]="イ";
aLEFT[2]=300; aTOP[2]=100; aWIDTH[2]=50; aHEIGHT[2]=40; aCHOICE[2]="ウ";
aSTYLE[10]=1; aLEFT[10]=100; aTOP[10]=300; aWIDTH[10]=60; aHEIGHT[10]=60; aCHOICE[10]="sub/../blue.png";
aSTYLE[11]=1; aLEFT[11]=200; aTOP[11]=300; aWIDTH[11]=60; aHEIGHT[11]=60; aCHOICE[11]="none.png";
a_CTLeft[0]=20; a_CTTop[0]=50; a_CTSize[0]=20; a_CTColor[0]="#0000FF"; a_CText[0]="問1";
a_QILeft[1]=500; a_QITop[1]=50; a_QIWidth[1]=40; a_QIHeight[1]=40; a_QImg[1]="C:\x\green.png";
a_HILeft[2]=500; a_HITop[2]=200; a_HIWidth[2]=40; a_HIHeight[2]=40;)";

TEST(KyozaiPrepareTest, ReadsTheRecordsAndTheHeight) {
    // Choices are numbered ten per answer in the parameters: index 1 is the second choice of
    // answer 0, and index 10 is the first choice of answer 1.
    Material m(execHtml(kButtons));
    writePicture(m.materialFolder() + "/blue.png", 0xFF0000FF);
    ASSERT_FALSE(m.prepare());
    // The height comes back 23 larger than the scrHeight of 400, both through the out parameter
    // and in viewerHeight.
    EXPECT_EQ(m.lastHeight, 423);
    EXPECT_EQ(m.data->viewerHeight, 423);
    EXPECT_EQ(m.lastCount, 2);
    EXPECT_EQ(m.data->downloadState, 1);
    EXPECT_EQ(m.records[0].kind, 1);
    EXPECT_EQ(m.records[0].choiceCount, 3);
    // correctChoice counts from 1 as in the file, whereas the choice kept in a record's state
    // counts from 0.
    EXPECT_EQ(m.records[0].correctChoice, 2);
    EXPECT_EQ(m.records[1].correctChoice, 1);
    // aCNT is 2, so the third record keeps the kind of an unused answer.
    EXPECT_EQ(m.records[2].kind, 0);
    // Prepare puts the picture into the page folder under its bare name, although the parameter
    // reads "sub/../blue.png".
    EXPECT_TRUE(fs::exists(KyozaiData::PageFolder(m.work, 3) + "/blue.png"));
    EXPECT_EQ(KyozaiData::PageFolder(m.work, 3), m.work + "kyozai_temp/003");
}

TEST(KyozaiPrepareTest, TypedAnswersAndNonNumericChoices) {
    Material m(execHtml("ansStyle=3; aCNT=2; aCorrect[0]=\"Abc\"; aCorrect[1]=\"\";"));
    ASSERT_FALSE(m.prepare());
    EXPECT_EQ(m.records[0].kind, 3);
    EXPECT_STREQ(m.records[0].correctText.data(), "Abc");
    EXPECT_EQ(m.records[1].kind, 3);

    Material n(execHtml("ansStyle=2; aCNT=2; aCorrect[0]=\"2a\";"));
    ASSERT_FALSE(n.prepare());
    // A number followed by other characters is rejected as a whole with -1; the leading 2 is not
    // used.
    EXPECT_EQ(n.records[0].correctChoice, -1);
    EXPECT_EQ(n.records[1].correctChoice, 0); // empty
}

// One broken exec.html with the code Prepare reports for it and the code Load reports for the same
// content.
struct FailCase {
    const char* name;
    std::string html;
    int downloadError;
    int loadError;
};

TEST(KyozaiPrepareTest, BrokenFilesEndAsStateCodes) {
    const FailCase cases[] = {
        {"InitHead then the end", execHtml("aCNT=1;", "</HTML>\n"), 2, 21},
        {"no script block", "<HTML>\n<body>\n</HTML>\n", 2, 21},
        {"lower-case first line", "<html>\n" + execHtml("aCNT=1;").substr(7), 3, 22},
        {"bad parameter line", execHtml("aCNT=1;\naCNT=12;"), 4, 23},
        {"empty file", "", 2, 21},
    };
    // Each case gets a fresh Material, so no state codes carry over from the case before.
    for (const FailCase& c : cases) {
        Material m(c.html);
        EXPECT_TRUE(m.prepare()) << c.name;
        EXPECT_EQ(m.data->downloadState, 2) << c.name;
        EXPECT_EQ(m.data->downloadError, c.downloadError) << c.name;
        // A failed Prepare still hands out a usable page height.
        EXPECT_EQ(m.lastHeight, 488) << c.name;
        // Loading refuses a page that was not prepared.
        EXPECT_TRUE(m.load()) << c.name;
        // Code 9 stands for the refused page itself and hides the reason, which stays in
        // downloadError.
        EXPECT_EQ(m.data->loadError, 9) << c.name;
        // The same file read again by Load (as after a changed page folder).
        m.data->downloadState = 1;
        // With downloadState forced to 1, Load gets past the refusal and reads the content itself,
        // so it now reports its own code, for example 21 where Prepare gave 2.
        EXPECT_TRUE(m.load()) << c.name;
        EXPECT_EQ(m.data->loadState, 2) << c.name;
        EXPECT_EQ(m.data->loadError, c.loadError) << c.name;
    }
    Material missing(execHtml(""));
    // The constructor wrote the file, so it has to be removed. A missing file gives code 1, an
    // empty one code 2.
    fs::remove(missing.materialFolder() + "/exec.html");
    EXPECT_TRUE(missing.prepare());
    EXPECT_EQ(missing.data->downloadError, 1);
}

TEST(KyozaiPrepareTest, HostileMaterialIdReadsNothingOutsideTheWorkFolder) {
    TempDir dir;
    const std::string work = dir.path() + "/work/";
    fs::create_directories(work);
    writeFile(dir.path() + "/exec.html", execHtml("aCNT=1;"));
    // Set up without Material, whose constructor would create a folder for this id and write
    // exec.html into it. The expected code 1 is the one for a file that was not found.
    const auto data = std::make_unique<KyozaiData>();
    data->Reset(true);
    data->SetId(u"..");
    std::array<AnswerRecord, 10> records{};
    int32_t height = 0;
    int count = 0;
    EXPECT_TRUE(data->Prepare(height, work, 0, records, count));
    EXPECT_EQ(data->downloadError, 1);
}

TEST(KyozaiLoadTest, BuildsDisplayItemsAndWidgets) {
    Material m(execHtml(kButtons));
    writePicture(m.materialFolder() + "/blue.png", 0xFF0000FF);
    writePicture(m.materialFolder() + "/green.png", 0xFF00FF00);
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load());
    const KyozaiData& d = *m.data;
    EXPECT_EQ(d.loadState, 1);
    // The first index is the group, 0 for the a_C names and 1 for the a_Q names; the second is the
    // index used in the file. a_QILeft[1] therefore lands in [1][1] and leaves [1][0] unused.
    const KyozaiDisplayItem& text = d.displayItems[0][0];
    EXPECT_TRUE(text.inUse);
    EXPECT_EQ(text.text, u"問1");
    EXPECT_EQ(text.colour, 0x0000FFu); // blue, green, red: pure red
    EXPECT_TRUE(d.displayItems[1][1].inUse);
    EXPECT_FALSE(d.displayItems[1][1].picture.isNull()); // folder part dropped
    EXPECT_FALSE(d.displayItems[1][0].inUse);
    const KyozaiAnswerItem& buttons = d.answers[0];
    EXPECT_EQ(buttons.widgets[1].text, u"イ");
    EXPECT_EQ(buttons.widgets[2].x, 300);
    EXPECT_FALSE(buttons.sealed);
    EXPECT_EQ(buttons.fontSize, 20);
    EXPECT_FALSE(d.answers[1].widgets[0].picture.isNull());
    // A missing picture does not fail the load. The widget keeps a null picture and is drawn as an
    // orange box.
    EXPECT_TRUE(d.answers[1].widgets[1].picture.isNull());
    EXPECT_EQ(d.BannerCode(), 2);

    const QImage image = m.draw();
    // The sample points lie inside the rectangles from the parameters: this picture covers
    // 500..540 by 50..90.
    EXPECT_EQ(image.pixel(530, 80), 0xFF00FF00);   // group Q shown
    EXPECT_NE(image.pixel(520, 220), 0xFFFFFFFFu); // group H is not: tile
    EXPECT_EQ(image.pixel(130, 330), 0xFF0000FF);  // picture button
    EXPECT_EQ(image.pixel(230, 330), kOrangeBox);  // its picture is missing
}

TEST(KyozaiLoadTest, PageNotReadyShowsOnlyTheServerMessage) {
    Material m(execHtml(kButtons));
    m.data->downloadState = 2;
    EXPECT_TRUE(m.load());
    const QImage image = m.draw();
    bool dark = false;
    // Glyph shapes depend on the installed font, so the test looks for any dark pixel in the top
    // left strip and stops at the first.
    for (int x = 0; x < 300 && !dark; ++x) {
        for (int y = 0; y < 30 && !dark; ++y) {
            dark = qGray(image.pixel(x, y)) < 100;
        }
    }
    EXPECT_TRUE(dark);
    // This point is inside a picture button on a loaded page; white means neither the button nor
    // the background tile was drawn.
    EXPECT_EQ(image.pixel(130, 330), 0xFFFFFFFF);
}

TEST(KyozaiAnswerTest, ChoiceButtons) {
    Material m(execHtml(kButtons));
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load());
    // Edges are no hits: 100 < x < 150, 100 < y < 140.
    EXPECT_FALSE(m.click(100, 120));
    EXPECT_FALSE(m.click(150, 120));
    EXPECT_FALSE(m.click(120, 140));
    EXPECT_EQ(m.records[0].state, 0);
    // Hit testing returns the choice counted from 0, or -1 when the point is on no choice.
    EXPECT_EQ(m.data->HitTestChoice({220, 120}, 1.0f), 1);
    EXPECT_EQ(m.data->HitTestChoice({20, 20}, 1.0f), -1);

    EXPECT_TRUE(m.data->ClickAnswers({120, 120}, true, 1.0f, m.records, nullptr));
    EXPECT_EQ(m.records[0].state, 0); // test mode changes nothing
    EXPECT_TRUE(m.click(101, 139));
    // 0x80 marks an answer as given and the low bits hold the choice, here 0.
    EXPECT_EQ(m.records[0].state, 0x80);
    EXPECT_TRUE(m.click(220, 120));
    // 0xC1 is 0x80 for given, 0x40 for right and choice 1, which matches the correct answer "2"
    // counted from 1.
    EXPECT_EQ(m.records[0].state, 0xC1);
    // Zoomed: the third button at 300..350 lies at 600..700.
    EXPECT_TRUE(m.data->ClickAnswers({650, 240}, false, 2.0f, m.records, nullptr));
    // Dividing by the zoom gives (325, 120), inside the third button. Choosing again replaces the
    // old choice and drops the 0x40, since this one is wrong.
    EXPECT_EQ(m.records[0].state, 0x82);
    const QImage image = m.draw();
    // Both points are 40 to the right and 35 down within their buttons, so only the marking can
    // make them differ.
    EXPECT_NE(image.pixel(340, 135), image.pixel(240, 135)); // chosen one covered red

    // Judged: no more changes.
    m.records[0].state |= kAnswerJudged;
    // The state is held in the record and again in the loaded data, so the test marks both as
    // judged.
    m.data->answers[0].answer.state |= kAnswerJudged;
    EXPECT_FALSE(m.click(220, 120));
    EXPECT_EQ(m.records[0].state, 0xA2);
}

const std::string kList = R"(ansStyle=2; aCNT=1; scrHeight=300; aSEC[0]=3; aCorrect[0]="3";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=80; aHEIGHT[0]=30;
aCHOICE[0]="a.png"; aCHOICE[1]="b.png"; aCHOICE[2]="c.png";)";

TEST(KyozaiAnswerTest, ChoiceListOpensThenMarks) {
    Material m(execHtml(kList));
    writePicture(m.materialFolder() + "/c.png", 0xFF00FF00);
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load());
    // Only one rectangle is given; further rows are stacked below it by its height, 100 + 2 * 30 =
    // 160. The first row shares its place with the box.
    EXPECT_EQ(m.data->answers[0].widgets[2].y, 160);
    EXPECT_FALSE(m.click(140, 175)); // list closed: only the box
    EXPECT_TRUE(m.click(140, 115));
    // Opening the list sets just this flag; nothing counts as answered yet.
    EXPECT_EQ(m.records[0].state, kAnswerListOpen);
    EXPECT_EQ(m.draw().pixel(140, 145), kOrangeBox); // the open list: b.png is missing
    EXPECT_EQ(m.draw().pixel(140, 175), 0xFF00FF00);
    // A click elsewhere closes the list without marking.
    EXPECT_FALSE(m.click(400, 400));
    EXPECT_EQ(m.data->answers[0].answer.state, 0);
    EXPECT_TRUE(m.click(140, 115));
    EXPECT_TRUE(m.click(140, 145)); // the second choice; the third is right
    // 0x81 is a given answer with choice 1. The open flag is gone, so the next choice needs
    // another click on the box first.
    EXPECT_EQ(m.records[0].state, 0x81);
    EXPECT_TRUE(m.click(140, 115));
    EXPECT_TRUE(m.click(140, 175));
    EXPECT_EQ(m.records[0].state, 0xC2);
    EXPECT_EQ(m.draw().pixel(140, 115), 0xFF00FF00); // the box shows the chosen picture
}

// Stands in for the answer dialog: returns the prepared reply and records where it was asked to
// appear. An empty optional means the user cancelled.
class ScriptedInput : public KyozaiAnswerInput {
public:
    IntPoint ScreenOrigin() const override { return {1000, 500}; }
    std::optional<std::string> AskAnswer(IntPoint topLeft) override {
        asked.push_back(topLeft);
        return reply;
    }
    std::optional<std::string> reply;
    std::vector<IntPoint> asked;
};

TEST(KyozaiAnswerTest, TypedAnswerIsComparedByteForByte) {
    Material m(execHtml(R"(ansStyle=3; aCNT=1; aCorrect[0]="Abc";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=10; aHEIGHT[0]=2;)"));
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load());
    // The file asks for 10 by 2; typed fields are widened to at least 120 by 40.
    EXPECT_EQ(m.data->answers[0].widgets[0].width, 120);
    EXPECT_EQ(m.data->answers[0].widgets[0].height, 40);
    ScriptedInput input;
    // A cancelled dialog still counts as a taken click but leaves the record unchanged.
    EXPECT_TRUE(m.click(150, 120, &input)); // cancelled
    EXPECT_EQ(m.records[0].state, 0);
    ASSERT_EQ(input.asked.size(), 1u);
    // The dialog goes to the field's lower left corner in screen coordinates: 1000 + 100 across
    // and 500 + 100 + 40 down, using the enlarged height.
    EXPECT_EQ(input.asked[0].x, 1100);
    EXPECT_EQ(input.asked[0].y, 640);
    // Neither lower case nor full-width letters are folded, so both replies count as given but
    // wrong.
    for (const std::string& wrong : {std::string("abc"), platform::sjis("Ａｂｃ")}) {
        input.reply = wrong;
        EXPECT_TRUE(m.click(150, 120, &input));
        EXPECT_EQ(m.records[0].state, 0x80);
    }
    input.reply = "Abc";
    EXPECT_TRUE(m.click(150, 120, &input));
    // Typed answers have no choice number, so a right one is just 0x80 and 0x40.
    EXPECT_EQ(m.records[0].state, 0xC0);
    EXPECT_STREQ(m.data->answers[0].answer.answerText.data(), "Abc");
}

TEST(KyozaiAnswerTest, PeelSealPage) {
    Material m(execHtml(kButtons));
    for (int k = 0; k < 3; ++k) {
        m.captions.Set(k, u"めくる");
    }
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load(2));
    EXPECT_TRUE(m.data->answers[0].sealed);
    EXPECT_EQ(m.data->answers[0].captions[1], u"めくる");
    EXPECT_EQ(m.data->BannerCode(), 2);
    const QImage closed = m.draw();
    // The sample lies near the lower right corner of the button at 300..350 by 100..140.
    EXPECT_EQ(closed.pixel(345, 135), 0xFFFF80FF); // pink seal over the third button
    // Opening the seal of a wrong choice ends the answer.
    EXPECT_TRUE(m.click(320, 120));
    // 0xA2 is given (0x80), judged (0x20) and choice 2: one click on a seal both answers and
    // closes the question.
    EXPECT_EQ(m.records[0].state, 0xA2);
    // 0 means the seal has been opened; a seal still closed holds a negative value.
    EXPECT_EQ(m.records[0].revealed[2], 0);
    // The second choice is the right one, but the answer is already judged, so its seal stays
    // shut.
    EXPECT_FALSE(m.click(220, 120));
    EXPECT_LT(m.records[0].revealed[1], 0);
    const QImage opened = m.draw();
    EXPECT_NE(opened.pixel(345, 135), 0xFFFF80FF);
    EXPECT_EQ(opened.pixel(225, 135), 0xFFFF80FF);
}

TEST(KyozaiAnswerTest, SealedTypedAnswersShowTheCheckBanner) {
    Material m(execHtml(R"(ansStyle=3; aCNT=1; aCorrect[0]="x";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=10; aHEIGHT[0]=2;)"));
    ASSERT_FALSE(m.prepare());
    ASSERT_FALSE(m.load(2));
    // Code 1 needs both seals and typed answers; the sealed page of buttons gives 2.
    EXPECT_EQ(m.data->BannerCode(), 1);
    // Load can be repeated with another kind after a single Prepare.
    ASSERT_FALSE(m.load(1));
    EXPECT_EQ(m.data->BannerCode(), 2);
    ASSERT_FALSE(m.load(2));
    // No input object is passed: this click only opens the seal, so no text is asked for and the
    // answer stays unmarked.
    EXPECT_TRUE(m.click(150, 120));
    EXPECT_EQ(m.records[0].revealed[0], 0);
    EXPECT_EQ(m.records[0].state, 0);
    EXPECT_FALSE(m.click(150, 120)); // opens once
}

TEST(KyozaiPackTest, EmptyFolderAndRoundTrip) {
    Material m(execHtml(kButtons));
    writePicture(m.materialFolder() + "/blue.png", 0xFF0000FF);
    TempDir out;
    const std::string file = out.path() + "/pack.bin";
    {
        // The inner scope ends the writing stream before the same file is opened for reading.
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(file));
        int empty = -1;
        ASSERT_FALSE(KyozaiData::WritePack(m.data->Id(), stream, empty, m.work));
        EXPECT_EQ(empty, 0);
        ASSERT_FALSE(stream.Close());
    }
    Material other(execHtml(""), u"87654321");
    // Removed so that the comparison below can only succeed with a file that came out of the pack.
    fs::remove(other.materialFolder() + "/exec.html");
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenRead(file));
        int empty = -1;
        // The id given here picks the target folder, so a pack written from 12345678 can be
        // unpacked under 87654321.
        ASSERT_FALSE(KyozaiData::ReadPack(stream, u"87654321", empty, other.work));
        EXPECT_EQ(empty, 0);
    }
    EXPECT_EQ(readAll(other.materialFolder() + "/exec.html"),
              readAll(m.materialFolder() + "/exec.html"));
    EXPECT_TRUE(fs::exists(other.materialFolder() + "/blue.png"));

    // An empty folder: 100 "_n_" entries.
    fs::remove(other.materialFolder() + "/exec.html");
    fs::remove(other.materialFolder() + "/blue.png");
    {
        XFILE stream;
        ASSERT_FALSE(stream.OpenWrite(file));
        int empty = -1;
        // A folder without files is no error: the pack is still written, with a placeholder for
        // each entry.
        ASSERT_FALSE(KyozaiData::WritePack(u"87654321", stream, empty, other.work));
        EXPECT_EQ(empty, 0);
        ASSERT_FALSE(stream.Close());
    }
    // The whole file is compared: 12 bytes of header, 100 times 3 bytes and a 3 byte end mark make
    // 315.
    std::string expected = "e_kyozaipack";
    for (int n = 0; n < 100; ++n) {
        expected += "_n_";
    }
    expected += "_e_";
    const std::vector<char> bytes = readAll(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(KyozaiPackTest, CopyToClipboardFolder) {
    Material m(execHtml(kButtons));
    TempDir root;
    const std::string destination = root.path() + "/";
    fs::create_directories(destination + "kyozai_data/12345678");
    // An older copy is already in place, so the test also shows that copying overwrites it.
    writeFile(destination + "kyozai_data/12345678/exec.html", "old");
    ASSERT_FALSE(KyozaiData::CopyToClipboardFolder(u"12345678", destination, m.work));
    EXPECT_EQ(readAll(destination + "kyozai_data/12345678/exec.html"),
              readAll(m.materialFolder() + "/exec.html"));
    // An id with a path in it is refused, reported as true like the other failures.
    EXPECT_TRUE(KyozaiData::CopyToClipboardFolder(u"../x", destination, m.work));
}

} // namespace
} // namespace folvane
