#pragma once
// The page edit window's right-click menus and the object commands they
// send: a right click selects what lies under the mouse (whole groups) and
// opens the object menu, or on empty space the menu that only pastes; both
// begin with the history's 元にもどす and やりなおし. The
// commands act on the selection of the current page: copy, paste and
// delete, links, attached files and sounds (through the application's
// AttachmentDialogs), grouping, stacking order and locking. A command on a
// fully locked selection is refused, except the locks themselves.

#include <QPoint>
#include <Qt>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace folvane {

class AttachmentDialogs;
class CPageDocument;
class EditorView;
class TextEditSession;
struct ObjectMenuState;
struct ObjectRef;

// What the menus need of the page edit window they open over.
class PageMenuWindow {
public:
    virtual ~PageMenuWindow() = default;
    // The window: the owner of the menus and boxes, repainted after a
    // command.
    virtual QWidget& MenuOwner() = 0;
    virtual EditorView* View() const = 0;
    // The picture frame of freehand drawing, which a right click keeps
    // selected, and its update after the selection changed.
    virtual const ObjectRef& DrawTarget() const = 0;
    virtual void UpdateDrawTarget() = 0;
    // The session of the text frame being edited.
    virtual TextEditSession& TextEditor() = 0;
};

class PageContextMenu {
public:
    PageContextMenu(PageMenuWindow& window, CPageDocument& document);

    void SetDialogs(AttachmentDialogs* dialogs) { dialogs_ = dialogs; }
    // Shown menus are handed here before they run (tests read and answer
    // them); by default each runs modally at its place.
    using MenuRunner = std::function<QAction*(QMenu& menu, QPoint at)>;
    void SetMenuRunner(MenuRunner runner) { runner_ = std::move(runner); }

    // The right button pressed at a point of the edit window.
    void Open(QPoint at, Qt::KeyboardModifiers modifiers);
    // One command of the menus; false for a command that is not theirs.
    bool Run(int command);

private:
    // 元にもどす and やりなおし at the top of a menu.
    void AddHistoryItems(QMenu& menu);
    void RunMenu(QMenu& menu, QPoint at);
    std::unique_ptr<QMenu> BuildObjectMenu(const ObjectMenuState& state);
    bool Refused();
    void Refresh();
    void Delete();
    void Copy();
    void Paste();
    void EditLink(bool remove);
    void EditFile(bool remove);
    void EditSound(bool remove);
    void Stack(int command);
    void Lock(int value);

    PageMenuWindow& window_;
    CPageDocument& document_;
    AttachmentDialogs* dialogs_ = nullptr;
    MenuRunner runner_;
};

} // namespace folvane
