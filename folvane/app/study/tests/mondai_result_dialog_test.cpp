// The score dialog after a preview: what its panel shows, the pages it
// judges on the way, and its one button.

#include "folvane/app/study/mondai_result_dialog.h"
#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace folvane {
namespace {

// A binder of three question pages: one judged right, one judged wrong,
// one answered right and not judged yet.
void MakeQuestionPages(CPageDocument& doc) {
    ASSERT_EQ(doc.store().AppendBlankPage(), 0);
    ASSERT_EQ(doc.store().AppendBlankPage(), 0);
    const int32_t states[] = {kAnswerJudged | kAnswerAnswered | kAnswerCorrect,
                              kAnswerJudged | kAnswerAnswered, kAnswerAnswered | kAnswerCorrect};
    for (int page = 0; page < 3; ++page) {
        doc.judging().answer(page, 0).kind = 1;
        doc.judging().answer(page, 0).state = states[page];
    }
    doc.judging().questionPages = 3;
}

TEST(ScoreDialog, ShowsPagesRightAndShareJudgingWhatIsLeft) {
    DocumentFixture f;
    MakeQuestionPages(*f.document);
    CMondaiResultDialog dialog(*f.document);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("問題成績"));
    // The panel fills the template above the button.
    EXPECT_EQ(dialog.Panel().geometry().top(), 0);
    QPushButton* close = dialog.findChild<QPushButton*>("button2");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QString::fromUtf8("とじる"));
    EXPECT_GT(close->geometry().top(), dialog.Panel().geometry().bottom());

    dialog.Panel().grab();
    EXPECT_EQ(dialog.Panel().Values(), (std::array<int, 3>{3, 2, 67}));
    // The page left unjudged was judged and reported once; painting again
    // reports nothing more.
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{0});
    dialog.Panel().grab();
    EXPECT_EQ(f.host.submittedStatuses, std::vector<int>{0});

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ScoreDialog, NoQuestionPagesShowNoShare) {
    DocumentFixture f;
    CMondaiResultDialog dialog(*f.document);
    dialog.show();
    dialog.Panel().grab();
    EXPECT_EQ(dialog.Panel().Values(), (std::array<int, 3>{0, 0, 0}));
    // The picture is the template's 512 by 512 bitmap, whatever the panel.
    EXPECT_EQ(CMondaiResultStatic::Picture().size(), QSize(512, 512));
}

} // namespace
} // namespace folvane
