/*
 * Turns an icon into PNG files, one per size, in a theme's folder layout. The pictures come either
 * from the sizes a QIcon holds or from a paint function run afresh at each size, and both ways end
 * in one helper that saves them. Writing stops at the first failure, and pictures saved before it
 * stay. Two command-line entries wrap this and see to it that a Qt application exists before
 * anything is painted.
 */
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

namespace {

// The folder follows the picture's own pixels: 48 x 48 goes to 48x48/apps. mkpath also succeeds
// where the folder already exists.
bool writeThemePicture(const QImage& picture, const std::string& folder, const std::string& name) {
    const QString dir = QString::fromStdString(folder) +
                        QStringLiteral("/%1x%2/apps").arg(picture.width()).arg(picture.height());
    const QString file = dir + "/" + QString::fromStdString(name) + ".png";
    return QDir().mkpath(dir) && picture.save(file, "PNG");
}

} // namespace

bool writeThemeIcons(const QIcon& icon, const std::string& folder, const std::string& name) {
    const QList<QSize> sizes = icon.availableSizes();
    // An icon without sizes would write nothing, so it counts as a failure.
    if (sizes.isEmpty())
        return false;
    for (const QSize& size : sizes) {
        if (!writeThemePicture(icon.pixmap(size).toImage(), folder, name))
            return false;
    }
    return true;
}

bool writeDrawnThemeIcons(const std::function<void(QPainter&)>& draw, const std::string& folder,
                          const std::string& name) {
    for (const int size : kThemeIconSizes) {
        QImage picture(size, size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        picture.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture is saved.
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // At size 16 the factor is 0.5, at 256 it is 8.
            painter.scale(size / 32.0, size / 32.0);
            draw(painter);
        }
        if (!writeThemePicture(picture, folder, name))
            return false;
    }
    return true;
}

int runThemeIconWriter(int argc, char** argv, QIcon (*makeIcon)()) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER NAME\n", argc > 0 ? argv[0] : "icon-writer");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt reads the platform's name here, so it is set before; makeIcon() needs the application for
    // its pixmaps.
    const QGuiApplication app(argc, argv);
    if (!writeThemeIcons(makeIcon(), argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot write the icon into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

std::optional<int> drawnThemeIconCommand(int argc, char** argv,
                                         const std::function<void(QPainter&)>& draw) {
    if (argc != 4 || std::string_view(argv[1]) != "--theme-icon")
        return std::nullopt;
    std::unique_ptr<QGuiApplication> app;
    // Qt allows one application object, so the caller's is used if there is one.
    if (QGuiApplication::instance() == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    if (!writeDrawnThemeIcons(draw, argv[2], argv[3])) {
        std::fprintf(stderr, "%s: cannot write the icon into %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

} // namespace platform
