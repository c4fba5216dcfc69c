#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace platform {

bool writeThemeIcons(const QIcon& icon, const std::string& folder, const std::string& name) {
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return false;
    for (const QSize& size : sizes) {
        const QString dir = QString::fromStdString(folder) +
                            QStringLiteral("/%1x%2/apps").arg(size.width()).arg(size.height());
        const QString file = dir + "/" + QString::fromStdString(name) + ".png";
        if (!QDir().mkpath(dir) || !icon.pixmap(size).save(file, "PNG"))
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
    const QGuiApplication app(argc, argv);
    if (!writeThemeIcons(makeIcon(), argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot write the icon into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

} // namespace platform
