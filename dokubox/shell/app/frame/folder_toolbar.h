#pragma once
// The band of large buttons across the top of the main frame: the pane
// (70 pixels high, its own background) and, inside it, the toolbar built
// from toolbar resource 217 with the 55 by 55 pictures of bitmap 223. Every
// command of a button is posted to the frame, so it reaches the frame after
// the click's own events. The frame's timer enables and disables the buttons
// through ICommandToolbar.

#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/shell/app/frame/toolbar_resource.h"

#include <QImage>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <map>
#include <span>

class QAction;
class QActionGroup;

namespace dokubox {

class CFolderController;

class CFolderToolbar : public QToolBar {
public:
    explicit CFolderToolbar(QWidget* parent = nullptr);

    // Places the toolbar over rect and builds its buttons from the resource;
    // false when the resource cannot be found (the toolbar stays, without
    // buttons).
    bool Create(const QRect& rect, int resourceId, int controlId);
    bool LoadToolBar(int resourceId);
    // Number of buttons and separators added.
    int AddButtons(std::span<const std::uint16_t> items);
    // Gives every button its picture from the row (mask colour 0xC0C0C0).
    void SetPictures(const QImage& row);

    // A string number of its own for the command's tooltip; the base has none
    // (the tooltip is then the string of the command's own number).
    virtual bool GetTooltipTextId(int command, int& stringId) const;

    // Called with the command of a button the user pressed.
    void SetCommandSink(std::function<void(int)> sink) { commandSink = std::move(sink); }
    QAction* CommandAction(int command) const;
    const std::vector<ToolbarEntry>& Entries() const { return entries; }
    QSize PictureSize() const { return pictureSize; }

private:
    void AddEntry(const ToolbarEntry& entry);

    std::vector<ToolbarEntry> entries;
    std::map<int, QAction*> commandActions;
    QActionGroup* checkGroup = nullptr;
    QSize pictureSize;
    std::function<void(int)> commandSink;
};

// The frame's toolbar: the Home button's tooltip depends on the user.
class CFolderPaneToolbar : public CFolderToolbar {
public:
    CFolderPaneToolbar(CFolderController* controller, QWidget* parent)
        : CFolderToolbar(parent), controller(controller) {}
    bool GetTooltipTextId(int command, int& stringId) const override;

private:
    CFolderController* controller;
};

class CFolderToolbarPane : public QWidget, public ICommandToolbar {
public:
    static constexpr int kHeight = 70;
    static constexpr int kControlId = 116;

    CFolderToolbarPane(CFolderController* controller, QWidget* parent);

    // Builds the toolbar (the pane's creation): the tree button starts checked.
    void Create();
    void ShowHomeButton(bool show);
    // ICommandToolbar; a command the client does not carry out yet stays disabled.
    void EnableCommand(int commandId, bool enabled) override;
    CFolderPaneToolbar* Toolbar() const { return toolbar; }
    // Where the frame gets the commands of the buttons.
    void SetCommandSink(std::function<void(int)> sink);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect ToolbarRect() const;

    CFolderPaneToolbar* toolbar;
};

} // namespace dokubox
