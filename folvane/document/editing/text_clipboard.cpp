/*
 * Moves plain text between a frame and the Qt clipboard, changing line ends, and tabs on the way
 * in. Both functions get the board from clipboard() and return false without one.
 */
#include "folvane/document/editing/text_clipboard.h"

#include "platform/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace folvane {

namespace {

// QGuiApplication owns the clipboard, so a process with no application object, or only a
// QCoreApplication, gets null here.
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

bool PutClipboardText(std::string_view cp932) {
    QClipboard* board = clipboard();
    if (!board) {
        return false;
    }
    std::string text;
    for (const char c : cp932) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    board->setText(platform::toQString(text));
    return true;
}

bool ReadClipboardText(std::string& out) {
    out.clear();
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasText()) {
        return false;
    }
    const std::string text = platform::fromQString(board->text());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a carriage return directly before a line feed is dropped: "a\r\nb" becomes "a\nb",
        // while a lone one is kept.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += c == '\t' ? ' ' : c;
    }
    return true;
}

} // namespace folvane
