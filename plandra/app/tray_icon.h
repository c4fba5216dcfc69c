#pragma once
// The program's place while no presentation runs: the tray icon where the
// desktop has a tray, else a small window of its own with the same
// commands (a double click starts a presentation, a right click opens the
// tray menu, and its two buttons carry the menu's two commands).

#include <QWidget>

#include <memory>

class QSystemTrayIcon;

namespace plandra {

class CMainFrame;

class CTrayStandIn : public QWidget {
public:
    explicit CTrayStandIn(CMainFrame& frame);

protected:
    // Closing the program's only place ends the program, which could not be
    // reached any more.
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CMainFrame& frame_;
};

class CTrayIcon {
public:
    // Adds the icon, or makes the stand-in when there is no tray.
    explicit CTrayIcon(CMainFrame& frame);
    ~CTrayIcon();

    bool HasTray() const { return icon_ != nullptr; }
    QSystemTrayIcon* Icon() const { return icon_.get(); }
    CTrayStandIn* StandIn() const { return standIn_.get(); }
    // Shows the stand-in while the program is idle.
    void SetIdle(bool idle);
    // Shows menu 130 at the point and carries out the command chosen.
    void ShowTrayMenu(const QPoint& globalPosition);

private:
    CMainFrame& frame_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<CTrayStandIn> standIn_;
};

} // namespace plandra
