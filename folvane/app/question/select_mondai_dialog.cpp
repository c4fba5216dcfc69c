/*
 * Asks for a question number and fetches its material. QuestionLink gathers the page address,
 * server, login and work folder beforehand, so the dialog itself reads nothing from the binder's
 * state. The number lives twice, in the edit and in m_number, and UpdateData copies it one way or
 * the other: OnBrowse fills both from the teacher page, and OnOK reads the edit back before it
 * checks and downloads. The caller gets the number only when the dialog ended with OK.
 */
#include "folvane/app/question/select_mondai_dialog.h"

#include "folvane/app/start/application_state.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folvane {

namespace {

// Null means the key is missing; a key with an empty value gives a pointer to an empty string, so
// an empty LoginPass still counts as given. The pointer is good only as long as the map entry.
const std::string* Find(const std::map<std::string, std::string>& values, const char* key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

} // namespace

QuestionLink QuestionLink::Of(const ApplicationState& state, const CPageDocument& document,
                              QWidget* mainWindow) {
    QuestionLink link;
    link.teacherPage = state.teacherPage;
    if (state.startCommand) {
        link.server = ServerOf(state.startCommand->values);
    }
    link.workFolder = document.workFolder();
    link.mainWindow = mainWindow;
    return link;
}

std::optional<KyozaiServer>
QuestionLink::ServerOf(const std::map<std::string, std::string>& values) {
    const std::string* serverUrl = Find(values, "ServerURL");
    const std::string* loginId = Find(values, "LoginID");
    const std::string* password = Find(values, "LoginPass");
    if (!serverUrl || !loginId || !password) {
        return std::nullopt;
    }
    KyozaiServer server;
    // An address that cannot be parsed becomes a default ServerAddress, not a missing server: OnOK
    // accepts without a download when there is no server, but still calls KyozaiDownload for this
    // one.
    server.address = service::ServerAddress::Parse(*serverUrl).value_or(service::ServerAddress());
    server.loginId = *loginId;
    server.password = *password;
    return server;
}

// The length is in bytes: "kq12345" fails on its 7, "KQ123456" on its capitals and "../../ab" on
// its dots and slashes, though both have 8.
bool IsQuestionNumber(const std::string& number) {
    return number.size() == 8 &&
           number.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

CSelectMondaiDialog::CSelectMondaiDialog(QuestionLink link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      link_(std::move(link)), edit_(new QLineEdit(this)),
      browse_(new QPushButton(platform::qsjis("問題の参照"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(platform::qsjis("キャンセル"), this)) {
    setWindowTitle(platform::qsjis("問題の設定"));
    setFont(platform::makeFont(platform::qsjis("ＭＳ ゴシック"), 12));
    edit_->setObjectName(QStringLiteral("edit1032"));
    browse_->setObjectName(QStringLiteral("button1051"));
    ok_->setObjectName(QStringLiteral("button1"));
    cancel_->setObjectName(QStringLiteral("button2"));
    edit_->setMinimumWidth(160);
    // A lower-case edit: what is typed is shown and kept in lower case.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so it is put back: a "K" typed before "q123456"
        // leaves it at 1. textEdited comes only from the user's edits, so the setText here does
        // not call this again.
        const int cursor = edit_->cursorPosition();
        edit_->setText(text.toLower());
        edit_->setCursorPosition(cursor);
    });
    for (QPushButton* button : {browse_, ok_, cancel_}) {
        // Push buttons in a dialog are auto-default otherwise, and Enter would press the focused
        // one; this way Enter means OK even with the focus on another button.
        button->setAutoDefault(false);
    }
    ok_->setDefault(true);
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    auto* numberRow = new QHBoxLayout;
    auto* numberCaption = new QLabel(platform::qsjis("問題ID："), this);
    // What a screen reader calls the box.
    numberCaption->setBuddy(edit_);
    numberRow->addWidget(numberCaption);
    numberRow->addWidget(edit_, 1);
    layout->addLayout(numberRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browse_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
}

int CSelectMondaiDialog::DoModal() {
    UpdateData(false);
    return exec() == Accepted ? 1 : 2;
}

// True copies the edit into m_number, false copies m_number into the edit and overwrites what was
// typed.
void CSelectMondaiDialog::UpdateData(bool save) {
    if (save) {
        m_number = platform::fromQString(edit_->text());
    } else {
        edit_->setText(platform::toQString(m_number));
    }
}

void CSelectMondaiDialog::OnBrowse() {
    QWidget* main = link_.mainWindow;
    // Taken before the window is minimised, since it decides below how the window comes back.
    const Qt::WindowStates mainState = main ? main->windowState() : Qt::WindowNoState;
    if (main) {
        main->showMinimized();
    }
    // The browse runs a nested event loop that still delivers clicks to this dialog; an enabled
    // button could start a second browse or end the dialog in the middle of this one.
    for (QPushButton* button : {browse_, ok_, cancel_}) {
        button->setEnabled(false);
    }
    // Lets the minimising and the greyed buttons take effect before the browser's start blocks
    // this thread.
    QCoreApplication::processEvents();
    QuestionServerLogin login;
    if (link_.server) {
        login = {link_.server->loginId, link_.server->password};
    }
    QuestionBrowse browse = BrowseQuestionPages(link_.teacherPage, login);
    // Without a pick, both m_number and the edit keep what they had.
    if (browse.number) {
        m_number = std::move(*browse.number);
        UpdateData(false);
    }
    // Clicks still waiting in the queue are handled while the buttons are disabled, and so do
    // nothing.
    QCoreApplication::processEvents();
    for (QPushButton* button : {browse_, ok_, cancel_}) {
        button->setEnabled(true);
    }
    if (main) {
        if (mainState & Qt::WindowMaximized) {
            main->showMaximized();
        } else if (mainState & Qt::WindowMinimized) {
            main->showMinimized();
        } else {
            main->showNormal();
        }
        main->update();
    }
    // Told last, when the main window is back and the buttons work again, so that the number can
    // be typed at once.
    if (browse.failed) {
        ShowMessageByKind(
            this, MessageKind::Exclamation,
            platform::sjis("問題の参照ができませんでした。問題IDを入力してください。"));
    }
}

void CSelectMondaiDialog::OnOK() {
    UpdateData(true);
    // A number of another length, or one that is no plain folder name
    // ("../../ab"), is not fetched: the dialog ends as cancelled.
    if (m_number.size() != 8 || !IsQuestionNumber(m_number)) {
        reject();
        return;
    }
    // Without a server and login the number is still a valid answer; it is returned and nothing is
    // fetched.
    if (!link_.server) {
        accept();
        return;
    }
    KyozaiDownloadResult result;
    {
        // The block ends the wait cursor before a message box can appear.
        const platform::ScopedWaitCursor wait;
        result = KyozaiDownload(*link_.server, platform::cp932ToUtf16(m_number), link_.workFolder);
    }
    if (result == KyozaiDownloadResult::BadServer) {
        return; // the server's address cannot be read: the dialog stays
    }
    // A failed download is told but does not hold the number back: the dialog still ends with OK.
    if (result != KyozaiDownloadResult::Done) {
        ShowMessageByKind(this, MessageKind::Exclamation,
                          platform::sjis("ダウンロードに失敗しました"));
    }
    accept();
}

std::optional<std::string> SelectQuestionMaterial(const ApplicationState& state,
                                                  const CPageDocument& document,
                                                  QWidget* mainWindow) {
    // The main window is both the dialog's parent and the window that OnBrowse minimises.
    CSelectMondaiDialog dialog(QuestionLink::Of(state, document, mainWindow), mainWindow);
    if (dialog.DoModal() != 1) {
        return std::nullopt;
    }
    return dialog.m_number;
}

} // namespace folvane
