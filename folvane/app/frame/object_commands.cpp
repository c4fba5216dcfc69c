/*
 * Puts new objects on the current page in answer to creation commands. Run claims an id through
 * Builds, does nothing while a capture window exists, and otherwise hands it to one handler. The
 * handlers end text and drawing edits, ask the page to add the object, and then bring the draw
 * target, the context kind and the view into line with the result. The document context carries
 * state between commands: the growing paste offset, the draw tool and the kind last worked on.
 */
#include "folvane/app/frame/object_commands.h"

#include "folvane/app/frame/capture_window.h"
#include "folvane/document/file/picture_file.h"
#include "folvane/document/objects/question_panel.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/file_dialog.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QFileDialog>
#include <QWidget>

#include <array>
#include <cmath>

namespace folvane {

namespace {

// One row for a command's shape, found by either of its two ids. The type alone does not identify
// a row: the two right triangles share type 12 and differ only in width.
struct ShapeCommand {
    int command;      // the shape bar's and menu 128's
    int popupCommand; // menu 191's
    int32_t type;
    int32_t width;
    int32_t height;
};

// The triangles' sizes as the float square root of 3 gives them: 173 and 115.
const int32_t kEquilateralHeight = static_cast<int32_t>(std::sqrt(3.0f) * 200 * 0.5f);
// The cast drops the fraction, so 200 / 1.732 = 115.47 becomes 115. Both sizes have to stay above
// the table, since objects at namespace scope in one file are initialised in order and the table
// copies their values.
const int32_t kRightTriangleWidth = static_cast<int32_t>(200 / std::sqrt(3.0f));

// The types start at 1, which leaves 0 free for ShapeTypeOf to mean no shape. The array's length
// is written out and has to grow with a new row.
const std::array<ShapeCommand, 13> kShapeCommands = {{
    {kCmdLine, kCmdShapeMenuLine, 1, 200, 200},
    {kCmdArrow, kCmdShapeMenuArrow, 2, 200, 200},
    {kCmdDoubleArrow, kCmdShapeMenuDoubleArrow, 3, 200, 200},
    {kCmdRectangle, kCmdShapeMenuRectangle, 4, 200, 200},
    {kCmdEllipse, kCmdShapeMenuEllipse, 5, 200, 200},
    {kCmdRoundedRectangle, kCmdShapeMenuRoundedRectangle, 6, 200, 200},
    {kCmdTriangle, kCmdShapeMenuTriangle, 7, 200, 200},
    {kCmdQuadrilateral, kCmdShapeMenuQuadrilateral, 8, 200, 200},
    {kCmdBigArrow, kCmdShapeMenuBigArrow, 9, 200, 200},
    {kCmdBigDoubleArrow, kCmdShapeMenuBigDoubleArrow, 10, 200, 200},
    {kCmdEquilateralTriangle, kCmdShapeMenuEquilateralTriangle, 11, 200, kEquilateralHeight},
    {kCmdRightTriangle, kCmdShapeMenuRightTriangle, 12, kRightTriangleWidth, 200},
    {kCmdRightIsoscelesTriangle, kCmdShapeMenuRightIsoscelesTriangle, 12, 200, 200},
}};

// Returns a pointer into the static table, so it stays valid, or null when neither column holds
// the id.
const ShapeCommand* FindShape(int command) {
    for (const ShapeCommand& shape : kShapeCommands) {
        if (shape.command == command || shape.popupCommand == command) {
            return &shape;
        }
    }
    return nullptr;
}

// Compares the end of the name without regard to case: "A.JPG" passes, while "a.tiff" fails
// because ".tif" has to be the very end.
bool IsPictureFileName(const QString& path) {
    for (const char* ext : {".jpg", ".jpeg", ".png", ".tif", ".bmp", ".gif"}) {
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

const std::string& FullPictureMessage() {
    return platform::sjis("これいじょう、「え」のわくを作れません");
}

} // namespace

// Only references are kept, so the four objects have to outlive this one.
ObjectCommands::ObjectCommands(CPageDocument& document, CPageEditWindow& editWindow,
                               EditorView& view, QWidget& owner)
    : document_(document), editWindow_(editWindow), view_(view), owner_(owner) {}

// The QPointer turns null when the window is destroyed elsewhere, so only a capture still alive is
// deleted here; deleting null does nothing.
ObjectCommands::~ObjectCommands() {
    delete capture_.data();
}

CCaptureWindow* ObjectCommands::Capture() const {
    return capture_.data();
}

int32_t ObjectCommands::ShapeTypeOf(int command) {
    const ShapeCommand* shape = FindShape(command);
    return shape != nullptr ? shape->type : 0;
}

// Asks only whether the id belongs to this family, whatever the present state. Ids outside the
// list count when the shape table knows them.
bool ObjectCommands::Builds(int command) {
    switch (command) {
    case kCmdTextFrame:
    case kCmdDrawFrame:
    case kCmdPictureFile:
    case kCmdScreenCapture:
    case kCmdPeelSeal:
    case kCmdStickyNote:
    case kCmdShapeMode:
    case kCmdQuestionPanel:
        return true;
    default:
        return FindShape(command) != nullptr;
    }
}

// A running capture disables the whole family, not just the capture command. The commands come
// back by themselves once the window is destroyed and the QPointer reads null.
bool ObjectCommands::IsEnabled(int command) const {
    // One capture at a time.
    return Builds(command) && capture_ == nullptr;
}

bool ObjectCommands::Run(int command) {
    if (!Builds(command)) {
        return false;
    }
    // A disabled command is still answered with true: the result says that the id belongs here,
    // not that an object was made.
    if (!IsEnabled(command)) {
        return true;
    }
    switch (command) {
    case kCmdShapeMode:
        ShapeMode();
        break;
    case kCmdPictureFile:
        AddPictureFile();
        break;
    case kCmdScreenCapture:
        StartCapture();
        break;
    case kCmdQuestionPanel:
        AddQuestionPanel();
        break;
    case kCmdTextFrame:
    case kCmdDrawFrame:
    case kCmdPeelSeal:
    case kCmdStickyNote:
        AddSimple(command);
        break;
    // Only shape ids get this far, because Builds has let the id through and the cases above name
    // the others. AddShape depends on that.
    default:
        AddShape(command);
        break;
    }
    return true;
}

// The old selection is dropped before the page adds anything, so that PlaceBesideLast, which moves
// the selection, does not carry older objects along.
void ObjectCommands::BeginCreation() {
    view_.EndTextEditing();
    view_.EndDrawEditing();
    document_.page().selection().DeselectAll();
}

// The offset grows by 30 before it is used: from 0 the first object is offered 30, 30 and the next
// 60, 60, unless the arrangement changed the offset. It is copied back after the call for that
// reason.
void ObjectCommands::PlaceBesideLast() {
    DocumentContext& context = document_.context();
    context.pasteOffsetX += 30;
    context.pasteOffsetY += 30;
    IntPoint offset{context.pasteOffsetX, context.pasteOffsetY};
    document_.page().arrangement().OffsetOverlappingSelection(offset, document_.GetPageWidth(),
                                                              document_.GetPageHeight());
    context.pasteOffsetX = offset.x;
    context.pasteOffsetY = offset.y;
    document_.SetModified(true);
}

void ObjectCommands::AddShape(int command) {
    // Dereferenced without a test, as Run reaches this only for ids that the same lookup has
    // already found.
    const ShapeCommand& shape = *FindShape(command);
    BeginCreation();
    // Half the page size gives the position and the table the size: a line on a 1000 by 800 page
    // is asked for as 500, 400, 200, 200.
    const IntRect rect{document_.GetPageWidth() / 2, document_.GetPageHeight() / 2, shape.width,
                       shape.height};
    if (document_.page().AddShape(rect, shape.type)) {
        PlaceBesideLast();
    } else {
        ShowMessageByKind(&owner_, MessageKind::Exclamation,
                          platform::sjis("これいじょう、「ずけい」を作れません"));
    }
    // Runs for a refused shape too, because BeginCreation has already changed the editing state
    // and the selection.
    editWindow_.UpdateDrawTarget();
    view_.RefreshAll();
}

// Each case leaves three things for the common end: whether the page took the object, the message
// for when it did not, and the kind for the context. A new case has to set all three, since full
// starts as null.
void ObjectCommands::AddSimple(int command) {
    BeginCreation();
    CPageData& page = document_.page();
    DocumentContext& context = document_.context();
    const int32_t cx = document_.GetPageWidth() / 2;
    const int32_t cy = document_.GetPageHeight() / 2;
    bool added = false;
    const char* full = nullptr;
    PRIM_KIND kind = PRIM_KIND::None;
    switch (command) {
    case kCmdTextFrame:
        added = page.AddTextFrame({200, 100, 300, 100});
        full = "これいじょう、「字」のわくを作れません";
        kind = PRIM_KIND::RichText;
        break;
    case kCmdPeelSeal:
        added = page.AddPeelSeal({cx, cy, 200, 80});
        full = "これいじょう、「めくりシール」をはれません";
        kind = PRIM_KIND::Label;
        break;
    case kCmdStickyNote:
        added = page.AddBalloon({cx, cy, 200, 80});
        full = "これいじょう、「ふせんシール」をはれません";
        kind = PRIM_KIND::Balloon;
        break;
    // Stands for kCmdDrawFrame, the one id left of the four that Run sends here. Position and size
    // are both half the page, so a 1000 by 800 page gets 500, 400, 500, 400.
    default:
        added = AddDrawFrame({cx, cy, document_.GetPageWidth() / 2, document_.GetPageHeight() / 2});
        full = "これいじょう、「え」のわくを作れません";
        kind = PRIM_KIND::Draw;
        context.drawTool = 0;
        break;
    }
    if (added) {
        PlaceBesideLast();
    } else {
        ShowMessageByKind(&owner_, MessageKind::Exclamation, platform::sjis(full));
    }
    // Text frames are the one kind here that skips the draw target update.
    if (kind != PRIM_KIND::RichText) {
        editWindow_.UpdateDrawTarget();
    }
    // Set even when the page was full, so the context follows the command chosen and not its
    // success.
    context.contextKind = kind;
    view_.RefreshAll();
}

bool ObjectCommands::AddDrawFrame(const IntRect& rect) {
    // Receives the new frame's reference, which is dropped; AddSimple needs only the yes or no.
    ObjectRef added;
    return document_.page().AddPictureFrame(rect, added, true);
}

// Editing ends before the dialog opens, so cancelling still leaves the edit modes ended and
// nothing selected.
void ObjectCommands::AddPictureFile() {
    BeginCreation();
    QFileDialog dialog(&owner_);
    // Set before the other properties, because the choice between Qt's own dialog and the system's
    // should be settled before the dialog is configured.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {"jpg(*.jpg)", "jpeg(*.jpeg)", "png(*.png)", "tif(*.tif)", "bmp(*.bmp)", "gif(*.gif)"});
    dialog.selectFile("*.jpg");
    platform::fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().front();
    // The name filters only narrow what the dialog lists; a typed name can still end differently,
    // so the extension is tested again.
    if (!IsPictureFileName(path)) {
        ShowMessageByKind(&owner_, MessageKind::Exclamation,
                          platform::sjis("えのファイルを選んでください"));
        return;
    }
    DocumentContext& context = document_.context();
    {
        const platform::ScopedWaitCursor wait;
        const PictureFileResult picture = ReadPictureFile(path.toStdString());
        if (!picture.image) {
            // A file that is no picture, or a broken one, adds nothing.
            ShowMessageByKind(&owner_, MessageKind::Exclamation,
                              platform::sjis("えのファイルを読みこめませんでした"));
            return;
        }
        const QImage& image = *picture.image;
        const int32_t pageWidth = document_.GetPageWidth();
        const int32_t pageHeight = document_.GetPageHeight();
        // The picture is asked for at its own pixel size: 640 by 480 pixels on a 1000 by 800 page
        // give 500, 400, 640, 480. PlaceBesideLast is not used, so the paste offset stays as it
        // was.
        if (document_.page().AddPictureFromBitmap(
                image, pageWidth, pageHeight,
                {pageWidth / 2, pageHeight / 2, image.width(), image.height()})) {
            document_.SetModified(true);
        } else {
            ShowMessageByKind(&owner_, MessageKind::Exclamation, FullPictureMessage());
        }
    }
    // Reached after a success and after a full page alike; a cancelled dialog, a wrong extension
    // and an unreadable file have returned before.
    context.drawTool = 0;
    editWindow_.UpdateDrawTarget();
    context.contextKind = PRIM_KIND::Draw;
    view_.RefreshAll();
}

void ObjectCommands::AddQuestionPanel() {
    BeginCreation();
    IntRect rect;
    // Supplies the panel's size; the two lines after it replace only the position.
    GetQuestionPanelDefaultRect(0, rect);
    rect.left = document_.GetPageWidth() / 2;
    rect.top = document_.GetPageHeight() / 2;
    if (document_.page().AddQuestionPanel(rect)) {
        document_.SetModified(true);
    } else {
        ShowMessageByKind(&owner_, MessageKind::Exclamation,
                          platform::sjis("問題を作成できるのは１ページに１つだけです"));
    }
    editWindow_.UpdateDrawTarget();
    document_.context().contextKind = PRIM_KIND::Question;
    view_.RefreshAll();
}

void ObjectCommands::StartCapture() {
    document_.context().drawTool = 0;
    editWindow_.UpdateDrawTarget();
    view_.EndTextEditing();
    view_.EndDrawEditing();
    QWidget* frame = owner_.window();
    // The top-level window goes out of the way before the capture starts, so that it does not
    // cover what is to be captured.
    frame->hide();
    // The callback holds this object, so the destructor has to delete a capture still running. The
    // pointer is stored before Start, which makes IsEnabled refuse further commands from then on.
    capture_ = new CCaptureWindow(frame, document_, [this] { view_.RefreshAll(); });
    document_.SetModified(true);
    capture_->Start();
}

// Adds no object: it only switches the context to shapes after the usual clean-up.
void ObjectCommands::ShapeMode() {
    BeginCreation();
    document_.context().contextKind = PRIM_KIND::Shape;
    view_.RefreshAll();
}

} // namespace folvane
