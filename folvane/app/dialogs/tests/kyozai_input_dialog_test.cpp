// The answer box of typed answers, driven by keys and clicks as a pupil
// does.

#include "folvane/app/dialogs/kyozai_input_dialog.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

namespace folvane {
namespace {

// What the box showed while it was up.
struct Seen {
    // Copied while the box is up, because DoModal returns only after it has closed.
    QPoint topLeft;
    QSize size;
    QString focus;
    int buttons = 0;
    Qt::WindowFlags flags;
};

// Runs `act` in the box once it is up at (x, y).
int OpenBox(CKyozaiInputDialog& box, int x, int y, Seen& seen,
            std::function<void(CKyozaiInputDialog&)> act) {
    box.m_x = x;
    box.m_y = y;
    // The timer fires inside DoModal's event loop. The state is read before `act` runs, since
    // `act` closes the box. The references stay good because DoModal blocks until then.
    QTimer::singleShot(0, &box, [&box, &seen, act] {
        seen.topLeft = box.geometry().topLeft();
        seen.size = box.size();
        seen.focus = box.focusWidget() ? box.focusWidget()->objectName() : QString();
        seen.buttons = static_cast<int>(box.findChildren<QPushButton*>().size());
        seen.flags = box.windowFlags();
        act(box);
    });
    return box.DoModal();
}

QLineEdit& Edit(QWidget& box) {
    auto* edit = box.findChild<QLineEdit*>("edit1032");
    EXPECT_NE(edit, nullptr);
    return *edit;
}

TEST(KyozaiInputDialog, OpensAtItsPlaceWithTheFocusInTheLineAndEnterTakesTheAnswer) {
    CKyozaiInputDialog box;
    // Taken before the box opens, to show that placing it does not change its size.
    const QSize before = box.size();
    Seen seen;
    const int result = OpenBox(box, 310, 245, seen, [](CKyozaiInputDialog& b) {
        QTest::keyClicks(&Edit(b), "x+1");
        const QImage shot = b.grab().toImage();
        // QPixmap and QImage saving does not create folders, so the folder is made first; one
        // already there is no error.
        std::filesystem::create_directories(FOLVANE_SCREENSHOT_DIR);
        EXPECT_TRUE(shot.save(FOLVANE_SCREENSHOT_DIR "/kyozai_input_dialog.png"));
        // The thin border all round.
        const QColor border = b.palette().color(QPalette::Dark);
        // One point each on the left, right and bottom edges, at the outermost pixel.
        for (const QPoint& p : {QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, 2),
                                QPoint(shot.width() / 2, shot.height() - 1)}) {
            EXPECT_EQ(shot.pixel(p), border.rgb()) << p.x() << "," << p.y();
        }
        QTest::keyClick(&Edit(b), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(box.m_answer, "x+1");
    EXPECT_EQ(seen.topLeft, QPoint(310, 245));
    EXPECT_EQ(seen.size, before);
    EXPECT_EQ(seen.focus, "edit1032");
    EXPECT_EQ(seen.buttons, 1); // OK, no Cancel
    EXPECT_TRUE(seen.flags.testFlag(Qt::FramelessWindowHint));
    // Qt's window types share bits, so testFlag(Qt::Tool) would also be true for a splash screen;
    // the masked type has to be compared whole.
    EXPECT_EQ(seen.flags & Qt::WindowType_Mask, Qt::Tool);
}

// The three kana take 6 bytes in code page 932 and 9 in UTF-8, so an answer left in UTF-8 would
// fail the comparison.
TEST(KyozaiInputDialog, OkTakesJapaneseAsCodePage932AndEscCancels) {
    CKyozaiInputDialog box;
    Seen seen;
    const int ok = OpenBox(box, 0, 0, seen, [](CKyozaiInputDialog& b) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8("さくら"));
        QApplication::sendEvent(&Edit(b), &event);
        QTest::mouseClick(b.findChild<QPushButton*>("button1"), Qt::LeftButton);
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(box.m_answer, platform::sjis("さくら"));

    CKyozaiInputDialog again;
    // A value set beforehand shows that Esc leaves the caller's answer alone, although the line
    // was typed in.
    again.m_answer = "before";
    const int cancelled = OpenBox(again, 0, 0, seen, [](CKyozaiInputDialog& b) {
        QTest::keyClicks(&Edit(b), "!");
        QTest::keyClick(&Edit(b), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(again.m_answer, "before");
}

} // namespace
} // namespace folvane
