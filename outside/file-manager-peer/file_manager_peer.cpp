// valto-file-manager-peer: plays the desktop's file manager in the tests.
//
//   --place X,Y,W,H     where its window goes (no window manager moves it)
//   --folder DIR        files and folders dropped on the window are copied here
//   --offer PATH        a local file or folder offered by a drag that starts
//                       when the button is pressed and moved in the window
//                       (repeatable)
//   --log FILE          one line per event: "drop <url>" for each URL of a
//                       drop, "dropped <n>" after it, "drag <action>" when
//                       its own drag ended
//   --ready FILE        written once the window is shown
//
// It takes only "text/uri-list" drops of local files, and copies them.

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace outside {
namespace {

bool CopyTree(const QString& from, const QString& to) {
    const QFileInfo info(from);
    if (!info.isDir()) {
        QFile::remove(to);
        return QFile::copy(from, to);
    }
    if (!QDir().mkpath(to)) {
        return false;
    }
    bool all = true;
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        all = CopyTree(entry.filePath(), to + "/" + entry.fileName()) && all;
    }
    return all;
}

class CFileManagerWindow : public QWidget {
public:
    CFileManagerWindow(QString folder, QStringList offered, QString log)
        : folder(std::move(folder)), offered(std::move(offered)), logPath(std::move(log)) {
        setAcceptDrops(true);
        setWindowTitle("file manager peer");
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasFormat("text/uri-list")) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override {
        const QByteArray list = event->mimeData()->data("text/uri-list");
        int copied = 0;
        for (const QByteArray& line : list.split('\n')) {
            const QByteArray text = line.trimmed();
            if (text.isEmpty() || text.startsWith('#')) {
                continue;
            }
            const QUrl url = QUrl::fromEncoded(text);
            Log("drop " + url.toString());
            if (url.isLocalFile()) {
                const QString source = url.toLocalFile();
                if (CopyTree(source, folder + "/" + QFileInfo(source).fileName())) {
                    ++copied;
                }
            }
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Log(QString("dropped %1").arg(copied));
    }
    void mousePressEvent(QMouseEvent* event) override { pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (offered.isEmpty() || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt).manhattanLength() <
                QApplication::startDragDistance()) {
            return;
        }
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : offered) {
            urls << QUrl::fromLocalFile(path);
        }
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        Log(QString("drag %1").arg(int(done)));
    }

private:
    void Log(const QString& line) {
        QFile file(logPath);
        if (!logPath.isEmpty() && file.open(QIODevice::Append | QIODevice::Text)) {
            file.write((line + "\n").toUtf8());
        }
    }

    QString folder;
    QStringList offered;
    QString logPath;
    QPoint pressedAt;
};

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString folder = QDir::currentPath();
    QStringList offered;
    QString log;
    QString ready;
    QRect geometry(100, 100, 300, 200);
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == "--folder") {
            folder = value;
        } else if (option == "--offer") {
            offered << value;
        } else if (option == "--log") {
            log = value;
        } else if (option == "--ready") {
            ready = value;
        } else if (option == "--place") {
            const QStringList parts = value.split(',');
            if (parts.size() == 4) {
                geometry =
                    QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            }
        }
    }
    outside::CFileManagerWindow window(folder, offered, log);
    window.setGeometry(geometry);
    window.show();
    QTimer::singleShot(300, [&ready] {
        QFile file(ready);
        if (!ready.isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.write("ready\n");
        }
    });
    return QApplication::exec();
}
