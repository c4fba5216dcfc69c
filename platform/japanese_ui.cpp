#include "platform/japanese_ui.h"

#include "platform/fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace platform {
namespace {

// The translator's name among the application's children: a second call, also
// from the copy of this layer inside an in-process server, finds it there.
const char* const kTranslatorName = "platform-qtbase-ja";

} // namespace

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool loadQtJapanese() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    if (app->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName),
                                     Qt::FindDirectChildrenOnly) != nullptr)
        return true;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    auto* translator = new QTranslator(app);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          qtTranslationsFolder())) {
        delete translator;
        static bool told = false;
        if (!told) {
            std::fprintf(stderr,
                         "Qt's Japanese translation (qtbase_ja.qm) is missing in %s; Qt's own "
                         "texts stay English\n",
                         qUtf8Printable(qtTranslationsFolder()));
            told = true;
        }
        return false;
    }
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    QCoreApplication::installTranslator(translator);
    return true;
}

bool setUpJapaneseUi() {
    const bool translated = loadQtJapanese();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        installFontSubstitutions();
        // Dialogs and menus of a Japanese desktop: "MS UI Gothic" at 9 points.
        QGuiApplication::setFont(makeFont(QStringLiteral("MS UI Gothic"), -12));
    }
    return translated;
}

} // namespace platform
