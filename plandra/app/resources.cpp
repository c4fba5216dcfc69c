/*
 * Loads the program's icons, cursors, bitmaps and tool bar layouts by number, and supplies its
 * titles. Icons and cursors are read as PNG pictures, while bitmaps pass through a CDibImage and a
 * CBitmapDC before they become a QImage. What can't be loaded comes back as a null image or an
 * empty optional for the caller to test, except that a cursor falls back to a cross.
 */
#include "plandra/app/resources.h"

#include "plandra/app/artwork/artwork_table.h"
#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/paint_types.h"
#include "platform/image_reading.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QFile>
#include <QPixmap>

namespace plandra {

namespace {

QPixmap ReadPicture(const QString& path) {
    return QPixmap::fromImage(platform::readImageAs(path, QByteArrayLiteral("png")));
}

} // namespace

QString AppTitle() {
    return platform::qsjis("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ");
}

// The text of AppTitle again, as the std::string that the message boxes take for a caption.
const std::string& AppCaption() {
    return platform::sjis("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ");
}

QString FrameTitle() {
    return QStringLiteral("Plandra");
}

QIcon LoadAppIcon(int number) {
    return QIcon(ReadPicture(QStringLiteral(":/plandra/icons/%1.png").arg(number)));
}

QCursor LoadCursorNumber(int number) {
    switch (number) {
    case IDC_ARROW:
        return QCursor(Qt::ArrowCursor);
    case IDC_WAIT:
        return QCursor(Qt::WaitCursor);
    case IDC_SIZENWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW:
        return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE:
        return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS:
        return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL:
        return QCursor(Qt::SizeAllCursor);
    default:
        break;
    }
    // A picture cursor needs both an entry for its hot spot and a readable picture; lacking
    // either, it becomes the cross.
    if (const CursorSpot* spot = FindCursorSpot(number)) {
        const QPixmap picture = ReadPicture(QStringLiteral(":/plandra/cursors/%1.png").arg(number));
        if (!picture.isNull())
            return QCursor(picture, spot->x, spot->y);
    }
    return QCursor(Qt::CrossCursor);
}

QImage LoadBitmapPicture(int number, bool keyMagenta) {
    CDibImage dib;
    CBitmapDC bitmap;
    if (!LoadDibResource(number, dib) || !bitmap.LoadFromDib(dib))
        return QImage();
    // This format has an alpha channel and 32 bits a pixel, which the loop below relies on when it
    // reads rows as QRgb.
    QImage picture = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    // Magenta turns fully transparent. The mask leaves alpha out of the comparison: 0xFFFF00FF
    // becomes 0, while the near shade 0xFFFE00FF stays.
    if (keyMagenta) {
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((row[x] & 0x00FFFFFF) == 0x00FF00FF)
                    row[x] = 0;
        }
    }
    return picture;
}

// The data is a row of 16-bit words, low byte first: version, image width, image height, item
// count, then the items. Bytes after the last item are ignored.
std::optional<ToolBarResource> ParseToolBarResource(const QByteArray& data) {
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended. The bytes 34 12
    // (hex) give 0x1234. The lambda checks no bounds, so the size tests must come before the
    // reads.
    const auto word = [&data](int index) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(data[2 * index]) |
                                          (static_cast<unsigned char>(data[2 * index + 1]) << 8));
    };
    if (data.size() < 8)
        return std::nullopt;
    ToolBarResource resource;
    resource.version = word(0);
    resource.imageWidth = word(1);
    resource.imageHeight = word(2);
    const int count = word(3);
    // A count of 3 needs 8 + 6 = 14 bytes; shorter data is refused whole.
    if (data.size() < 8 + 2 * count)
        return std::nullopt;
    for (int i = 0; i < count; ++i)
        resource.items.push_back(word(4 + i));
    return resource;
}

// A module, when given, is the folder to read from in place of the built-in one. A file that can't
// be opened and one that can't be parsed give the same empty result.
std::optional<ToolBarResource> FindToolBarResource(int number, const QString& module) {
    const QString folder = module.isEmpty() ? QStringLiteral(":/plandra/toolbars") : module;
    QFile file(folder + QStringLiteral("/%1.bin").arg(number));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseToolBarResource(file.readAll());
}

} // namespace plandra
