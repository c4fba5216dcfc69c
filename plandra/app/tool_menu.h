#pragma once
// The tool menu (the pop-up a right click on the presentation opens) and
// the tray menu. The tool menu's colour, width and stamp items are drawn by
// the program: swatches, and pictures with the table's texts.

#include <QFont>
#include <QMenu>
#include <QStyle>

#include <array>
#include <memory>
#include <vector>

namespace plandra {

struct OwnerDrawRecord {
    int command;
    int index;        // colour 0 to 16 (16: any other), or image 0 to 8
    const char* text; // UTF-8; empty for the colours
};

// The 26 records: the colours 32794 to 32810, the widths 32813 to 32817,
// the stamps 32904 to 32907.
const std::array<OwnerDrawRecord, 26>& OwnerDrawTable();
// The size of an owner-drawn item in a menu of that style, the width of a
// width or stamp item's text beside its picture, and the font of the texts.
QSize OwnerDrawItemSize(const QStyle& style);
int OwnerDrawTextRoom(const QStyle& style);
QFont OwnerDrawItemFont();

// Menu 132's pop-up with its resource texts; each action carries its
// command as data.
std::unique_ptr<QMenu> LoadToolMenu(QWidget* owner);
// Makes the table's items owner-drawn (with the image list's pictures) and
// puts the radio mark at the current tool.
void PrepareToolMenu(QMenu& menu, int toolBit, const std::vector<QPixmap>& images);
// The radio-marked position, -1 when none.
int ToolMenuRadioPosition(const QMenu& menu);

// Menu 130's pop-up: start (the default item) and end.
std::unique_ptr<QMenu> LoadTrayMenu(QWidget* owner);

// The command of an action (its data), 0 for none.
int CommandOf(const QAction* action);
// The action of a command in a menu and its pop-ups.
QAction* FindCommand(const QMenu& menu, int command);

} // namespace plandra
