/*
 * Each request for a message box is settled by the first of four sources that applies: an
 * installed handler, the scripted answers, the default button where no QApplication exists, or a
 * real QMessageBox. showMessageBox walks these in that order and hands a worker thread's box over
 * to the application's thread. The handler slot, the scripted queue and the log share one lock,
 * held while an answer is scripted but released before a handler runs or a window opens. The
 * tables and switches above it translate between result codes, Qt buttons, scripted words and log
 * names.
 */
#include "platform/message_box.h"

#include "platform/ascii.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QThread>
#include <QWidget>

namespace platform {
namespace {

// Guards the handler slot and, while a scripted answer is taken, the queue and the log file. As a
// function-local static it is built on first use, so code running before main may already install
// a handler.
std::mutex& seamLock() {
    static std::mutex m;
    return m;
}

// Empty until a handler is installed, which showMessageBox reads as "no handler". Touch it only
// with seamLock held.
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

// Every button: its result code, its Qt button and its name in scripted answers.
struct ButtonInfo {
    int result;
    QMessageBox::StandardButton qt;
    const char* name;
};
// Searched from front to back by result, by Qt button or by name. Each of the three columns holds
// distinct values, so the order of the rows does not matter.
constexpr ButtonInfo kButtons[] = {
    {BoxOk, QMessageBox::Ok, "ok"},
    {BoxCancel, QMessageBox::Cancel, "cancel"},
    {BoxAbort, QMessageBox::Abort, "abort"},
    {BoxRetry, QMessageBox::Retry, "retry"},
    {BoxIgnore, QMessageBox::Ignore, "ignore"},
    {BoxYes, QMessageBox::Yes, "yes"},
    {BoxNo, QMessageBox::No, "no"},
};

const char* buttonsName(BoxButtons b) {
    switch (b) {
    case BoxButtons::Ok:
        return "ok";
    case BoxButtons::OkCancel:
        return "okcancel";
    case BoxButtons::YesNo:
        return "yesno";
    case BoxButtons::YesNoCancel:
        return "yesnocancel";
    case BoxButtons::RetryCancel:
        return "retrycancel";
    case BoxButtons::AbortRetryIgnore:
        return "abortretryignore";
    }
    // Reached only by a value outside the enumeration; buttonResults falls back to the same lone
    // OK.
    return "ok";
}

const char* iconName(BoxIcon i) {
    switch (i) {
    case BoxIcon::None:
        return "none";
    case BoxIcon::Information:
        return "information";
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::Question:
        return "question";
    case BoxIcon::Error:
        return "error";
    }
    return "none";
}

// The order matters: the first entry is the default when the request names no valid one, and the
// log lists the button texts in this order. The list is never empty, which defaultResult relies
// on.
std::vector<int> buttonResults(BoxButtons b) {
    switch (b) {
    case BoxButtons::Ok:
        return {BoxOk};
    case BoxButtons::OkCancel:
        return {BoxOk, BoxCancel};
    case BoxButtons::YesNo:
        return {BoxYes, BoxNo};
    case BoxButtons::YesNoCancel:
        return {BoxYes, BoxNo, BoxCancel};
    case BoxButtons::RetryCancel:
        return {BoxRetry, BoxCancel};
    case BoxButtons::AbortRetryIgnore:
        return {BoxAbort, BoxRetry, BoxIgnore};
    }
    return {BoxOk};
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The text Qt gives a standard button, in the language of the translation
// the program installed (the same call QMessageBox makes, safe on any thread).
QString buttonText(int result) {
    // These are lookup keys of the translation, so the ampersands in "&Yes" and "&No" belong to
    // them and must stay for the lookup to match.
    static constexpr struct {
        int result;
        const char* english;
    } kTexts[] = {{BoxOk, "OK"},       {BoxCancel, "Cancel"}, {BoxAbort, "Abort"},
                  {BoxRetry, "Retry"}, {BoxIgnore, "Ignore"}, {BoxYes, "&Yes"},
                  {BoxNo, "&No"}};
    for (const auto& t : kTexts)
        if (t.result == result)
            return QCoreApplication::translate("QPlatformTheme", t.english);
    return {};
}

// "Yes" is lowered to "yes" and gives 6; "7" matches no name and is read as the number 7. A word
// that is neither gives 0.
int parseAnswer(std::string_view answer) {
    const std::string word = toLowerAscii(answer);
    for (const auto& b : kButtons)
        if (word == b.name)
            return b.result;
    return std::atoi(word.c_str());
}

// The scripted mode: answers queued from VALTO_MSGBOX_ANSWERS, read once.
std::deque<int>& scriptedAnswers() {
    // The initializer runs once a process, so later changes of the variable have no effect, while
    // the pops of scriptedAnswer last. Empty parts are skipped: "6,,no" queues 6 and 7.
    static std::deque<int> answers = [] {
        std::deque<int> q;
        if (const char* v = std::getenv("VALTO_MSGBOX_ANSWERS")) {
            std::stringstream ss(v);
            std::string word;
            while (std::getline(ss, word, ','))
                if (!word.empty())
                    q.push_back(parseAnswer(word));
        }
        return q;
    }();
    return answers;
}

// Being set is enough, even to an empty value: an empty log path still keeps windows away, though
// nothing is logged.
bool scriptedMode() {
    return std::getenv("VALTO_MSGBOX_LOG") != nullptr ||
           std::getenv("VALTO_MSGBOX_ANSWERS") != nullptr;
}

// Called with seamLock held, so that two threads cannot take the same answer or mix their log
// lines. A queued answer is returned as it stands, without a check against the buttons of the box.
int scriptedAnswer(const MessageBoxRequest& r) {
    auto& q = scriptedAnswers();
    int answer = defaultResult(r);
    if (!q.empty()) {
        answer = q.front();
        q.pop_front();
    }
    if (const char* path = std::getenv("VALTO_MSGBOX_LOG"); path && *path) {
        std::ofstream log(path, std::ios::app | std::ios::binary);
        std::string owner;
        if (r.owner)
            owner = r.owner->windowTitle().toStdString();
        log << "{\"owner\":" << jsonString(owner)
            << ",\"caption\":" << jsonString(cp932ToUtf8(r.caption))
            << ",\"text\":" << jsonString(cp932ToUtf8(r.text)) << ",\"buttons\":\""
            << buttonsName(r.buttons) << "\",\"icon\":\"" << iconName(r.icon)
            << "\",\"answer\":" << answer;
        // What the buttons would read, where a window could show them.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            const char* separator = "";
            log << ",\"buttonTexts\":[";
            for (int result : buttonResults(r.buttons)) {
                log << separator << jsonString(buttonText(result).toStdString());
                separator = ",";
            }
            log << "]";
        }
        log << "}\n";
    }
    return answer;
}

QMessageBox::StandardButton standardButton(int result) {
    for (const auto& b : kButtons)
        if (b.result == result)
            return b.qt;
    return QMessageBox::NoButton;
}

// 0 is no BoxResult, so showWithQt can tell "no known button" from an answer.
int resultOf(QMessageBox::StandardButton button) {
    for (const auto& b : kButtons)
        if (b.qt == button)
            return b.result;
    return 0;
}

// The style of a box's row of buttons: the buttons of a Windows box carry no
// icons (where the desktop would give them some, finding them in the icon
// theme also costs a program's first box milliseconds).
class PlainButtonsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// One for the application's boxes, over a style of the application's kind,
// gone with the application.
QStyle* plainButtonsStyle() {
    // The QPointer turns null when the application deletes the style, so a later application in
    // the same process gets a new one.
    static QPointer<QStyle> style;
    if (!style) {
        QStyle* application = QApplication::style();
        if (auto* proxy = qobject_cast<QProxyStyle*>(application))
            application = proxy->baseStyle();
        // A new style is made by name because QProxyStyle takes ownership of its base, and the
        // application's own style must stay with the application.
        style = new PlainButtonsStyle(QStyleFactory::create(application->name()));
        // QWidget::setStyle takes no ownership, so the parent is what deletes the style.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

int showWithQt(const MessageBoxRequest& r) {
    QMessageBox box(r.owner);
    // Must precede setStandardButtons: the row asks its style about icons as it creates each
    // button.
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setStyle(plainButtonsStyle());
    box.setWindowTitle(toQString(r.caption));
    box.setText(toQString(r.text));
    switch (r.icon) {
    case BoxIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case BoxIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case BoxIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (int result : buttonResults(r.buttons))
        buttons |= standardButton(result);
    box.setStandardButtons(buttons);
    // Works only after setStandardButtons, since Qt looks the button up among those the box
    // already has.
    box.setDefaultButton(standardButton(defaultResult(r)));
    // Escape picks Cancel or No where the box has one; a box with only OK
    // closes with OK, as the Windows box does.
    const auto results = buttonResults(r.buttons);
    // Yes/No/Cancel gets Cancel and Yes/No gets No. Abort/Retry/Ignore has none of the three, so
    // Qt's own rule for Escape applies there.
    for (int esc : {BoxCancel, BoxNo, BoxOk}) {
        if (std::find(results.begin(), results.end(), esc) != results.end()) {
            box.setEscapeButton(standardButton(esc));
            break;
        }
    }
    box.exec();
    const int result = resultOf(box.standardButton(box.clickedButton()));
    return result ? result : defaultResult(r);
}

} // namespace

// For Yes/No, a defaultButton of 7 gives 7, while 0 or 2, neither of them in the box, gives the
// first button, 6.
int defaultResult(const MessageBoxRequest& request) {
    const auto results = buttonResults(request.buttons);
    for (int r : results)
        if (r == request.defaultButton)
            return r;
    return results.front();
}

// Handing back the previous handler lets scoped handlers nest and restore each other in reverse
// order. An empty handler uninstalls the current one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard guard(seamLock());
    MessageBoxHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

int showMessageBox(const MessageBoxRequest& request) {
    {
        std::unique_lock guard(seamLock());
        if (currentHandler()) {
            // Copied and called without the lock, so the handler may itself show a box or replace
            // the handler; the mutex is not recursive and would deadlock.
            MessageBoxHandler handler = currentHandler();
            guard.unlock();
            return handler(request);
        }
        if (scriptedMode())
            return scriptedAnswer(request);
    }
    auto* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return defaultResult(request); // no user interface: nobody could answer
    if (QThread::currentThread() == app->thread())
        return showWithQt(request);
    // From a worker thread: the box lives on the user-interface thread and
    // the worker waits for the answer.
    int result = defaultResult(request);
    // Capturing by reference works because the worker blocks until the lambda has run. The same
    // connection would deadlock on the application's own thread, hence the test above.
    QMetaObject::invokeMethod(
        app, [&] { result = showWithQt(request); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace platform
