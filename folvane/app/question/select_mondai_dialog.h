#pragma once
// CSelectMondaiDialog (dialog 180, "問題の設定"): the number of a question
// material on the school server, typed or picked on the teacher page
// ("問題の参照"); OK downloads the material (exec.html and the files it
// names) into the document's material folder, where the question page
// inserted next finds it. The caller reads m_number after OK. A teacher page
// that cannot be shown is said so; the dialog and the binder stay as they
// were.

#include "folvane/app/question/question_browse.h"
#include "folvane/download/kyozai_download.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace folvane {

struct ApplicationState;
class CPageDocument;

// What the dialog takes from the binder.
struct QuestionLink {
    // The teacher page's address (no login in it); none: nothing to browse.
    std::optional<service::DavUrl> teacherPage;
    // The school server and the login of the start parameters' map
    // (ServerURL, LoginID and LoginPass); none when one of them is missing.
    std::optional<KyozaiServer> server;
    // The document's work folder (UTF-8), which holds the material folders.
    std::string workFolder;
    // Minimised while the teacher page is up.
    QWidget* mainWindow = nullptr;

    static QuestionLink Of(const ApplicationState& state, const CPageDocument& document,
                           QWidget* mainWindow);
    // The server and login of a start parameters' map; a ServerURL that
    // names no server gives no server, so that nothing is fetched.
    static std::optional<KyozaiServer> ServerOf(const std::map<std::string, std::string>& values);
};

// A question number as the dialog takes it: exactly 8 ASCII lower-case
// letters and digits (code page 932), so that it is one plain folder name
// on the server and in the work folder.
bool IsQuestionNumber(const std::string& number);

class CSelectMondaiDialog : public QDialog {
public:
    CSelectMondaiDialog(QuestionLink link, QWidget* parent = nullptr);

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    // The question number (code page 932).
    std::string m_number;

    // The number between the edit and m_number.
    void UpdateData(bool save);

    void OnBrowse();
    void OnOK();

    QLineEdit* NumberEdit() const { return edit_; }

private:
    QuestionLink link_;
    QLineEdit* edit_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Runs the dialog for the open binder; the number on OK, none on Cancel.
std::optional<std::string> SelectQuestionMaterial(const ApplicationState& state,
                                                  const CPageDocument& document,
                                                  QWidget* mainWindow);

} // namespace folvane
