// Question pages of a document: answered through the viewer's clicks,
// counted, judged and submitted, saved and opened again.

#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

// Two buttons in a row, the first one right.
const std::string kTwoButtons = R"(ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=50; aHEIGHT[0]=40; aCHOICE[0]="A";
aLEFT[1]=200; aTOP[1]=100; aWIDTH[1]=50; aHEIGHT[1]=40; aCHOICE[1]="B";)";
// Two choice lists of two choices, the second choice right in both.
const std::string kLists = R"(ansStyle=2; aCNT=2; scrHeight=500; aSEC[0]=2; aCorrect[0]="2";
aSEC[1]=2; aCorrect[1]="2";
aLEFT[0]=100; aTOP[0]=100; aWIDTH[0]=80; aHEIGHT[0]=30;
aLEFT[1]=300; aTOP[1]=100; aWIDTH[1]=80; aHEIGHT[1]=30;)";

struct QuestionDocument : DocumentFixture {
    // Page 0 ordinary, page 1 the buttons, page 2 the lists.
    QuestionDocument() {
        AddMaterial(u"10000001", kTwoButtons);
        AddMaterial(u"10000002", kLists);
        EXPECT_EQ(document->store().InsertQuestionPage(u"10000001", 1), XFILE_STATUS_OK);
        EXPECT_EQ(document->GoToPage(1), XFILE_STATUS_OK);
        EXPECT_EQ(document->store().InsertQuestionPage(u"10000002", 1), XFILE_STATUS_OK);
    }
    // The page made current loads its material through the host.
    void show(int n) {
        ASSERT_EQ(document->GoToPage(n), XFILE_STATUS_OK);
        ASSERT_FALSE(host.loadFailures.empty());
        ASSERT_FALSE(host.loadFailures.back());
        ASSERT_EQ(document->page().kyozai.loadState, 1);
    }
    bool click(float x, float y) {
        return document->ClickInViewer(false, {x, y}, 650, {}, nullptr);
    }
};

TEST(KyozaiJudgingTest, CountAnswerJudge) {
    QuestionDocument f;
    CPageDocument& doc = *f.document;
    ASSERT_EQ(doc.judging().CountQuestions(), XFILE_STATUS_OK);
    EXPECT_EQ(doc.judging().questionTotal, 3);
    EXPECT_EQ(doc.judging().questionPages, 2);
    EXPECT_EQ(doc.viewerPageHeights[2], 523);
    EXPECT_EQ(doc.judging().CountUnansweredPages(), 2);

    f.show(1);
    EXPECT_TRUE(doc.judging().CurrentPageHasQuestion());
    EXPECT_FALSE(doc.judging().IsCurrentPageAnswered());
    EXPECT_TRUE(f.click(120, 120));
    EXPECT_EQ(doc.judging().answer(1, 0).state, 0xC0);
    EXPECT_TRUE(doc.judging().IsCurrentPageAnswered());
    EXPECT_EQ(doc.judging().GetPageResult(-1), 0); // not judged yet

    f.show(2);
    EXPECT_TRUE(f.click(140, 115)); // open the first list
    EXPECT_TRUE(f.click(140, 145)); // its second choice: right
    EXPECT_TRUE(f.click(340, 115));
    EXPECT_TRUE(f.click(340, 115)); // its first choice: wrong
    EXPECT_EQ(doc.judging().answer(2, 0).state, 0xC1);
    EXPECT_EQ(doc.judging().answer(2, 1).state, 0x80);
    EXPECT_EQ(doc.judging().CountUnansweredPages(), 0);

    // Page 1 is judged while page 2 is loaded.
    EXPECT_EQ(doc.judging().JudgePage(1), 2);
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{0});
    EXPECT_EQ(doc.judging().JudgePage(1), 2);
    EXPECT_EQ(f.host.submittedStatuses.size(), 1u); // judged already: nothing sent
    EXPECT_EQ(doc.currentPage(), 2);
    EXPECT_FALSE(doc.judging().IsCurrentPageJudged());

    // One wrong answer makes the page wrong; both questions go in one
    // submission.
    EXPECT_EQ(doc.judging().JudgePage(2), 1);
    EXPECT_EQ(f.host.submittedStatuses.size(), 2u);
    EXPECT_TRUE(doc.judging().IsCurrentPageJudged());
    EXPECT_EQ(doc.judging().answer(2, 1).state, 0xA0);
    // Judged: the lists take no more clicks.
    EXPECT_FALSE(f.click(340, 115));
    EXPECT_EQ(doc.judging().answer(2, 1).state, 0xA0);

    EXPECT_EQ(doc.judging().CountCorrectPages(), 1);
    EXPECT_EQ(doc.judging().CountWrongPages(), 1);
    EXPECT_EQ(doc.judging().JudgeAndCountCorrectPages(), 1);
    EXPECT_EQ(f.host.submittedStatuses.size(), 2u);
}

TEST(KyozaiJudgingTest, SealPageShowsAnswersAndIsNeverMarked) {
    DocumentFixture f;
    CPageDocument& doc = *f.document;
    f.AddMaterial(u"10000003", kTwoButtons);
    ASSERT_EQ(doc.store().InsertQuestionPage(u"10000003", 2), XFILE_STATUS_OK);
    ASSERT_EQ(doc.judging().CountQuestions(), XFILE_STATUS_OK);
    EXPECT_EQ(doc.judging().questionTotal, 1);
    ASSERT_EQ(doc.GoToPage(1), XFILE_STATUS_OK);
    ASSERT_FALSE(doc.judging().LoadCurrentKyozai());
    EXPECT_TRUE(doc.judging().IsCurrentPageShowingAnswers());
    EXPECT_FALSE(doc.judging().CurrentPageHasQuestion());
    doc.judging().MarkCurrentPageJudged();
    EXPECT_EQ(doc.judging().answer(1, 0).state, 0);
    // Opening the right seal ends the answer at once.
    EXPECT_TRUE(doc.ClickInViewer(false, {120, 120}, 650, {}, nullptr));
    EXPECT_EQ(doc.judging().answer(1, 0).state, 0xE0);
    EXPECT_EQ(doc.judging().GetPageResult(1), 2);
}

TEST(KyozaiJudgingTest, SavedAndOpenedAgain) {
    QuestionDocument f;
    CPageDocument& doc = *f.document;
    const std::string path = f.base.path() + "/q.fvn";
    ASSERT_EQ(doc.Save(path), XFILE_STATUS_OK);

    DocumentFixture reader;
    CPageDocument& back = *reader.document;
    ASSERT_EQ(back.Open(path, 200), XFILE_STATUS_OK);
    ASSERT_EQ(back.pageCount(), 3);
    // Opening prepares every question page again from its packed material.
    EXPECT_EQ(back.judging().answer(1, 0).kind, 1);
    EXPECT_EQ(back.judging().answer(2, 1).kind, 2);
    EXPECT_EQ(back.viewerPageHeights[2], 523);
    ASSERT_EQ(back.GoToPage(1), XFILE_STATUS_OK);
    ASSERT_FALSE(back.judging().LoadCurrentKyozai());
    EXPECT_EQ(back.page().kyozai.answers[0].widgets[1].x, 200);
    EXPECT_TRUE(back.ClickInViewer(false, {220, 120}, 650, {}, nullptr));
    EXPECT_EQ(back.judging().answer(1, 0).state, 0x81);
}

} // namespace
} // namespace folvane
