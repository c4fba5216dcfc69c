// A Qt plugin of the tests that notes each top-level window a program shows:
// loaded into a program started with windowReportEnvironment()
// (window_report.h) through Qt's generic plugins, so the program runs as it
// is. A line "<platform>\t<process id>\t<desktop file name>\t<title>" for
// each window the window system has first exposed, appended to the file its
// entry names.

#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <unistd.h>

namespace platform::test_support {

class ShownWindowNotes : public QObject {
public:
    explicit ShownWindowNotes(const QString& file) : file_(file) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr || !window->isTopLevel() || !window->isExposed() ||
            noted_.contains(window))
            return false;
        noted_.insert(window);
        QFile notes(file_);
        if (notes.open(QIODevice::Append)) {
            notes.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                            .arg(QGuiApplication::platformName())
                            .arg(::getpid())
                            .arg(QGuiApplication::desktopFileName(), window->title())
                            .toUtf8());
        }
        return false;
    }

private:
    QString file_;
    QSet<QWindow*> noted_;
};

class WindowReportPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_report_plugin.json")

public:
    QObject* create(const QString&, const QString& file) override {
        return new ShownWindowNotes(file);
    }
};

} // namespace platform::test_support

#include "window_report_plugin.moc"
