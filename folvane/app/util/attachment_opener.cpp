#include "folvane/app/util/attachment_opener.h"

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <string_view>
#include <utility>

namespace folvane {
namespace {

DesktopOpener& desktopOpener() {
    static DesktopOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// The first line that is not blank and no comment, as a desktop entry's
// group header would stand.
QByteArray firstContentLine(const QByteArray& head) {
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            return line;
        }
    }
    return {};
}

// Executables of Linux and Windows, scripts run by an interpreter line and
// desktop entries, by their first bytes whatever the file is called.
bool HoldsProgram(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray head = file.read(4096);
    if (head.startsWith("\xEF\xBB\xBF")) {
        head.remove(0, 3);
    }
    return head.startsWith("\x7F"
                           "ELF") ||
           head.startsWith("MZ") || head.startsWith("#!") ||
           firstContentLine(head).startsWith("[Desktop Entry]");
}

std::string BoxText(std::string_view lead, const QString& subject) {
    return platform::sjis(lead) + platform::utf8ToCp932(subject.toStdString());
}

bool Refuse(QWidget* owner, OpenRefusal refusal) {
    switch (refusal) {
    case OpenRefusal::None:
        return false;
    case OpenRefusal::Program:
        ShowMessageByKind(owner, MessageKind::Exclamation, ProgramRefusalText());
        break;
    case OpenRefusal::Missing:
        ShowMessageByKind(owner, MessageKind::Exclamation,
                          platform::sjis("ファイルがみつかりません"));
        break;
    case OpenRefusal::NotWeb:
        ShowMessageByKind(owner, MessageKind::Exclamation, LinkRefusalText());
        break;
    }
    return true;
}

} // namespace

bool IsProgramName(const QString& name) {
    return IsProgramFileName(name.trimmed().toStdString());
}

OpenRefusal CheckAttachedFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        return OpenRefusal::Missing;
    }
    if (IsExecutableAttachment(QFile::encodeName(path).toStdString()) || HoldsProgram(path)) {
        return OpenRefusal::Program;
    }
    return OpenRefusal::None;
}

OpenRefusal CheckLink(const QString& url) {
    const QUrl parsed(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != u"http" && scheme != u"https") || parsed.host().isEmpty()) {
        return OpenRefusal::NotWeb;
    }
    return OpenRefusal::None;
}

bool AskAndOpenAttachedFile(QWidget* owner, const QString& path) {
    if (Refuse(owner, CheckAttachedFile(path))) {
        return false;
    }
    // A copy in the work folder is named by the attachment's own name.
    const QString shown =
        QString::fromStdString(AttachmentNameOfCopy(QFileInfo(path).fileName().toStdString()));
    const std::string question = BoxText("つぎのファイルをひらきます。よろしいですか？\n", shown);
    if (ShowMessageByKind(owner, MessageKind::YesNo, question) != platform::BoxYes) {
        return false;
    }
    // The file may have changed while the question stood.
    if (Refuse(owner, CheckAttachedFile(path))) {
        return false;
    }
    return desktopOpener() &&
           desktopOpener()(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool AskAndOpenLink(QWidget* owner, const QString& url) {
    if (Refuse(owner, CheckLink(url))) {
        return false;
    }
    const std::string question =
        BoxText("つぎのリンクをひらきます。よろしいですか？\n", url.trimmed());
    if (ShowMessageByKind(owner, MessageKind::YesNo, question) != platform::BoxYes) {
        return false;
    }
    return desktopOpener() && desktopOpener()(QUrl(url.trimmed()));
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
    return std::exchange(desktopOpener(), std::move(opener));
}

} // namespace folvane
