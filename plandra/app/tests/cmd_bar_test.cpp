// The command bar and the tool menu: tools, widths, stamps and colours, and
// saving the screen as a JPEG file.

#include "app_fixture.h"

#include "plandra/app/cmd_tables.h"
#include "plandra/app/owner_draw_combo.h"
#include "plandra/app/tool_bar_ctrl.h"
#include "plandra/app/tool_menu.h"
#include "plandra/paint/drawing_tools.h"
#include "plandra/paint/paint_manager.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace plandra::test {
namespace {

using CmdBarTest = PlandraAppTest;

// Chooses item index of an owner-drawn list with the mouse: opens it, moves
// onto the item and clicks it. An open list takes a release that comes
// within the double-click time of the opening press, without a move away
// from it, for the end of that click and stays open: the timers that decide
// it run late on a loaded machine, so a list still open is clicked again
// later, as a user would.
void ChooseItem(COwnerDrawCombo* list, int index) {
    // The combo owns its view, so the pointer taken below stays valid while the list opens and
    // closes. The row's place is asked for after the list is visible, because its rows are laid
    // out in the view only then.
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseMove(view->viewport(), item.center());
    // The visibility test in the loop condition keeps a second click from landing on whatever lies
    // under a list that has already closed. Five attempts bound the loop, so a list that never
    // closes ends in the failure below instead of a hang.
    for (int attempt = 0; attempt < 5 && view->isVisible(); ++attempt) {
        if (attempt > 0)
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // The result is dropped on purpose of the loop: a timeout of one second just leads to the
        // next attempt. For an entry that opens a modal dialog, the click above returns after the
        // dialog has ended, and the list is found closed here.
        WaitFor([view] { return !view->isVisible(); }, 1000);
    }
    // A fatal assertion in a helper leaves this function alone. The calling test goes on and
    // reports its own failures after this one.
    ASSERT_FALSE(view->isVisible()) << "the list did not take the click on item " << index;
}

TEST_F(CmdBarTest, TheBarStartsWithTheRedFreeLineAtTwentyPixels) {
    EXPECT_EQ(Engine().GetToolBit(), kToolFreeLine);
    EXPECT_EQ(Engine().penWidth, 20);
    EXPECT_EQ(Engine().eraserWidth, 20);
    // A ColorRef keeps red in its lowest byte and blue in the third, so 0x0000FF is red and
    // 0xFF0000 is blue. QRgb values, used for grabbed pictures further down, have the opposite
    // order.
    EXPECT_EQ(Engine().GetColor(), 0x0000FFu);
    EXPECT_TRUE(bar->ToolBar()->IsChecked(32772));
    EXPECT_EQ(bar->StyleLabel()->text(), platform::qsjis("線の幅"));
    EXPECT_EQ(bar->StyleList()->count(), 5);
    EXPECT_EQ(bar->ColorList()->count(), 17);
    // The position in this list is also the index that Action() and ClickAction() take in the
    // other tests: 0 undoes, 1 redoes, 2 goes back to the photo, 3 blanks the page, 4 saves and 5
    // ends the presentation.
    const QStringList texts = {"アンドゥ", "リドゥ", "消す", "白紙", "ファイル保存", "終了"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Action(i)->text(), texts[i]);
    EXPECT_GE(bar->width(), 104) << "room for the tool bar";
}

TEST_F(CmdBarTest, ToolButtonsChooseToolsAndTheStyleList) {
    Start();
    // One row holds a command number, the engine's tool bit, the label over the style list and the
    // number of its items. The free line comes last because it is the tool at the start: its row
    // then proves a change back from the rectangle, not an unchanged state.
    struct Case {
        int command;
        int bit;
        const char* label;
        int items;
    } cases[] = {
        {32773, kToolEraser, "消しゴムの幅", 5}, {32784, kToolColorPick, "", 0},
        {32783, kToolStamp, "ｽﾀﾝﾌﾟの種類", 4},   {32776, kToolLine, "線の幅", 5},
        {32788, kToolArrow, "線の幅", 5},        {32777, kToolEllipse, "線の幅", 5},
        {32779, kToolRectangle, "線の幅", 5},    {32772, kToolFreeLine, "線の幅", 5},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(bar->ToolBar()->ButtonOf(c.command), Qt::LeftButton);
        EXPECT_EQ(Engine().GetToolBit(), c.bit) << c.command;
        EXPECT_EQ(bar->StyleLabel()->text(), platform::qsjis(c.label)) << c.command;
        EXPECT_EQ(bar->StyleList()->count(), c.items) << c.command;
        EXPECT_EQ(bar->StyleList()->isEnabled(), c.items > 0) << c.command;
        // The tools exclude one another. After a click on 32776, for example, that button must be
        // checked and the other seven must not, so a button left checked by an earlier row fails
        // here.
        for (const int other : {32772, 32773, 32784, 32783, 32776, 32788, 32777, 32779})
            EXPECT_EQ(bar->ToolBar()->IsChecked(other), other == c.command) << c.command;
    }
    // A checked tool stays checked when clicked again.
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32772), Qt::LeftButton);
    EXPECT_TRUE(bar->ToolBar()->IsChecked(32772));
}

TEST_F(CmdBarTest, AWidthSetsThePenAndTheEraserAlike) {
    Start();
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32773), Qt::LeftButton);
    // The width is chosen while the eraser is the tool, and the pen has to take it too. The switch
    // to the free line that follows must not bring back the 20 of the start.
    ChooseItem(bar->StyleList(), 3); // "30ﾄﾞｯﾄ"
    EXPECT_EQ(Engine().penWidth, 30);
    EXPECT_EQ(Engine().eraserWidth, 30);
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32772), Qt::LeftButton);
    EXPECT_EQ(Engine().penWidth, 30) << "the width stays with the other tool";
    ASSERT_NE(bar->StyleFieldEntry(), nullptr);
    EXPECT_EQ(platform::qsjis(bar->StyleFieldEntry()->text), platform::qsjis("30ﾄﾞｯﾄ"));
    Drag({{100, 100}, {300, 100}});
    // A stroke 30 wide along y = 100 reaches about 15 pixels to either side, to about y = 115. So
    // 113 is inked and 118 still shows the photo. At the starting width of 20 the edge would lie
    // near 110 and the first check would fail.
    EXPECT_EQ(Canvas().GetPixel(200, 113), 0x0000FFu);
    EXPECT_EQ(Canvas().GetPixel(200, 118), Photo(200, 118));
}

TEST_F(CmdBarTest, StampsComeFromTheListAndTheToolMenu) {
    Start();
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32783), Qt::LeftButton);
    ChooseItem(bar->StyleList(), 2); // "(大) 矢印"
    EXPECT_EQ(app.stampIndex, 2);
    // The tool object is looked up once and read again after the choice from the menu. The test
    // thereby expects the engine to keep the same stamp tool and to exchange its bitmap: 128
    // pixels square for entry 2, 64 for entry 0.
    auto* stamp = dynamic_cast<CStampTool*>(Engine().GetTool(kToolStamp));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->StampBitmap().Size(), QSize(128, 128));
    EXPECT_EQ(stamp->StampBitmap().transparent, 1);

    // The stamp pop-up's items read from the top "(小) 矢印", "(小) 人差し指",
    // "(大) 矢印", "(大) 人差し指"; the first chooses stamp 0.
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32772), Qt::LeftButton);
    QStringList stamps;
    // The callback is armed before the right click, because the menu runs its own event loop and
    // the lines after the click wait until it has closed. It nests a second callback for the
    // sub-menu in the same way.
    WhenPopup([&](QMenu* menu) {
        OpenSubmenu(menu, platform::qsjis("スタンプ"), [&](QMenu* sub) {
            for (QAction* action : sub->actions())
                stamps << action->text();
            QTest::mouseClick(sub, Qt::LeftButton, {},
                              sub->actionGeometry(sub->actions().at(0)).center());
        });
    });
    // The checks that follow do not wait. They count on both pop-ups having been served and closed
    // when this click returns, which is also what keeps the locals captured by reference alive for
    // the callbacks.
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(stamps,
              (QStringList{platform::qsjis("(小) 矢印"), platform::qsjis("(小) 人差し指"),
                           platform::qsjis("(大) 矢印"), platform::qsjis("(大) 人差し指")}));
    EXPECT_EQ(Engine().GetToolBit(), kToolStamp);
    EXPECT_EQ(app.stampIndex, 0);
    EXPECT_EQ(stamp->StampBitmap().Size(), QSize(64, 64));
    EXPECT_TRUE(bar->ToolBar()->IsChecked(32783));
    EXPECT_EQ(bar->StyleLabel()->text(), platform::qsjis("ｽﾀﾝﾌﾟの種類"));
    ASSERT_NE(bar->StyleFieldEntry(), nullptr);
    EXPECT_EQ(platform::qsjis(bar->StyleFieldEntry()->text), platform::qsjis("(小) 矢印"));

    // A press and release 100 pixels away leaves one stamp, where released.
    Drag({{200, 200}, {250, 200}, {300, 200}});
    // A 64 pixel stamp centred on the release at (300, 200) starts at 300 - 32 = 268 and 200 - 32
    // = 168. A stamp left at the press point would pull the left edge of the bounds to about 168
    // and fall outside.
    const QRect changed = InkBounds();
    EXPECT_TRUE(QRect(268, 168, 64, 64).contains(changed)) << changed.x() << "," << changed.y();
    // The containment above also accepts a smaller mark, since stamp pixels equal to the photo do
    // not count as ink. This asks for more than half of the 64 pixels, so a stray dot does not
    // pass as a stamp.
    EXPECT_GT(changed.width(), 32);
}

TEST_F(CmdBarTest, ColourPickEmptiesTheStyleListAndTakesAPixel) {
    Start();
    Drag({{100, 100}, {200, 100}});
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32784), Qt::LeftButton);
    EXPECT_TRUE(bar->StyleLabel()->text().isEmpty());
    EXPECT_FALSE(bar->StyleList()->isEnabled());
    // Green occurs neither in the white photo nor in the red stroke. Each pick below therefore has
    // to change the colour, and a pick that did nothing would still read green.
    ChooseItem(bar->ColorList(), 6); // green
    EXPECT_EQ(Engine().GetColor(), 0x00FF00u);
    const int chosen = bar->ColorList()->currentIndex();
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_EQ(Engine().GetColor(), Photo(500, 400)) << "from the photo";
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(Engine().GetColor(), 0x0000FFu) << "red from the stroke";
    EXPECT_EQ(bar->ColorList()->currentIndex(), chosen) << "the list's choice stays";
    // The list's field shows the picked colour.
    const QImage field = bar->ColorList()->grab().toImage();
    // The sample is taken a third of the way across at half height, inside the field's colour
    // swatch. The list's current entry is still green, so red here shows that the field paints the
    // engine's colour and not the entry's.
    EXPECT_EQ(field.pixel(field.width() / 3, field.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(bar->StyleFieldEntry(), nullptr) << "nothing in the style field";
}

TEST_F(CmdBarTest, TheColourDialogCanBeCancelledOrChooses) {
    Start();
    // The dialog's event loop runs inside the click on the last entry, index 16 of 17. The answer
    // must be waiting before ChooseItem is called, or the test would stand still in the dialog.
    WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    ChooseItem(bar->ColorList(), 16);
    EXPECT_EQ(Engine().GetColor(), 0x0000FFu) << "Cancel leaves the colour";

    WhenModal([](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->currentColor(), QColor(0, 0, 0)) << "it starts at black";
        colours->setCurrentColor(QColor(10, 20, 30));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ChooseItem(bar->ColorList(), 16);
    // Ten is the red part and goes into the lowest byte: 10, 20, 30 give 0x1E140A.
    EXPECT_EQ(Engine().GetColor(), MakeColorRef(10, 20, 30));
}

TEST_F(CmdBarTest, ToolMenuColoursAndWidthsAreDrawnByTheProgram) {
    Start();
    QImage colours;
    WhenPopup([&](QMenu* menu) {
        OpenSubmenu(menu, platform::qsjis("線の色"), [&](QMenu* sub) {
            ASSERT_EQ(sub->actions().size(), 17);
            EXPECT_EQ(sub->actionGeometry(sub->actions().at(0)).height(), 16);
            colours = sub->grab().toImage();
            // BLUE, the ninth entry: 0xFF0000.
            const QRect blue = sub->actionGeometry(sub->actions().at(8));
            // The same entry is checked in two byte orders: the painted pixel as qRgb(0, 0, 255)
            // and, after the click, the engine's colour as 0xFF0000. Both are blue.
            EXPECT_EQ(colours.pixel(blue.center()), qRgb(0, 0, 255));
            const QRect red = sub->actionGeometry(sub->actions().at(4));
            EXPECT_EQ(colours.pixel(red.center()), qRgb(255, 0, 0));
            QTest::mouseClick(sub, Qt::LeftButton, {}, blue.center());
        });
    });
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
    // A null picture means that the sub-menu's callback did not get as far as its grab. The test
    // stops here, since the colour check would then say nothing about the menu.
    ASSERT_FALSE(colours.isNull());
    EXPECT_EQ(Engine().GetColor(), 0xFF0000u);

    WhenPopup([&](QMenu* menu) {
        OpenSubmenu(menu, platform::qsjis("線・消しゴムの幅"), [&](QMenu* sub) {
            EXPECT_EQ(sub->actions().at(4)->text(), platform::qsjis("40ﾄﾞｯﾄ"));
            QTest::mouseClick(sub, Qt::LeftButton, {},
                              sub->actionGeometry(sub->actions().at(4)).center());
        });
    });
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(Engine().penWidth, 40);
    EXPECT_EQ(Engine().eraserWidth, 40);
    EXPECT_EQ(Engine().GetToolBit(), kToolFreeLine) << "the tool is not changed";
}

// Each owner-drawn text fits the room beside its picture: in the tool menu's
// stamp and width pop-ups, and in the style list dropped by the mouse.
TEST_F(CmdBarTest, OwnerDrawnTextsFitBesideTheirPictures) {
    Start();
    const QFontMetrics menuFont(OwnerDrawItemFont());
    for (const char* popup : {"スタンプ", "線・消しゴムの幅"}) {
        SCOPED_TRACE(popup);
        // Counts the texts measured, so that an empty pop-up cannot pass by having nothing to
        // compare. The stamps give 4 and the widths 5, hence the lower limit of 4 after the click.
        int checked = 0;
        WhenPopup([&](QMenu* menu) {
            OpenSubmenu(menu, platform::qsjis(popup), [&](QMenu* sub) {
                for (QAction* action : sub->actions()) {
                    // Sixteen pixels of the row are held back from the text for its picture. A row
                    // 120 pixels wide, for instance, may carry a text of at most 104.
                    EXPECT_LE(menuFont.horizontalAdvance(action->text()),
                              sub->actionGeometry(action).width() - 16)
                        << action->text().toStdString();
                    ++checked;
                }
                // Choosing an entry closes both menus, which lets the outer right click return and
                // the loop go on to the next pop-up. The stamp or width chosen on the way does not
                // matter to the checks below.
                QTest::mouseClick(sub, Qt::LeftButton, {},
                                  sub->actionGeometry(sub->actions().at(0)).center());
            });
        });
        QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
        EXPECT_GE(checked, 4);
    }

    QTest::mouseClick(bar->ToolBar()->ButtonOf(32783), Qt::LeftButton);
    COwnerDrawCombo* list = bar->StyleList();
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
    EXPECT_GE(view->width(), bar->width()) << "the list drops as wide as the bar";
    for (int i = 0; i < list->count(); ++i) {
        // The row number is used directly as an index into kStampEntries. That holds because the
        // stamp tool was chosen just before and the list shows the table's entries in the table's
        // order.
        const QString text = platform::qsjis(kStampEntries[static_cast<std::size_t>(i)].text);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(text),
                  view->visualRect(view->model()->index(i, 0)).width() - 16)
            << text.toStdString();
    }
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([view] { return !view->isVisible(); }));
}

// The dialog opens in the current folder: the test's own, so that only
// plain names are typed (a typed path would open the completer's list).
class SaveTest : public CmdBarTest {
protected:
    // The folder member is declared before previous_, so it exists when the body runs. In the
    // destructor the old directory is restored before the members go, so the process no longer
    // stands in the folder when that is destroyed.
    SaveTest() : previous_(QDir::currentPath()) {
        QDir::setCurrent(QString::fromStdString(folder.path()));
    }
    ~SaveTest() override { QDir::setCurrent(previous_); }

    static void ClickSave(QWidget* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    }
    // Saves through the dialog, typing the name into it.
    void SaveAs(const QString& name) {
        // Armed first, because ClickAction(4) does not return until the dialog has closed. Callers
        // can therefore look at the file or the message boxes directly after SaveAs. The names
        // typed without an ending get ".jpg" from the default suffix checked here.
        WhenModal([name](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->defaultSuffix(), QStringLiteral("jpg"));
            // The program's own text of the type, the patterns it filters by
            // not repeated after it.
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->currentText(), platform::qsjis("イメージ保存形式(*.jpg,*.jpeg)"));
            // These object names belong to the widgets inside Qt's own file dialog, so the lookups
            // work with that dialog and not with a native one. A null result stops the callback
            // before it is used.
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), platform::qsjis("無題"));
            QTest::mouseClick(edit, Qt::LeftButton);
            // The field already holds the suggested name. Without the selection the typed
            // characters would be added to it instead of replacing it.
            edit->selectAll();
            QTest::keyClicks(edit, name);
            ClickSave(dialog);
        });
        ClickAction(4);
    }
    platform::test_support::TempDir folder{"plandra-save"};

private:
    QString previous_;
};

TEST_F(SaveTest, TheScreenIsSavedAsAJpegOfItsSizeWithItsColours) {
    Start();
    Drag({{100, 100}, {300, 100}}); // red
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32776), Qt::LeftButton);
    ChooseItem(bar->ColorList(), 8); // blue
    Drag({{100, 300}, {300, 300}});
    SaveAs(QStringLiteral("board"));
    const QImage saved(QString::fromStdString(folder.file("board.jpg")), "JPG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), Canvas().Size());
    // Quality 75: the luminance table starts with 8 (16 at quality 50).
    std::ifstream in(folder.file("board.jpg"), std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t table = jpeg.find("\xFF\xDB");
    ASSERT_NE(table, std::string::npos);
    // The first quantization table follows its two marker bytes, two length bytes and one byte of
    // precision and number, so its first entry is at offset 5. At quality 75 the scale is 200 - 2
    // * 75 = 50 percent, and 16 becomes 8.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[table + 5]), 8);
    const QColor red = saved.pixelColor(200, 100);
    const QColor blue = saved.pixelColor(200, 300);
    // JPEG is lossy, so the colours are held to limits and not to equality. The samples lie on the
    // middle lines of strokes 20 pixels wide, away from edges where neighbouring pixels blend.
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 60);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyAfterConfirmation) {
    Start();
    const std::string path = folder.file("old.jpg");
    // The temporary stream is closed at the end of the statement, so the four bytes are on disk
    // before the dialog looks for the file.
    std::ofstream(path) << "kept";
    WhenModal([](QWidget* dialog) {
        // The replace question of the dialog: No.
        WhenShown(
            [dialog] {
                // The file dialog itself is modal too and would be found first. Returning null for
                // it keeps the poll going until the question lies on top.
                QWidget* top = QApplication::activeModalWidget();
                return top != dialog ? top : nullptr;
            },
            [dialog](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                // The click on No still has to unwind the question's own event loop before the
                // file dialog takes input again, so Cancel follows 50 ms later. With the dialog as
                // its context, the timer is dropped if the dialog goes first.
                QTimer::singleShot(50, dialog, [dialog] {
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                });
            });
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("old.jpg"));
        ClickSave(dialog);
    });
    ClickAction(4);
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "kept");
}

TEST_F(SaveTest, AFailedSaveSaysSoAndKeepsThePresentation) {
    Start();
    Drag({{100, 100}, {300, 100}});
    // A link to a folder that is not there: the file cannot be written.
    std::filesystem::create_symlink("/nonexistent-folder/board.jpg", folder.file("board.jpg"));
    // For Qt a link whose target is missing does not exist, so no replace question comes up and
    // the dialog accepts the name. The failure then comes from the writing itself.
    SaveAs(QStringLiteral("board"));
    EXPECT_EQ(boxes, (std::vector<std::string>{S("イメージの保存に失敗しました。")}));
    EXPECT_TRUE(frame->IsPresenting());
    // The stroke drawn at the start has to survive with its undo step: a failed save may cost
    // neither the drawing nor its history.
    EXPECT_TRUE(Engine().CanUndo());
}

} // namespace
} // namespace plandra::test
