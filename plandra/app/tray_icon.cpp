#include "plandra/app/tray_icon.h"

#include "plandra/app/commands.h"
#include "plandra/app/main_frame.h"
#include "plandra/app/resources.h"
#include "plandra/app/tool_menu.h"
#include "platform/qt_text.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

namespace plandra {

CTrayStandIn::CTrayStandIn(CMainFrame& frame)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), frame_(frame) {
    setWindowTitle(AppTitle());
    setWindowIcon(LoadAppIcon(kTrayIcon));
    auto* layout = new QHBoxLayout(this);
    static constexpr struct {
        const char* text;
        int command;
    } kCommands[] = {{"提示ツールの起動", kCmdStartPresentation},
                     {"提示ツールの終了", kCmdAppExit}};
    for (const auto& entry : kCommands) {
        auto* button = new QPushButton(platform::qsjis(entry.text), this);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, command = entry.command] { frame_.OnCommand(command); });
    }
    // The size must be settled before the move, which places the window by its width and height.
    // In an available area of 1920 x 1040 at the origin, a 200 x 60 window goes to (1711, 939).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 8, area.bottom() - height() - 40);
    }
}

void CTrayStandIn::closeEvent(QCloseEvent* event) {
    event->accept();
    frame_.OnCommand(kCmdAppExit);
}

void CTrayStandIn::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        frame_.StartPresentation();
}

void CTrayStandIn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        frame_.Tray().ShowTrayMenu(event->globalPosition().toPoint());
}

CTrayIcon::CTrayIcon(CMainFrame& frame) : frame_(frame) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        standIn_ = std::make_unique<CTrayStandIn>(frame);
        return;
    }
    icon_ = std::make_unique<QSystemTrayIcon>(LoadAppIcon(kTrayIcon));
    icon_->setToolTip(AppTitle());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             frame_.StartPresentation();
                         else if (reason == QSystemTrayIcon::Context)
                             ShowTrayMenu(QCursor::pos());
                     });
    icon_->show();
}

CTrayIcon::~CTrayIcon() {
    if (icon_)
        icon_->hide();
}

void CTrayIcon::SetIdle(bool idle) {
    if (standIn_)
        standIn_->setVisible(idle);
}

// exec() blocks until the menu closes and returns null when it is dismissed, which CommandOf turns
// into 0, so nothing is carried out.
void CTrayIcon::ShowTrayMenu(const QPoint& globalPosition) {
    const std::unique_ptr<QMenu> menu = LoadTrayMenu(&frame_);
    const int command = CommandOf(menu->exec(globalPosition));
    if (command != 0)
        frame_.OnCommand(command);
}

} // namespace plandra
