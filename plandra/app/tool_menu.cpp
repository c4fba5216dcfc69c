/*
 * Builds the tool pop-up and the tray pop-up and paints the items whose look the platform style
 * cannot give. LoadToolMenu creates the actions with their commands as data. PrepareToolMenu then
 * finds the action for each row of OwnerDrawTable, notes the row number in a property of the
 * action and puts an OwnerDrawMenuStyle on the pop-up that holds it. On painting, the style finds
 * the action by its position, reads the row number back and draws that record; items without the
 * property go to the base style.
 */
#include "plandra/app/tool_menu.h"

#include "plandra/app/cmd_tables.h"
#include "plandra/app/commands.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QActionGroup>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace plandra {
namespace {

// Links PrepareToolMenu, which sets it, to RecordAt, which reads it; the value is a row number of
// OwnerDrawTable, not a command.
const char* const kRecordProperty = "plandraOwnerDraw";
constexpr int kMenuItemWidth = 70;
constexpr int kMenuItemHeight = 16;
constexpr int kPictureBox = 16;

// Draws the items of a pop-up whose items the program draws (the colour,
// width and stamp pop-ups), each measured 70 x 16.
class OwnerDrawMenuStyle : public QProxyStyle {
public:
    OwnerDrawMenuStyle(QMenu* menu, std::vector<QPixmap> images)
        : QProxyStyle(), images_(std::move(images)) {
        // QWidget::setStyle does not take ownership, so the style is made a child of its menu and
        // is deleted with it.
        setParent(menu);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The size holds for each item of the pop-up, with or without a record, and the size Qt
        // worked out from the text is ignored.
        if (type == CT_MenuItem)
            return OwnerDrawItemSize(*this);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // RecordAt returns a record only when the widget is a QMenu, so the widget is not null
        // once the check below has passed.
        const OwnerDrawRecord* record = element == CE_MenuItem ? RecordAt(option, widget) : nullptr;
        if (!record) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        Draw(*record, option->rect, (option->state & State_Selected) != 0, *painter,
             widget->palette());
        painter->restore();
    }

private:
    // The record of the item drawn in the option's rectangle.
    static const OwnerDrawRecord* RecordAt(const QStyleOption* option, const QWidget* widget) {
        // The style option does not carry the action, so it is looked up by the middle of the
        // rectangle being drawn.
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const QAction* action = menu ? menu->actionAt(option->rect.center()) : nullptr;
        const QVariant index = action ? action->property(kRecordProperty) : QVariant();
        // An action without the property gives an invalid QVariant. Its toInt() would be 0 and
        // would make the item look like the first colour.
        if (!index.isValid())
            return nullptr;
        return &OwnerDrawTable()[static_cast<std::size_t>(index.toInt())];
    }

    void Draw(const OwnerDrawRecord& record, const QRect& rect, bool selected, QPainter& painter,
              const QPalette& palette) const {
        const bool colour = record.command >= kCmdColorFirst && record.command <= kCmdColorOther;
        const QColor menu = palette.color(QPalette::Window);
        // A colour item uses its whole rectangle. The others start the band 16 pixels in, so the
        // highlight does not run under the picture.
        const QRect band = colour ? rect : rect.adjusted(kPictureBox, 0, 0, 0);
        painter.setFont(OwnerDrawItemFont());
        painter.fillRect(band, selected ? palette.color(QPalette::Highlight) : menu);
        painter.setPen(selected ? palette.color(QPalette::HighlightedText)
                                : palette.color(QPalette::WindowText));
        if (colour) {
            const QRect swatch = rect.adjusted(2, 2, -2, -2);
            // Indices 0 to 15 have a swatch; 16, the free choice, has no fixed colour and shows a
            // text instead.
            if (record.index < 16) {
                painter.fillRect(swatch, ToQColor(kColors[static_cast<std::size_t>(record.index)]));
                painter.setPen(Qt::black);
                painter.setBrush(Qt::NoBrush);
                // With a one-pixel pen drawRect reaches one pixel past its rectangle at the right
                // and bottom, so the frame is made one smaller to stay on the swatch.
                painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            } else {
                painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine,
                                 platform::qsjis(kOtherColorText));
            }
            return;
        }
        const QRect box(rect.left(), rect.top(), kPictureBox, rect.height());
        painter.fillRect(box, menu);
        const auto image = static_cast<std::size_t>(record.index);
        // An index beyond the image list leaves the picture box empty, and the text is still
        // drawn.
        if (image < images_.size())
            painter.drawPixmap(rect.topLeft(), images_[image]);
        if (selected) {
            // A raised frame around the picture.
            const QRect frame = box.adjusted(0, 0, -1, -1);
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(frame.topLeft(), frame.topRight());
            painter.drawLine(frame.topLeft(), frame.bottomLeft());
            painter.setPen(palette.color(QPalette::Dark));
            painter.drawLine(frame.bottomLeft(), frame.bottomRight());
            painter.drawLine(frame.topRight(), frame.bottomRight());
            // The frame lines changed the pen, which the text below needs in the highlight's text
            // colour.
            painter.setPen(palette.color(QPalette::HighlightedText));
        }
        const bool width = record.command >= kCmdWidthFirst && record.command <= kCmdWidthLast;
        painter.drawText(band,
                         (width ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                             Qt::TextSingleLine,
                         platform::qsjis(record.text));
    }

    std::vector<QPixmap> images_;
};

QAction* AddCommand(QMenu& menu, const char* text, int command) {
    QAction* action = menu.addAction(platform::qsjis(text));
    action->setData(command);
    return action;
}

// Visits an action before those of its pop-up, and goes through the whole tree: the visitor has no
// way to stop it.
void ForEachAction(const QMenu& menu, const std::function<void(QAction*)>& visit) {
    for (QAction* action : menu.actions()) {
        visit(action);
        if (QMenu* sub = action->menu())
            ForEachAction(*sub, visit);
    }
}

} // namespace

QSize OwnerDrawItemSize(const QStyle& style) {
    // A Windows menu gives an owner-drawn item the width its owner measured
    // plus the menu's check-mark column.
    return QSize(kMenuItemWidth + style.pixelMetric(QStyle::PM_IndicatorWidth), kMenuItemHeight);
}

// With a style whose indicator is 13 pixels wide, an item is 83 pixels wide and leaves 67 for the
// text.
int OwnerDrawTextRoom(const QStyle& style) {
    return OwnerDrawItemSize(style).width() - kPictureBox;
}

QFont OwnerDrawItemFont() {
    // A pixel below the menu's own font ("MS UI Gothic" at 9 points): the
    // installed Japanese fonts run wider than the Windows menu font, and at
    // 12 pixels "(小) 人差し指" would not fit beside its picture.
    return platform::makeFont(QStringLiteral("MS UI Gothic"), -11);
}

// Built on the first call and then shared. Rows 0 to 16 are colours, 17 to 21 widths and 22 to 25
// stamps. The three loops must fill exactly the 26 rows, as n is not checked against the array's
// size, and the row numbers kept in the actions depend on this order.
const std::array<OwnerDrawRecord, 26>& OwnerDrawTable() {
    static const std::array<OwnerDrawRecord, 26> table = [] {
        std::array<OwnerDrawRecord, 26> records{};
        std::size_t n = 0;
        for (int i = 0; i <= 16; ++i)
            records[n++] = {kCmdColorFirst + i, i, ""};
        for (int i = 0; i < 5; ++i)
            records[n++] = {kCmdWidthFirst + i, kWidthEntries[static_cast<std::size_t>(i)].image,
                            kWidthEntries[static_cast<std::size_t>(i)].text};
        for (int i = 0; i < 4; ++i)
            records[n++] = {kCmdStampFirst + i, kStampEntries[static_cast<std::size_t>(i)].image,
                            kStampEntries[static_cast<std::size_t>(i)].text};
        return records;
    }();
    return table;
}

// Separators and items that open a pop-up carry no data and also give 0, so 0 cannot serve as a
// real command.
int CommandOf(const QAction* action) {
    return action ? action->data().toInt() : 0;
}

// Returns the first match in menu order, or null. Actions that open a pop-up are passed over,
// though the search goes on inside them.
QAction* FindCommand(const QMenu& menu, int command) {
    QAction* found = nullptr;
    ForEachAction(menu, [&](QAction* action) {
        if (!found && !action->menu() && CommandOf(action) == command)
            found = action;
    });
    return found;
}

// The menu is a child of owner and is also held by the returned pointer, so it must be destroyed
// before owner, which would otherwise delete it too.
std::unique_ptr<QMenu> LoadToolMenu(QWidget* owner) {
    auto menu = std::make_unique<QMenu>(owner);
    // Every tool but the stamp, whose item opens the stamps.
    for (std::size_t i = 0; i + 1 < kToolNames.size(); ++i)
        AddCommand(*menu, kToolNames[i].text, kToolNames[i].command);
    QMenu* stamps = menu->addMenu(platform::qsjis(kToolNames.back().text));
    AddCommand(*stamps, "(大) 矢印", kCmdStampFirst);
    AddCommand(*stamps, "(大) 人差し指", kCmdStampFirst + 1);
    AddCommand(*stamps, "(小) 矢印", kCmdStampFirst + 2);
    AddCommand(*stamps, "(小) 人差し指", kCmdStampFirst + 3);
    menu->addSeparator();
    QMenu* widths = menu->addMenu(platform::qsjis("線・消しゴムの幅"));
    for (int i = 0; i < 5; ++i)
        AddCommand(*widths, std::array{"1", "2", "3", "4", "5"}[static_cast<std::size_t>(i)],
                   kCmdWidthFirst + i);
    QMenu* colours = menu->addMenu(platform::qsjis("線の色"));
    static constexpr const char* kColourNames[17] = {
        "BLACK",   "WHITE",  "GRAY",  "SILVER", "RED",  "YELLOW", "LIME",   "AQUA", "BLUE",
        "FUCHSIA", "MAROON", "OLIVE", "GREEN",  "TEAL", "NAVY",   "PURPLE", "OTHER"};
    // Commands are given out by position, so the names have to stay in the order of the colour
    // indices: "OTHER", the last, gets kCmdColorFirst + 16, the record with index 16.
    for (int i = 0; i < 17; ++i)
        AddCommand(*colours, kColourNames[i], kCmdColorFirst + i);
    menu->addSeparator();
    static constexpr const char* kActions[5] = {"アンドゥ", "リドゥ", "消す", "白紙",
                                                "ファイル保存"};
    // Needs the five commands to be consecutive from kCmdMenuUndo, in the order of the texts.
    for (int i = 0; i < 5; ++i)
        AddCommand(*menu, kActions[i], kCmdMenuUndo + i);
    menu->addSeparator();
    AddCommand(*menu, "提示ﾂｰﾙの終了", kCmdMenuEnd);
    return menu;
}

// Works on a menu from LoadToolMenu, before it is shown. Records whose command has no action in
// the menu are skipped.
void PrepareToolMenu(QMenu& menu, int toolBit, const std::vector<QPixmap>& images) {
    const auto& table = OwnerDrawTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        QAction* action = FindCommand(menu, table[i].command);
        if (!action)
            continue;
        // The item shows the table's picture and text, not the resource
        // text; a colour shows its swatch, and its name is a screen
        // reader's.
        const bool colour =
            table[i].command >= kCmdColorFirst && table[i].command <= kCmdColorOther;
        const auto swatch = static_cast<std::size_t>(table[i].index);
        action->setText(platform::qsjis(!colour                       ? table[i].text
                                        : swatch < kColorNames.size() ? kColorNames[swatch]
                                                                      : kOtherColorText));
        action->setProperty(kRecordProperty, static_cast<int>(i));
        // An action made by QMenu::addAction has that menu as its parent, which leads to the right
        // pop-up. The first item of a pop-up installs the style and the later ones find it there,
        // so each pop-up gets one. The class has no Q_OBJECT, hence dynamic_cast.
        if (auto* owner = qobject_cast<QMenu*>(action->parent());
            owner && !dynamic_cast<OwnerDrawMenuStyle*>(owner->style()))
            owner->setStyle(new OwnerDrawMenuStyle(owner, images));
    }
    // A tool bit that is not in kToolCommands leaves the mark on the first item.
    int position = 0;
    for (const ToolCommand& tool : kToolCommands)
        if (tool.bit == toolBit)
            position = tool.menuPosition;
    // One radio mark over the first eight positions.
    auto* tools = new QActionGroup(&menu);
    const QList<QAction*> actions = menu.actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i) {
        QAction* item = actions[i];
        item->setCheckable(true);
        tools->addAction(item);
        // An action group is exclusive by default, so Qt unchecks the old item when the user picks
        // another.
        item->setChecked(i == position);
    }
}

// Looks at the same eight positions that PrepareToolMenu marks; a menu that has not been prepared
// gives -1.
int ToolMenuRadioPosition(const QMenu& menu) {
    const QList<QAction*> actions = menu.actions();
    for (int i = 0; i < 8 && i < actions.size(); ++i)
        if (actions[i]->isChecked())
            return i;
    return -1;
}

std::unique_ptr<QMenu> LoadTrayMenu(QWidget* owner) {
    auto menu = std::make_unique<QMenu>(owner);
    QAction* start = AddCommand(*menu, "提示ツールの起動", kCmdStartPresentation);
    AddCommand(*menu, "提示ツールの終了", kCmdAppExit);
    // The default action is only a visual cue in Qt; what a double click on the icon does is
    // decided in tray_icon.cpp.
    menu->setDefaultAction(start);
    return menu;
}

} // namespace plandra
