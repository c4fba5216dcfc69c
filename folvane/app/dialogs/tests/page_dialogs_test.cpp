// The page-name, line-width and page-size dialogs, driven by keys and
// clicks as a user does.

#include "folvane/app/dialogs/canvas_size_dialog.h"
#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/dialogs/page_name_dialog.h"
#include "folvane/app/dialogs/pen_size_dialog.h"

#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace folvane {
namespace {

using test::ClickButton;
using test::RunWith;

// Finds a control by its type and object name. The names are a kind and a control number, such as
// "edit1041", so callers can build them from the number.
template <typename Control> Control& Find(QWidget& dialog, const QString& name) {
    auto* control = dialog.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return *control;
}

// A radio button takes clicks on its mark and its text only.
void ClickRadio(QWidget& dialog, int id) {
    QRadioButton& radio = Find<QRadioButton>(dialog, QString("radio%1").arg(id));
    // A click without a position goes to the widget's centre, which can lie beyond a short text; x
    // = 6 falls on the mark.
    QTest::mouseClick(&radio, Qt::LeftButton, {}, QPoint(6, radio.height() / 2));
}

// Text as the input method commits it (Japanese is not typed key by key).
void Commit(QWidget& edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent delivers at once, so the text is in the edit when this returns.
    QApplication::sendEvent(&edit, &event);
}

// Replaces an edit's text by typing, as a user does (Japanese through the
// input method).
void Type(QWidget& dialog, int id, const QString& text) {
    QLineEdit& edit = Find<QLineEdit>(dialog, QString("edit%1").arg(id));
    edit.setFocus();
    edit.selectAll();
    // The old text is removed separately, so that typing an empty text leaves the edit empty, as
    // the "" case of the page-size limits needs.
    QTest::keyClick(&edit, Qt::Key_Delete);
    // The two encodings agree only for ASCII: "é" is one byte in Latin-1 and two in UTF-8, and
    // Japanese has no Latin-1 form. Anything else goes through Commit.
    if (text.toLatin1() == text.toUtf8()) {
        QTest::keyClicks(&edit, text);
    } else {
        Commit(edit, text);
    }
}

TEST(PageNameDialog, OkTakesTheTypedNameWithTheInputMethodOpen) {
    CPageNameDialog dialog;
    dialog.m_name = u"無題";
    bool imeWhileOpen = false;
    QString shown;
    const int result = RunWith<CPageNameDialog>(dialog, [&](CPageNameDialog& d) {
        // Read while the dialog is up, because the input method is closed again by the time
        // RunWith returns.
        imeWhileOpen = d.ImeOpen();
        QLineEdit& edit = Find<QLineEdit>(d, "edit1041");
        imeWhileOpen = imeWhileOpen && edit.testAttribute(Qt::WA_InputMethodEnabled);
        shown = edit.text();
        // End puts the cursor behind "無題" and drops any selection, which the commit would
        // otherwise replace; the result is "無題のページ".
        QTest::keyClick(&edit, Qt::Key_End);
        Commit(edit, QString::fromUtf8("のページ"));
        QTest::keyClick(&edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.windowTitle(), platform::qsjis("ページ名設定"));
    EXPECT_TRUE(imeWhileOpen);
    EXPECT_EQ(shown, QString::fromUtf8("無題"));
    EXPECT_EQ(dialog.m_name, u"無題のページ");
    EXPECT_FALSE(dialog.ImeOpen());
}

TEST(PageNameDialog, CancelClosesTheInputMethodAndKeepsTheName) {
    CPageNameDialog dialog;
    dialog.m_name = u"まえ";
    const int result = RunWith<CPageNameDialog>(dialog, [](CPageNameDialog& d) {
        Type(d, 1041, QString::fromUtf8("あと"));
        ClickButton(d, 2);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(dialog.m_name, u"まえ");
    EXPECT_FALSE(dialog.ImeOpen());
    // The dialog object outlives its closing, so its edit can still be asked whether input methods
    // are off.
    EXPECT_FALSE(Find<QLineEdit>(dialog, "edit1041").testAttribute(Qt::WA_InputMethodEnabled));
}

// The index counts from radio1019: 2 is radio1021, checked at the start, and a click on radio1022
// gives 3.
TEST(PenSizeSelectDialog, ShowsTheIndexAndTakesTheClickedButton) {
    CPenSizeSelectDialog dialog;
    dialog.m_index = 2;
    std::vector<std::string> texts;
    bool startChecked = false;
    const int result = RunWith<CPenSizeSelectDialog>(dialog, [&](CPenSizeSelectDialog& d) {
        for (int id = 1019; id <= 1022; ++id) {
            texts.push_back(
                platform::fromQString(Find<QRadioButton>(d, QString("radio%1").arg(id)).text()));
        }
        // Has to be read before the click below moves the mark.
        startChecked = Find<QRadioButton>(d, "radio1021").isChecked();
        ClickRadio(d, 1022);
        ClickButton(d, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.windowTitle(), platform::qsjis("線の太させってい"));
    EXPECT_EQ(texts,
              (std::vector<std::string>{platform::sjis("細い線"), platform::sjis("ふつうの線"),
                                        platform::sjis("太めの線"), platform::sjis("太い線")}));
    EXPECT_TRUE(startChecked);
    EXPECT_EQ(dialog.m_index, 3);

    // Runs the same dialog again, now starting from 3; Cancel must drop the click on the first
    // button.
    const int cancelled = RunWith<CPenSizeSelectDialog>(dialog, [](CPenSizeSelectDialog& d) {
        ClickRadio(d, 1019);
        ClickButton(d, 2);
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(dialog.m_index, 3);
}

TEST(CanvasSizeDialog, TheLimitsAndTheirMessages) {
    struct Case {
        const char* width;
        const char* height;
        const char* message; // nullptr: accepted
        const char* focused;
    };
    // Tries both upper limits and both lower limits as accepted, then values one step outside.
    // "99" with "2000" breaks both rules and must bring only the width's message, so the width is
    // tested first. An empty edit counts as out of range.
    const Case cases[] = {
        {"1280", "1024", nullptr, nullptr},
        {"100", "100", nullptr, nullptr},
        {"99", "2000", "「ページのはば」は、100～1280までです", "edit1040"},
        {"1281", "500", "「ページのはば」は、100～1280までです", "edit1040"},
        {"", "500", "「ページのはば」は、100～1280までです", "edit1040"},
        {"800", "1025", "「ページの高さ」は、100～1024までです", "edit1041"},
        {"800", "99", "「ページの高さ」は、100～1024までです", "edit1041"},
    };
    for (const Case& c : cases) {
        std::vector<platform::MessageBoxRequest> boxes;
        platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return static_cast<int>(platform::BoxOk);
        });
        CCanvasSizeDialog dialog;
        dialog.m_width = 720;
        dialog.m_height = 540;
        QString focused;
        std::vector<QString> start;
        const int result = RunWith<CCanvasSizeDialog>(dialog, [&](CCanvasSizeDialog& d) {
            start = {Find<QLineEdit>(d, "edit1040").text(), Find<QLineEdit>(d, "edit1041").text()};
            Type(d, 1040, QString::fromUtf8(c.width));
            Type(d, 1041, QString::fromUtf8(c.height));
            ClickButton(d, 1);
            // Read right after OK, while a refused dialog is still open, to see that the focus
            // went to the edit at fault.
            if (QWidget* focus = d.focusWidget()) {
                focused = focus->objectName();
            }
            // Accepted values have closed the dialog already. A refusal leaves it open, and Cancel
            // then ends it with 2, which is how the checks below tell the two apart.
            if (d.isVisible()) {
                ClickButton(d, 2);
            }
        });
        EXPECT_EQ(start, (std::vector<QString>{"720", "540"}));
        if (c.message == nullptr) {
            EXPECT_EQ(result, 1) << c.width;
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dialog.m_width, std::stoi(c.width));
            EXPECT_EQ(dialog.m_height, std::stoi(c.height));
            continue;
        }
        EXPECT_EQ(result, 2) << c.width;
        // Must hold before boxes[0] is read, and shows that one refusal brings one message.
        ASSERT_EQ(boxes.size(), 1u) << c.width;
        EXPECT_EQ(platform::cp932ToUtf8(boxes[0].text), c.message);
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
        EXPECT_EQ(focused, QString(c.focused)) << c.width;
        EXPECT_EQ(dialog.m_width, 720); // refused values never reach the caller
        EXPECT_EQ(dialog.m_height, 540);
    }
}

TEST(CanvasSizeDialog, TheEditsTakeFourDigitsAndNothingElse) {
    CCanvasSizeDialog dialog;
    dialog.m_width = 720;
    dialog.m_height = 540;
    QString typed;
    std::vector<QString> ranges;
    RunWith<CCanvasSizeDialog>(dialog, [&](CCanvasSizeDialog& d) {
        // Of "12a345" the letter is refused, then 3 and 4 fill the four places and 5 finds no
        // room, leaving "1234".
        Type(d, 1040, "12a345");
        typed = Find<QLineEdit>(d, "edit1040").text();
        for (const char* id : {"static1081", "static1082"}) {
            // The text is read as a property, so the test does not depend on the class of the
            // label.
            ranges.push_back(Find<QWidget>(d, id).property("text").toString());
        }
        ClickButton(d, 2);
    });
    EXPECT_EQ(typed, "1234");
    EXPECT_EQ(ranges, (std::vector<QString>{QString::fromUtf8("(100～1280)"),
                                            QString::fromUtf8("(100～1024)")}));
    EXPECT_EQ(dialog.windowTitle(), platform::qsjis("ページせってい"));
}

} // namespace
} // namespace folvane
