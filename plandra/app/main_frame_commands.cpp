// The frame's commands: the six actions, and the tool, colour, width and
// stamp choices of the tool bar and the tool menu.

#include "plandra/app/cmd_bar.h"
#include "plandra/app/cmd_tables.h"
#include "plandra/app/commands.h"
#include "plandra/app/main_frame.h"
#include "plandra/app/plandra_app.h"
#include "plandra/app/resources.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/jpeg_export.h"
#include "plandra/paint/paint_manager.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>

namespace plandra {

// Turns a command number into a call by ranges that don't overlap. Bar buttons and tool menu
// entries are reduced to the same action index: 1003 - 1000 and 32821 - 32818 both give 3, the
// blank page. A number outside the ranges does nothing except bring the bar up to date.
void CMainFrame::OnCommand(int command) {
    if (command == kCmdStartPresentation) {
        // The presentation starts from the event loop 50 ms later, not inside this call. A second
        // start command within that time sets the single-shot timer going again, so it still fires
        // once.
        startTimer_.start(50);
    } else if (command == kCmdStopPresentation) {
        StopPresentation();
    } else if (command >= kCmdBarUndo && command <= kCmdBarEnd) {
        OnCmdBarAction(command - kCmdBarUndo);
    } else if (command >= kCmdMenuUndo && command <= kCmdMenuEnd) {
        OnCmdBarAction(command - kCmdMenuUndo);
    } else if (command >= kCmdFreeLine && command <= kCmdArrow) {
        // The range also takes in numbers that belong to no tool; OnToolCommand passes over those
        // without a table entry.
        OnToolCommand(command);
    } else if (command >= kCmdColorFirst && command <= kCmdColorOther) {
        OnColorCommand(command);
    } else if (command >= kCmdWidthFirst && command <= kCmdWidthLast) {
        OnWidthCommand(command);
    } else if (command >= kCmdStampFirst && command <= kCmdStampLast) {
        OnStampCommand(command);
    } else if (command == kCmdAppExit) {
        // This only queues the frame's deletion, so the frame and its bar still exist for the
        // update below.
        app_.ExitProgram();
    }
    // There is no bar before Create has made it.
    if (cmdBar_)
        cmdBar_->UpdateCommandUI();
}

// Called through OnCommand, which refreshes the bar's buttons afterwards; a direct caller has to
// see to that itself. An index outside 0 to 5 is ignored.
void CMainFrame::OnCmdBarAction(int index) {
    switch (index) {
    case kActionUndo:
        Engine().Undo();
        break;
    case kActionRedo:
        Engine().Redo();
        break;
    case kActionErase:
        EraseToCapture();
        break;
    case kActionBlank:
        BlankPage();
        break;
    case kActionSave:
        SaveAsJpeg();
        break;
    case kActionEnd:
        StopPresentation();
        break;
    default:
        break;
    }
}

// True for Yes alone, so any other answer leaves the drawing as it is. The const_cast is there
// because the box takes a non-const owner while this method is const.
bool CMainFrame::Ask(const char* text) const {
    platform::MessageBoxRequest box;
    box.owner = const_cast<CMainFrame*>(this);
    box.caption = AppCaption();
    box.text = platform::sjis(text);
    box.buttons = platform::BoxButtons::YesNo;
    return platform::showMessageBox(box) == platform::BoxYes;
}

// Brings back the photo taken at the start, also after BlankPage, which leaves capture_ untouched.
// The histories are cleared, so the erased strokes can't be had back by undo.
void CMainFrame::EraseToCapture() {
    if (!Ask("画面を初期状態に戻します。よろしいですか？"))
        return;
    // BlankPage may have taken the background away. The engine is given the address of capture_,
    // not of a temporary.
    Engine().SetBackground(&capture_);
    Engine().ClearHistories();
    Engine().SetModified(0);
    // Copied pixel for pixel from the top left corner, without scaling.
    if (CBitmapDC* canvas = Engine().GetCanvasBitmap(this))
        canvas->BitBlt(0, 0, canvas->GetWidth(), canvas->GetHeight(), capture_, 0, 0);
    update();
    // Must follow the update() above: the next stroke's undo picture is made after a paint, and is
    // to show the restored canvas.
    PrepareUndoAfterPaint();
}

// Replaces the photo on the canvas by white. Undo can't bring it back, as the histories are
// cleared, but EraseToCapture can.
void CMainFrame::BlankPage() {
    if (!Ask("画面を全てクリアします。よろしいですか？"))
        return;
    // The eraser paints white from now on.
    Engine().SetBackground(nullptr);
    Engine().ClearHistories();
    // Set although no stroke has been drawn: ShowToolMenu enables the erase entry only for a
    // modified canvas, and that entry is the way back to the photo.
    Engine().SetModified(1);
    Engine().FillCanvas(0xFFFFFF);
}

// Saves the canvas bitmap, not the window. The red corner triangles are therefore not in the file:
// paintEvent draws them on the window after the engine has painted. Cancelling the dialog saves
// nothing.
void CMainFrame::SaveAsJpeg() {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    // The list shows the program's own text; the patterns in brackets after
    // it are what the dialog filters by.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without a suffix: "lesson" becomes "lesson.jpg".
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setNameFilter(platform::qsjis("イメージ保存形式(*.jpg,*.jpeg)") +
                         QStringLiteral(" (*.jpg *.jpeg)"));
    dialog.selectFile(platform::qsjis("無題"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The JPEG writer takes a byte string, so the name is put into the encoding Qt uses for file
    // names.
    const std::string path = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    const platform::ScopedWaitCursor wait;
    const CBitmapDC* canvas = Engine().GetCanvasBitmap(this);
    CDibImage image;
    if (!canvas || !canvas->ToDib(image))
        return;
    if (!SaveDibAsJpeg(path, &image, 75)) {
        platform::MessageBoxRequest box;
        box.owner = this;
        box.caption = AppCaption();
        box.text = platform::sjis("イメージの保存に失敗しました。");
        platform::showMessageBox(box);
    }
}

// Looks the command up in kToolCommands, which pairs it with the engine's tool bit.
void CMainFrame::OnToolCommand(int command) {
    for (const ToolCommand& tool : kToolCommands) {
        if (tool.command != command)
            continue;
        cmdBar_->CheckToolButton(command);
        Engine().SelectTool(tool.bit);
        // The stamp tool also needs a picture: it gets the stamp last chosen, which OnStampCommand
        // keeps in stampIndex.
        if (tool.bit == kToolStamp)
            Engine().SetStamp(app_.Stamp(app_.stampIndex));
        cmdBar_->RefreshStyleList();
    }
}

// The sixteen fixed colours are picked by position: 32794 gives kColors[0], 32809 gives
// kColors[15]. The next number, 32810, opens the colour dialog.
void CMainFrame::OnColorCommand(int command) {
    if (command < kCmdColorOther) {
        Engine().SetColor(kColors[static_cast<std::size_t>(command - kCmdColorFirst)]);
        return;
    }
    const QColor chosen =
        QColorDialog::getColor(QColor(0, 0, 0), this, QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour; the engine then keeps the one it has.
    if (chosen.isValid())
        Engine().SetColor(MakeColorRef(chosen.red(), chosen.green(), chosen.blue()));
}

// Pen and eraser share one width: 32815 sets both to kWidths[2].
void CMainFrame::OnWidthCommand(int command) {
    Engine().penWidth = Engine().eraserWidth =
        kWidths[static_cast<std::size_t>(command - kCmdWidthFirst)];
    cmdBar_->RefreshStyleList();
}

// Choosing a stamp also selects the stamp tool. 32906 stores index 2, which OnToolCommand uses
// when the tool is next picked from the bar.
void CMainFrame::OnStampCommand(int command) {
    Engine().SelectTool(kToolStamp);
    app_.stampIndex = command - kCmdStampFirst;
    Engine().SetStamp(app_.Stamp(app_.stampIndex));
    cmdBar_->CheckToolButton(kCmdStamp);
}

} // namespace plandra
