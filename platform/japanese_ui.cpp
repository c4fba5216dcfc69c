#include "platform/japanese_ui.h"

#include "platform/fonts.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVariant>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The translators' names among the application's children: a second call,
// also from the copy of this layer inside an in-process server, finds them
// there.
const char* const kTranslatorName = "platform-qtbase-ja";
const char* const kSupplementName = "platform-qtbase-ja-supplement";
const char* const kControlNamesName = "platform-qt-control-names";

// The texts of Qt's dialogs that Qt's Japanese translation (Qt 6.4) lacks,
// leaves English or half English ("レター Extra"), in the words of a
// Japanese desktop's print dialog. Asked before that translation.
class QtJapaneseSupplement final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        static const struct {
            const char* context;
            const char* source;
            const char* japanese;
        } kTexts[] = {
            {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             "競合している設定があります。設定を直してください。"},
            {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
            {"QPrintSettingsOutput", "Off", "なし"},
            {"QPrintSettingsOutput", "Long side binding", "長辺とじ"},
            {"QPrintSettingsOutput", "Short side binding", "短辺とじ"},
            {"QPrintSettingsOutput", "Pages", "ページ指定"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
             "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "ページ番号かページの範囲を、コンマで区切って指定します。範囲は二つの番号をハイフン"
             "でつなぎます。例えば 3,5-7,9 では 3、5、6、7、9 ページを印刷します。"},
            // The paper sizes among the properties' page settings.
            {"QPageSize", "A3 Extra", "A3 エクストラ"},
            {"QPageSize", "A4 Extra", "A4 エクストラ"},
            {"QPageSize", "A4 Plus", "A4 プラス"},
            {"QPageSize", "A4 Small", "A4 スモール"},
            {"QPageSize", "A5 Extra", "A5 エクストラ"},
            {"QPageSize", "B5 Extra", "B5 エクストラ"},
            {"QPageSize", "Super A", "スーパー A"},
            {"QPageSize", "Super B", "スーパー B"},
            {"QPageSize", "Legal Extra", "リーガル エクストラ"},
            {"QPageSize", "Letter Extra", "レター エクストラ"},
            {"QPageSize", "Letter Plus", "レター プラス"},
            {"QPageSize", "Letter Small", "レター スモール"},
            {"QAbstractFileIconProvider", "Folder", "フォルダ"},
            {"QAbstractFileIconProvider", "Drive", "ドライブ"},
        };
        if (context == nullptr || source == nullptr)
            return {};
        for (const auto& text : kTexts) {
            if (std::strcmp(context, text.context) == 0 && std::strcmp(source, text.source) == 0)
                return QString::fromUtf8(text.japanese);
        }
        return {}; // Qt's translation is asked next
    }
    bool isEmpty() const override { return false; }
};

// Names in Japanese for the controls Qt makes itself and leaves unnamed, so
// that a screen reader calls them something: the scroll bars of every view
// and the button of a tool bar's buttons that do not fit. Set when a widget
// is first polished, through its properties (this library knows no widget
// class); a name the program gave stays.
class QtOwnControlNames : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        const char* name = nullptr;
        if (watched->inherits("QScrollBar"))
            name = watched->property("orientation").toInt() == Qt::Vertical ? "縦スクロールバー"
                                                                            : "横スクロールバー";
        else if (watched->objectName() == QLatin1String("qt_toolbar_ext_button"))
            name = "ツールバーの続き";
        if (name != nullptr && watched->property("accessibleName").toString().isEmpty())
            watched->setProperty("accessibleName", QString::fromUtf8(name));
        return false;
    }
};

// The thread of prepareJapaneseUi(), joined before the font database is
// first asked, or at exit when it never was: the font configuration and the
// code page's tables, which the first text of every program needs.
class PreparationThread {
public:
    static PreparationThread& instance() {
        static PreparationThread thread;
        return thread;
    }
    void start() {
        const std::lock_guard lock(mutex_);
        if (!started_) {
            started_ = true;
            thread_ = std::thread([] {
                FcInit();
                prepareInstalledFamilies();
                prepareCp932Tables();
            });
        }
    }
    void wait() {
        const std::lock_guard lock(mutex_);
        if (thread_.joinable())
            thread_.join();
    }
    ~PreparationThread() { wait(); }

private:
    PreparationThread() = default;
    std::mutex mutex_;
    std::thread thread_;
    bool started_ = false;
};

// Qt's font database lists every installed font at its first use, some
// milliseconds: listed on a thread of its own once the application exists,
// beside the making of the first window, which waits for it only where it
// first measures or draws a text (the database's functions are
// thread-safe). Joined before the application goes.
class FontListing {
public:
    static void start() {
        static FontListing listing;
        if (!listing.started_) {
            listing.started_ = true;
            listing.thread_ = std::thread([] { QFontDatabase::families(); });
            qAddPostRoutine([] { listing.join(); });
        }
    }
    ~FontListing() { join(); }

private:
    void join() {
        if (thread_.joinable())
            thread_.join();
    }
    std::thread thread_;
    bool started_ = false;
};

} // namespace

void prepareJapaneseUi() {
    PreparationThread::instance().start();
}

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
    const bool loaded = translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                         qtTranslationsFolder());
    if (loaded) {
        translator->setObjectName(QString::fromLatin1(kTranslatorName));
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
        static bool told = false;
        if (!told) {
            std::fprintf(stderr,
                         "Qt's Japanese translation (qtbase_ja.qm) is missing in %s; Qt's own "
                         "texts stay English\n",
                         qUtf8Printable(qtTranslationsFolder()));
            told = true;
        }
    }
    if (app->findChild<QObject*>(QString::fromLatin1(kControlNamesName),
                                 Qt::FindDirectChildrenOnly) == nullptr) {
        auto* names = new QtOwnControlNames;
        names->setParent(app);
        names->setObjectName(QString::fromLatin1(kControlNamesName));
        app->installEventFilter(names);
    }
    if (app->findChild<QTranslator*>(QString::fromLatin1(kSupplementName),
                                     Qt::FindDirectChildrenOnly) == nullptr) {
        // Installed last, so asked first.
        auto* supplement = new QtJapaneseSupplement;
        supplement->setParent(app);
        supplement->setObjectName(QString::fromLatin1(kSupplementName));
        QCoreApplication::installTranslator(supplement);
    }
    return loaded;
}

bool setUpJapaneseUi() {
    const bool translated = loadQtJapanese();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        PreparationThread::instance().wait();
        installFontSubstitutions();
        // Dialogs and menus of a Japanese desktop: "MS UI Gothic" at 9 points.
        QGuiApplication::setFont(makeFont(QStringLiteral("MS UI Gothic"), -12));
        FontListing::start();
    }
    return translated;
}

} // namespace platform
