/*
 * Builds the command bar and turns what the user does on it into commands for the frame or
 * settings for the paint engine. Create has to run before the other methods, because it makes the
 * controls they use. Tool and action buttons send command numbers to the frame, while the two
 * lists set width, stamp and colour directly. The application's styleListMode says what the style
 * list holds: 0 for widths, 1 for stamps, 2 for nothing. The lists' closed fields are painted from
 * the engine's and the application's state, not from the selected row.
 */
#include "plandra/app/cmd_bar.h"

#include "plandra/app/cmd_tables.h"
#include "plandra/app/commands.h"
#include "plandra/app/main_frame.h"
#include "plandra/app/owner_draw_combo.h"
#include "plandra/app/plandra_app.h"
#include "plandra/app/resources.h"
#include "plandra/app/tool_bar_ctrl.h"
#include "platform/dialog_units.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/whole_screen.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace plandra {
namespace {

constexpr int kListItemHeight = 16;

// Draws an entry's picture at the left and its text 16 pixels further in. A negative image number
// turns into a huge one in the cast and fails the range test, so such an entry shows its text
// alone.
void DrawEntry(QPainter& painter, const QRect& rect, const StyleEntry& entry,
               const std::vector<QPixmap>& images) {
    const auto image = static_cast<std::size_t>(entry.image);
    if (image < images.size())
        painter.drawPixmap(rect.topLeft(), images[image]);
    // The selection field is narrower than the dropped list: a text that
    // does not fit there ends in "…" rather than in half a character.
    const QRect text = rect.adjusted(16, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(platform::qsjis(entry.text), Qt::ElideRight,
                                                      text.width()));
}

// The background of a list item and the text colour on it.
void FillItem(QPainter& painter, const QWidget& list, const OwnerDrawItem& item) {
    // Leaves the pen in the right text colour, so it has to run before the item's text is drawn.
    const QPalette& palette = list.palette();
    painter.fillRect(item.rect, item.selected ? palette.highlight() : palette.base());
    painter.setPen(item.selected ? palette.highlightedText().color() : palette.text().color());
}

void DrawSwatch(QPainter& painter, const QRect& rect, ColorRef color) {
    // The outline below is one pixel smaller than the fill, because a rectangle drawn with a
    // 1-pixel pen extends one pixel beyond its stated size.
    const QRect swatch = rect.adjusted(2, 2, -2, -2);
    painter.fillRect(swatch, ToQColor(color));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace

CCmdBar::CCmdBar(CPlandraApp& app, CMainFrame& frame)
    : QWidget(&frame,
              platform::windowPlacesIgnored() ? Qt::Widget : Qt::Tool | Qt::WindowStaysOnTopHint),
      app_(app), frame_(frame) {
    // A Wayland compositor keeps a full-screen window above the program's
    // other windows and places none of them: there the bar lies on the
    // presentation itself, at its place, where it cannot be lost beneath.
    setAutoFillBackground(true);
}

CCmdBar::~CCmdBar() = default;

void CCmdBar::BuildControls() {
    // Dialog 103: "ＭＳ Ｐゴシック" at 9 points, laid out in dialog units.
    setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12));
    const platform::DialogUnits units(font());
    const auto place = [&units](QWidget* control, int x, int y, int w, int h) {
        control->setGeometry(QRect(units.point(x, y), units.size(w, h)));
    };
    const QSize client = units.size(56, 180);
    // The tool bar's place is given in pixels: the bar is at least as wide.
    setFixedSize(std::max(client.width(), 104), client.height());

    styleLabel_ = new QLabel(platform::qsjis("描画ｽﾀｲﾙ"), this);
    place(styleLabel_, 2, 40, 50, 8);
    styleList_ = new COwnerDrawCombo(this, kListItemHeight);
    // The height of 0 is only a placeholder; the fixed height set next, 16 + 6 = 22 pixels,
    // replaces it.
    place(styleList_, 2, 48, 52, 0);
    styleList_->setFixedHeight(kListItemHeight + 6);
    // Each list named by its label, as a screen reader reads it.
    styleLabel_->setBuddy(styleList_);
    auto* colorLabel = new QLabel(platform::qsjis("描画色"), this);
    place(colorLabel, 3, 67, 22, 8);
    colorList_ = new COwnerDrawCombo(this, kListItemHeight);
    place(colorList_, 2, 76, 52, 0);
    colorList_->setFixedHeight(kListItemHeight + 6);
    colorLabel->setBuddy(colorList_);
    // Both lists measure their items as wide as the bar.
    styleList_->SetItemWidth(width());
    colorList_->SetItemWidth(width());

    static constexpr struct {
        const char* text;
        int y;
    } kButtons[6] = {{"アンドゥ", 95}, {"リドゥ", 107},       {"消す", 119},
                     {"白紙", 131},    {"ファイル保存", 143}, {"終了", 163}};
    // The position in kButtons serves three times: it picks the row, the command kCmdBarUndo + i,
    // and the slot in actions_ that UpdateCommandUI reads. A new order here needs the same order
    // in those constants.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(platform::qsjis(kButtons[i].text), this);
        place(button, 2, kButtons[i].y, 52, 12);
        // Clicking a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, i] { frame_.OnCommand(kCmdBarUndo + i); });
        actions_[static_cast<std::size_t>(i)] = button;
    }

    styleList_->drawItem = [this](QPainter& p, const OwnerDrawItem& item) {
        DrawStyleItem(p, item);
    };
    colorList_->drawItem = [this](QPainter& p, const OwnerDrawItem& item) {
        DrawColorItem(p, item);
    };
    // The activated signal comes only from a choice by the user, so refilling a list from code
    // does not change the width, stamp or colour.
    QObject::connect(styleList_, &QComboBox::activated, this,
                     [this](int index) { OnStyleSelected(index); });
    QObject::connect(colorList_, &QComboBox::activated, this,
                     [this](int index) { OnColorSelected(index); });
}

// Makes the controls, then the tool bar, and only then sets the starting state, since
// CheckToolButton needs both the tool bar and the style list. When the resource is missing it
// returns before the engine is touched.
bool CCmdBar::Create() {
    BuildControls();
    setWindowTitle(platform::qsjis("教材提示ﾂｰﾙ"));
    toolBar_ = new CToolBarCtrl(this);
    // Covers x from 2 to 101, which leaves 2 pixels on the right of a bar of the minimum width,
    // 104.
    toolBar_->setGeometry(QRect(QPoint(2, 5), QPoint(101, 54)));
    toolBar_->onCommand = [this](int command) { frame_.OnCommand(command); };
    if (!LoadToolBarResource(207))
        return false;
    for (const ToolName& tool : kToolNames)
        if (QToolButton* button = toolBar_->ButtonOf(tool.command))
            button->setAccessibleName(platform::qsjis(tool.text));

    CPaintManager& engine = *app_.Engine();
    // The tool is chosen before CheckToolButton runs, because the style list is filled from the
    // engine's tool and not from the checked button.
    engine.SelectTool(kToolFreeLine);
    engine.penWidth = engine.eraserWidth = 20;
    // Red: a ColorRef keeps red in its lowest byte, as the entry named "赤" in the colour tables
    // shows.
    engine.SetColor(0x0000FF);
    app_.styleListMode = 0;
    CheckToolButton(kCmdFreeLine);
    RefreshStyleList();
    // Sixteen names followed by the entry for other colours, which lands at index 16, where
    // OnColorSelected expects it.
    QStringList colours;
    for (const char* name : kColorNames)
        colours << platform::qsjis(name);
    colorList_->SetItems(colours << platform::qsjis(kOtherColorText));
    return true;
}

int CCmdBar::AddToolBarButtons(const std::vector<std::uint16_t>& items) {
    return toolBar_->AddButtons(ToolBarButtonsFromItems(items));
}

// The result tells only whether the resource was found: it is 1 even when no button could be
// added.
int CCmdBar::LoadToolBarResource(int number) {
    const std::optional<ToolBarResource> resource = FindToolBarResource(number);
    if (!resource)
        return 0;
    const int added = AddToolBarButtons(resource->items);
    if (added > 0) {
        const QSize image(resource->imageWidth, resource->imageHeight);
        // Each button is 7 pixels larger than its picture both ways, so a 16 x 15 picture gets a
        // 23 x 22 button.
        toolBar_->SetButtonSize(image + QSize(7, 7));
        toolBar_->SetBitmapSize(image);
        // Every picture of the strip: the one a row end takes counts too.
        const QImage strip = LoadBitmapPicture(number, true);
        // A strip 144 pixels wide with 16-pixel pictures holds 9. The test avoids dividing by a
        // width of zero, in which case the number of added buttons is used.
        const int pictures = image.width() > 0 ? strip.width() / image.width() : 0;
        toolBar_->AddBitmap(strip, std::max(added, pictures));
    }
    return 1;
}

// A command that is not among kToolButtons unchecks them all. The engine must already have the new
// tool, since the refresh at the end asks the engine and not this argument.
void CCmdBar::CheckToolButton(int command) {
    for (const int button : kToolButtons)
        toolBar_->CheckButton(button, button == command);
    RefreshStyleList();
}

void CCmdBar::RefreshStyleList() {
    const int bit = app_.Engine()->GetToolBit();
    // Generic because the width and stamp tables are arrays of different lengths, and so of
    // different types.
    const auto names = [](const auto& entries) {
        QStringList texts;
        for (const StyleEntry& entry : entries)
            texts << platform::qsjis(entry.text);
        return texts;
    };
    QStringList items;
    switch (bit) {
    case kToolFreeLine:
    case kToolLine:
    case kToolArrow:
    case kToolRectangle:
    case kToolEllipse:
        app_.styleListMode = 0;
        styleLabel_->setText(platform::qsjis("線の幅"));
        items = names(kWidthEntries);
        break;
    case kToolEraser:
        app_.styleListMode = 0;
        styleLabel_->setText(platform::qsjis("消しゴムの幅"));
        items = names(kWidthEntries);
        break;
    case kToolColorPick:
        // In this mode StyleFieldEntry returns null, so the field shows no entry, and the list
        // stays empty.
        app_.styleListMode = 2;
        styleLabel_->clear();
        break;
    case kToolStamp:
        app_.styleListMode = 1;
        styleLabel_->setText(platform::qsjis("ｽﾀﾝﾌﾟの種類"));
        items = names(kStampEntries);
        break;
    // An unknown tool keeps the former label and mode, but its list is emptied below.
    default:
        break;
    }
    styleList_->SetItems(items);
    styleList_->update();
}

void CCmdBar::OnStyleSelected(int index) {
    if (index < 0)
        return;
    CPaintManager& engine = *app_.Engine();
    // The same index means different things by mode: index 3 sets pen and eraser to 30 in mode 0,
    // and chooses the fourth stamp in mode 1. In mode 2 nothing is set.
    if (app_.styleListMode == 0 && index < static_cast<int>(kWidths.size())) {
        engine.penWidth = engine.eraserWidth = kWidths[static_cast<std::size_t>(index)];
    } else if (app_.styleListMode == 1 && index < 4) {
        app_.stampIndex = index;
        engine.SetStamp(app_.Stamp(index));
    }
    styleList_->update();
}

void CCmdBar::OnColorSelected(int index) {
    if (index < 0)
        return;
    ColorRef color = 0;
    if (index == 16) {
        const QColor chosen = QColorDialog::getColor(QColor(0, 0, 0), this, QString(),
                                                     QColorDialog::DontUseNativeDialog);
        // A cancelled dialog returns an invalid colour, and the engine keeps the one it had.
        if (!chosen.isValid())
            return;
        color = MakeColorRef(chosen.red(), chosen.green(), chosen.blue());
    } else if (index < 16) {
        color = kColors[static_cast<std::size_t>(index)];
    } else {
        return;
    }
    app_.Engine()->SetColor(color);
}

int CCmdBar::OnPaintNotify(const PaintNotify& notify) {
    // The colour field is painted from the engine's colour, so a repaint is enough to show a
    // change, whichever part of the program made it.
    if (notify.code == kNotifyColorChanged)
        colorList_->update();
    return 0;
}

void CCmdBar::UpdateCommandUI() {
    const CPaintManager& engine = *app_.Engine();
    actions_[kActionUndo]->setEnabled(engine.CanUndo());
    actions_[kActionRedo]->setEnabled(engine.CanRedo());
    actions_[kActionErase]->setEnabled(engine.IsModified() != 0);
}

void CCmdBar::closeEvent(QCloseEvent* event) {
    event->accept();
    frame_.StopPresentation();
}

// Looks up the entry from the current state. A pen width of 30 gives entry 3, while 25 matches
// none and gives entry 2. The pen width also stands for the eraser, as this bar sets both
// together.
const StyleEntry* CCmdBar::StyleFieldEntry() const {
    if (app_.styleListMode == 0) {
        std::size_t entry = 2; // "20ﾄﾞｯﾄ" when no entry fits
        for (std::size_t i = 0; i < kWidths.size(); ++i)
            if (kWidths[i] == app_.Engine()->penWidth)
                entry = i;
        return &kWidthEntries[entry];
    }
    // The remainder keeps the index inside the table: a stamp index of 5 would show entry 1.
    if (app_.styleListMode == 1)
        return &kStampEntries[static_cast<std::size_t>(app_.stampIndex) % kStampEntries.size()];
    return nullptr;
}

void CCmdBar::DrawStyleItem(QPainter& painter, const OwnerDrawItem& item) {
    const int mode = app_.styleListMode;
    const std::vector<QPixmap>& images = app_.Images();
    // A negative index stands for the closed field, which shows the setting in force; other
    // indexes are rows of the dropped list.
    if (item.index < 0) {
        if (const StyleEntry* entry = StyleFieldEntry())
            DrawEntry(painter, item.rect, *entry, images);
        return;
    }
    FillItem(painter, *styleList_, item);
    // The row must fit the table of the current mode; a row beyond it gets its background only.
    if (mode == 0 && item.index < 5)
        DrawEntry(painter, item.rect, kWidthEntries[static_cast<std::size_t>(item.index)], images);
    else if (mode == 1 && item.index < 4)
        DrawEntry(painter, item.rect, kStampEntries[static_cast<std::size_t>(item.index)], images);
}

void CCmdBar::DrawColorItem(QPainter& painter, const OwnerDrawItem& item) {
    // Taking the colour from the engine lets the field show one picked in the dialog, which has no
    // row in the list.
    if (item.index < 0) {
        DrawSwatch(painter, item.rect, app_.Engine()->GetColor());
        return;
    }
    FillItem(painter, *colorList_, item);
    // Rows 0 to 15 are swatches; the row after them is the text that opens the colour dialog.
    if (item.index < 16)
        DrawSwatch(painter, item.rect, kColors[static_cast<std::size_t>(item.index)]);
    else
        painter.drawText(item.rect, Qt::AlignCenter | Qt::TextSingleLine,
                         platform::qsjis(kOtherColorText));
}

} // namespace plandra
