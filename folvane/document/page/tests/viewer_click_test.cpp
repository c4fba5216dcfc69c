// Viewer clicks on an ordinary page: the topmost object decides; seals
// open, attachments and links are handed on, the question panel answers.

#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/sound/mci_sound.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

struct ViewerFixture : DocumentFixture {
    std::vector<std::string> commands;
    std::vector<std::string> links;
    // The callbacks hold this fixture's address, so a copy of the fixture would still record into
    // the original.
    ViewerServices services{[this](const std::string& c) { commands.push_back(c); },
                            [this](const std::string& l) { links.push_back(l); }};
    CPageData& page() { return document->page(); }
    // The page is shown at its own size (zoom 1).
    bool click(float x, float y, bool testOnly = false) {
        // With testOnly set, the result tells whether a click here would be taken, but nothing is
        // opened or started.
        return document->ClickInViewer(testOnly, {x, y}, 720, services, nullptr);
    }
};

TEST(ViewerClickTest, SealsOpenAndLetLaterClicksThrough) {
    ViewerFixture f;
    // The last number in the braces is the stacking order. The seal with 2 lies over the link unit
    // with 1 and gets the click first.
    PlaceLinkUnit(f.page(), 0, {100, 100, 60, 40, 1}).prim.SetLink(u"https://example.org/a");
    PlaceSeal(f.page(), 0, {100, 100, 80, 60, 2});
    EXPECT_TRUE(f.click(100, 100, true));
    EXPECT_EQ(f.page().Slot<PRIM_LABEL>(0).opened, 0); // test mode opens nothing
    EXPECT_TRUE(f.click(100, 100));
    EXPECT_EQ(f.page().Slot<PRIM_LABEL>(0).opened, 1);
    // The click that opened the seal was used up by it and did not reach the link below.
    EXPECT_TRUE(f.links.empty());
    EXPECT_TRUE(f.click(100, 100)); // now the link unit below
    EXPECT_EQ(f.links, std::vector<std::string>{"https://example.org/a"});
    EXPECT_TRUE(f.document->page().AnyPeelSealOpen());
}

TEST(ViewerClickTest, AnObjectWithoutAttachmentsStopsTheClick) {
    ViewerFixture f;
    PlaceSeal(f.page(), 0, {300, 300, 80, 60, 1});
    PlacePicture(f.page(), 0, {300, 300, 80, 60, 2});
    // The picture has the higher order, 2, and nothing attached. It still hides the seal below, so
    // the click is not taken and the seal stays shut.
    EXPECT_FALSE(f.click(300, 300));
    EXPECT_EQ(f.page().Slot<PRIM_LABEL>(0).opened, 0);
    EXPECT_FALSE(f.click(600, 500)); // nothing there
}

TEST(ViewerClickTest, OnlyWebLinksAreOpenedAndTheOthersRefusedAloud) {
    // Refused are a file address, a bare path, a script, and a web address with nothing after the
    // scheme.
    for (const char16_t* link : {u"file:///bin/sh", u"/bin/sh", u"javascript:x", u"http://"}) {
        ViewerFixture f;
        std::vector<std::string> shown;
        const ScopedDocumentMessageSink boxes{
            [&shown](const std::string& text, DocumentMessageIcon icon) {
                // The message text comes in CP932 and is converted, because the expected text
                // below is UTF-8.
                shown.push_back(platform::cp932ToUtf8(text));
                EXPECT_EQ(icon, DocumentMessageIcon::Warning);
            }};
        PlacePicture(f.page(), 0, {300, 300, 80, 60, 1}).prim.SetLink(link);
        EXPECT_TRUE(f.click(300, 300, true)); // the mouse over it says nothing
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(f.click(300, 300)); // taken: it has a link
        EXPECT_TRUE(f.links.empty());
        EXPECT_EQ(shown, std::vector<std::string>{"このリンクは、ひらけません"});
    }
    ViewerFixture f;
    // The scheme is matched without regard to case, so capitals still count as a web link.
    PlacePicture(f.page(), 0, {300, 300, 80, 60, 1}).prim.SetLink(u"HTTP://example.org/");
    EXPECT_TRUE(f.click(300, 300));
    EXPECT_EQ(f.links.size(), 1u);
    EXPECT_EQ(f.messages, 0);
}

TEST(ViewerClickTest, SoundStopsTheOthersFirst) {
    ViewerFixture f;
    PlacePicture(f.page(), 0, {300, 300, 100, 60, 1}).prim.soundIndex = 5;
    EXPECT_TRUE(f.click(300, 300));
    // The commands that stop and close other sounds come first, at least four of them, from "stop
    // music" to "close bgm".
    ASSERT_GE(f.commands.size(), 4u);
    EXPECT_EQ(f.commands[0], "stop music");
    EXPECT_EQ(f.commands[3], "close bgm");
    EXPECT_EQ(f.document->soundStarted, 1);
}

TEST(ViewerClickTest, AttachedSoundsPlayThroughTheSoundPlayer) {
    ViewerFixture f;
    auto output = std::make_unique<RecordingSoundOutput>();
    // Taken before the move, since the pointer is empty afterwards. The player then owns the
    // output, so the reference is good as long as the player lives.
    RecordingSoundOutput& recorder = *output;
    MciSound player(std::move(output));
    // Replaces the recording callback: commands now reach the player, and f.commands stays empty.
    f.services.sendCommand = [&player](const std::string& c) { player.SendCommand(c); };
    const std::string wave = f.base.file("chime.wav");
    const std::string midi = f.base.file("tune.mid");
    writeAll(wave, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    writeAll(midi, {'M', 'T', 'h', 'd'});
    ASSERT_FALSE(f.document->sounds().ImportFile(3, f.folders.workFolder, wave));
    ASSERT_FALSE(f.document->sounds().ImportFile(4, f.folders.workFolder, midi));
    PlacePicture(f.page(), 0, {100, 100, 60, 60, 1}).prim.soundIndex = 3;
    PlacePicture(f.page(), 1, {300, 100, 60, 60, 1}).prim.soundIndex = 4;
    EXPECT_TRUE(f.click(100, 100));
    EXPECT_TRUE(player.IsPlaying("music"));
    EXPECT_TRUE(f.click(300, 100));
    EXPECT_FALSE(player.IsPlaying("music")); // every click stops the others first
    EXPECT_TRUE(player.IsPlaying("bgm"));
    // The wave is the first event and the MIDI file the last of three.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0].kind, SoundFileKind::Wave);
    EXPECT_EQ(recorder.events[2].kind, SoundFileKind::Midi);
}

TEST(ViewerClickTest, QuestionPanelCountedAnsweredAndJudged) {
    ViewerFixture f;
    CPageDocument& doc = *f.document;
    // The panel is centred on x 360 and 600 wide, so it runs from 60 to 660 and each of its four
    // boxes is 150 wide.
    ASSERT_TRUE(f.page().AddQuestionPanel({360, 270, 600, 80}));
    // Opened by hand to show that counting the questions closes the seals again.
    PlaceSeal(f.page(), 0, {600, 100, 40, 40, 1}).opened = 1;
    ASSERT_EQ(doc.judging().CountQuestions(), XFILE_STATUS_OK);
    EXPECT_EQ(doc.judging().questionTotal, 1);
    EXPECT_EQ(doc.judging().answer(0, 0).kind, 4);
    EXPECT_FALSE(doc.page().AnyPeelSealOpen());
    EXPECT_TRUE(doc.judging().CurrentPageHasQuestion());
    // Box 1 of four (x 210..360), its inner rectangle at 247.5..322.5.
    EXPECT_TRUE(f.click(280, 270));
    EXPECT_EQ(doc.judging().answer(0, 0).state, 0x81);
    EXPECT_EQ(doc.judging().JudgePage(0), 1);
    EXPECT_EQ(f.host.submittedStatuses.size(), 1u);
    EXPECT_EQ(doc.page().Slot<PRIM_QUESTION>(0).judged, 1);
    EXPECT_TRUE(doc.judging().IsCurrentPageJudged());
    // x 130 is inside the inner rectangle of box 0, 97.5..172.5, so only the judging can be the
    // reason for the refusal.
    EXPECT_FALSE(f.click(130, 270)); // judged: no more answers
    // Judging added 0x20 to the 0x81 from before, and the refused click changed nothing.
    EXPECT_EQ(doc.judging().answer(0, 0).state, 0xA1);
}

} // namespace
} // namespace folvane
