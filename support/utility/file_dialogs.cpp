/*
 * Answers a file dialog request from scripted lines in the environment or, without them, through a
 * modal Qt dialog. The environment is checked on each call before Qt is touched, so a scripted run
 * needs no QApplication. The state kept between calls is a count of the scripted answers taken.
 */
#include "support/utility/file_dialogs.h"

#include "platform/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <sstream>

namespace support::utility {

FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& request) {
    // The cast fails for a plain QCoreApplication too, under which no widget may be created.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return {FileDialogAnswer::Failed, {}}; // a host without windows
    }
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    QStringList filters;
    for (const std::string& filter : request.filters) {
        filters << QString::fromStdString(filter);
    }
    dialog.setNameFilters(filters);
    if (request.save) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Qt may return a path here that does not exist yet.
        if (!QFileInfo(folder).isDir()) {
            folder = QDir::homePath();
        }
        dialog.setDirectory(folder);
        if (!request.fileName.empty()) {
            dialog.selectFile(QString::fromStdString(request.fileName));
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {FileDialogAnswer::Cancelled, {}};
    }
    return {FileDialogAnswer::Chosen, dialog.selectedFiles().front().toStdString()};
}

FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) {
    const char* answers = std::getenv("VALTO_FILEDIALOG_ANSWERS");
    if (answers == nullptr) {
        return ShowQtFileDialog(request);
    }
    // Save and open dialogs share this count; the atomic increment gives concurrent calls
    // different lines.
    static std::atomic<int> used{0};
    const int wanted = used++;
    std::istringstream lines(answers);
    std::string line;
    // With the lines "a", "" and "b", four calls in turn give a, cancelled, b and cancelled.
    for (int i = 0; std::getline(lines, line); ++i) {
        if (i == wanted) {
            return line.empty() ? FileDialogAnswer{FileDialogAnswer::Cancelled, {}}
                                : FileDialogAnswer{FileDialogAnswer::Chosen, line};
        }
    }
    return {FileDialogAnswer::Cancelled, {}};
}

} // namespace support::utility
