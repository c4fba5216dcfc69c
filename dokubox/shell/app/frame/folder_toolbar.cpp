/*
 * Turns a toolbar resource into a row of picture buttons and hosts that row in a painted band.
 * Each entry that is not a separator becomes a QAction filed under its command number, and the
 * pane later uses that number to find a button and change its state or visibility. A click goes
 * from the action to whichever sink is set at that moment. The pane places the toolbar when it is
 * created and again on each resize.
 */
#include "dokubox/shell/app/frame/folder_toolbar.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/shell/app/frame/toolbar_pictures.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/keyboard_toolbar.h"
#include "platform/qt_text.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QToolButton>

namespace dokubox {

namespace {

constexpr int kButtonPadding = 7; // a button is its picture plus 7 pixels each way
constexpr int kInset = 5;
// Below the inset of 5 the toolbar ends at 68, inside the pane's height of 70, and it has room for
// a button of 55 + 7 = 62.
constexpr int kToolbarHeight = 63;
constexpr int kPaneBitmap = 223;

} // namespace

CFolderToolbar::CFolderToolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContentsMargins(0, 0, 0, 0);
    // The pane paints the background behind the buttons; the button the
    // keyboard is on has a frame a pupil sees from the back of the room.
    setStyleSheet(
        "QToolBar { border: 0px; background: transparent; }"
        "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }");
    setWindowTitle(QString::fromUtf8("ツールバー"));
    platform::makeToolBarKeyboardReachable(*this);
}

bool CFolderToolbar::Create(const QRect& rect, int resourceId, int controlId) {
    setObjectName(QString("toolbar%1").arg(controlId));
    setGeometry(rect);
    return LoadToolBar(resourceId);
}

bool CFolderToolbar::LoadToolBar(int resourceId) {
    const std::optional<ToolbarResource> resource = LoadToolbarResource(resourceId);
    if (!resource)
        return false;
    // Set before AddButtons, since AddEntry reads pictureSize for each button's fixed size;
    // SetPictures also does nothing while it is invalid.
    pictureSize = QSize(resource->pictureWidth, resource->pictureHeight);
    setIconSize(pictureSize);
    if (AddButtons(resource->items) > 0)
        SetPictures(ToolbarBitmap(resourceId));
    return true;
}

int CFolderToolbar::AddButtons(std::span<const std::uint16_t> items) {
    const std::vector<ToolbarEntry> built = BuildToolbarEntries(items);
    for (const ToolbarEntry& entry : built)
        AddEntry(entry);
    return static_cast<int>(built.size());
}

void CFolderToolbar::AddEntry(const ToolbarEntry& entry) {
    entries.push_back(entry);
    if (entry.style == ToolbarStyle::Separator) {
        addSeparator();
        return;
    }
    auto* action = new QAction(this);
    action->setObjectName(QString("command%1").arg(entry.command));
    action->setData(entry.command);
    action->setEnabled(IsCommandBuilt(entry.command));
    // The command's own number is the default string, and an override changes it through the
    // reference. The return value is not looked at here, so an override that returns false must
    // leave stringId alone.
    int stringId = entry.command;
    GetTooltipTextId(entry.command, stringId);
    // An empty tooltip shows nothing (the action has no text to fall back on).
    action->setToolTip(platform::toQString(ToolbarTipString(stringId)));
    switch (entry.style) {
    case ToolbarStyle::Check:
        action->setCheckable(true);
        break;
    case ToolbarStyle::CheckGroup:
        action->setCheckable(true);
        // One group serves every CheckGroup entry, even across separators. QActionGroup is
        // exclusive by default, so checking one of these buttons unchecks the others.
        if (checkGroup == nullptr)
            checkGroup = new QActionGroup(this);
        checkGroup->addAction(action);
        break;
    default:
        break;
    }
    addAction(action);
    // The toolbar makes the button during addAction, so its name, size and popup mode can only be
    // set after that call.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        // The button shows only its picture; its tooltip is its description.
        button->setAccessibleName(platform::toQString(ToolbarButtonName(entry.command)));
        if (pictureSize.isValid())
            button->setFixedSize(pictureSize + QSize(kButtonPadding, kButtonPadding));
        if (entry.style == ToolbarStyle::DropDown)
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    const int command = entry.command;
    // The sink is read when the click comes, so it may be set or replaced after the buttons are
    // built; with none set, no command goes out.
    connect(action, &QAction::triggered, this, [this, command] {
        if (commandSink)
            commandSink(command);
    });
    commandActions[command] = action;
}

void CFolderToolbar::SetPictures(const QImage& row) {
    // A null row leaves the icons already in place, so a bitmap that fails to load does not blank
    // the buttons.
    if (row.isNull() || !pictureSize.isValid())
        return;
    for (const ToolbarEntry& entry : entries) {
        if (entry.style == ToolbarStyle::Separator)
            continue;
        if (QAction* action = CommandAction(entry.command))
            action->setIcon(QIcon(
                MaskedPicture(row, entry.picture, pictureSize.width(), pictureSize.height())));
    }
}

bool CFolderToolbar::GetTooltipTextId(int, int&) const {
    return false;
}

QAction* CFolderToolbar::CommandAction(int command) const {
    const auto it = commandActions.find(command);
    return it == commandActions.end() ? nullptr : it->second;
}

bool CFolderPaneToolbar::GetTooltipTextId(int command, int& stringId) const {
    if (command != ID_HOME)
        return false;
    // Asked while the button is being built, so the profile must hold the user's role before
    // Create; a later change does not alter the tooltip. Without a controller the pupil's text is
    // used.
    stringId = controller != nullptr && controller->GetProfile().IsTeacher() ? kHomeTipTeacher
                                                                             : kHomeTipPupil;
    return true;
}

CFolderToolbarPane::CFolderToolbarPane(CFolderController* controller, QWidget* parent)
    : QWidget(parent), toolbar(new CFolderPaneToolbar(controller, this)) {
    setObjectName("toolbarPane");
    setFixedHeight(kHeight);
}

void CFolderToolbarPane::Create() {
    toolbar->Create(ToolbarRect(), kFolderToolbarResource, kControlId);
    // setChecked does not emit triggered, so this start state sends no command to the sink.
    if (QAction* tree = toolbar->CommandAction(ID_TOGGLE_TREE))
        tree->setChecked(true);
    // Replaces the pictures LoadToolBar took from the bitmap with the resource's own number.
    toolbar->SetPictures(ToolbarBitmap(kPaneBitmap));
}

QRect CFolderToolbarPane::ToolbarRect() const {
    const QRect client = rect();
    return QRect(client.left() + kInset, client.top() + kInset, client.width() - 2 * kInset,
                 kToolbarHeight);
}

void CFolderToolbarPane::ShowHomeButton(bool show) {
    // Hidden through the action, because a QToolBar shows and lays out its buttons by their
    // actions' visibility.
    if (QAction* home = toolbar->CommandAction(ID_HOME))
        home->setVisible(show);
}

void CFolderToolbarPane::EnableCommand(int commandId, bool enabled) {
    if (QAction* action = toolbar->CommandAction(commandId))
        action->setEnabled(enabled && IsCommandBuilt(commandId));
}

void CFolderToolbarPane::SetCommandSink(std::function<void(int)> sink) {
    toolbar->SetCommandSink(std::move(sink));
}

void CFolderToolbarPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Window));
    // A raised edge: light along the top and left, shadow along the bottom and right.
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the shadow takes the two corners it shares with the light edge.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void CFolderToolbarPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toolbar->setGeometry(ToolbarRect());
}

} // namespace dokubox
