#pragma once
// The program's resources: texts, the tray icon, cursors, the small
// pictures and the tool bar's item list (Qt resources made at build time).

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plandra {

// String 57344: the caption of every message box and the tray's tip.
QString AppTitle();
const std::string& AppCaption(); // the same in code page 932
// String 128: the frame's title.
QString FrameTitle();

inline constexpr int kTrayIcon = 128;
QIcon LoadAppIcon(int number);

// An application cursor by resource number, or a system cursor (IDC_...).
QCursor LoadCursorNumber(int number);

// Bitmap resource number as a 32-bit picture, magenta made transparent when
// asked; null when it is missing.
QImage LoadBitmapPicture(int number, bool keyMagenta);

// A tool-bar resource (type 241): a version, the image size and the items.
struct ToolBarResource {
    int version = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint16_t> items;
};
// Reads the 16-bit little-endian form; none for data too short for what it
// claims.
std::optional<ToolBarResource> ParseToolBarResource(const QByteArray& data);
// Tool bar number from module (a folder or resource prefix; empty: the
// program's own).
std::optional<ToolBarResource> FindToolBarResource(int number, const QString& module = {});

} // namespace plandra
