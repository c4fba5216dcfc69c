#pragma once
// The six dialogs that attach an object's file, link or sound and remove
// it again. The attach dialogs copy the chosen file into the document's
// table themselves ("はる", "つける") and leave its entry number in
// `number`; the remove dialogs delete the entry ("さくじょ"). "テスト実行"
// opens a file through the guarded opener (never a program); "テスト再生"
// plays a sound on the binder's sound player, which every sound dialog
// stops again when it ends. Every dialog runs modally: DoModal gives 1 (OK)
// or 2 (Cancel).

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace folvane {

class AttachmentTableBase;
class CPageDocument;
class MciSound;

// What the six share: the caption, controls named after their template
// ids ("control1074", "button1065"), OK and "キャンセル" at the bottom right.
class CAttachmentDialog : public QDialog {
public:
    int DoModal();

protected:
    CAttachmentDialog(QWidget* parent, const char* caption);
    QLabel* AddStatic(int id, const QString& text);
    QLineEdit* AddEdit(int id, const QString& text);
    // A button beside the static or edit ("さんしょう", "テスト実行").
    QPushButton* AddSideButton(int id, const char* text, std::function<void()> clicked);
    // OK (id 1) with its text, then "キャンセル" (id 2).
    QPushButton* AddOkAndCancel(const char* okText, std::function<void()> ok);
    // The binder's box with the exclamation icon.
    void Warn(const char* text);
    // A file of the disk through the program's file dialog; empty when none
    // was chosen. Each filter is a shown text and its patterns.
    QString ChooseFile(const std::vector<std::pair<const char*, const char*>>& filters);

    // What the file and sound attach dialogs share: the entry's static,
    // "さんしょう" and the test button beside it, and OK.
    struct Choice {
        QLabel* name = nullptr;
        QPushButton* test = nullptr;
        QPushButton* ok = nullptr;
    };
    struct ChoiceControls {
        int nameId;
        int browseId;
        int testId;
        const char* testText;
        const char* okText;
    };
    Choice AddChoice(const ChoiceControls& controls, std::function<void()> browse,
                     std::function<void()> test, std::function<void()> attach);
    // On show: the entry's name; test and OK only once a file is chosen.
    static void ShowChoice(const Choice& choice, const AttachmentTableBase& table, int number,
                           bool chosen);
    // A file chosen for the entry: kept, shown, and test and OK enabled.
    static void TakeChoice(const Choice& choice, const QString& file, bool& chosen, QString& path);
    // The chosen file copied into the entry; false (after saying
    // notChosen, or notCopied when the copy fails) when it is not.
    bool AttachChoice(AttachmentTableBase& table, int number, const std::string& workFolder,
                      bool chosen, const QString& path, const char* notChosen,
                      const char* notCopied);

private:
    QHBoxLayout* sideButtons_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

// Dialog 200, "ファイルをはる".
class CFilePropertyDialog : public CAttachmentDialog {
public:
    CFilePropertyDialog(QWidget* parent, CPageDocument& document);
    void showEvent(QShowEvent* event) override;

    bool chosen = false;
    int number = -1; // below 0 asks for a free entry
    QString path;

private:
    void Browse();
    void TestRun();
    void Attach();

    CPageDocument& document_;
    Choice choice_;
};

// Dialog 215, "ファイルのさくじょ".
class CPeelFileDlg : public CAttachmentDialog {
public:
    CPeelFileDlg(QWidget* parent, CPageDocument& document);
    void showEvent(QShowEvent* event) override;

    int number = 0;

private:
    CPageDocument& document_;
    QLabel* name_ = nullptr;
};

// Dialog 193, "リンクのせってい".
class CLinkStringDialog : public CAttachmentDialog {
public:
    explicit CLinkStringDialog(QWidget* parent);
    void showEvent(QShowEvent* event) override;

    bool okEnabled = false;
    QString link;

private:
    void Attach();

    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Dialog 216, "リンクのさくじょ".
class CPeelLinkDlg : public CAttachmentDialog {
public:
    explicit CPeelLinkDlg(QWidget* parent);
    void showEvent(QShowEvent* event) override;

    QString link;

private:
    QLabel* link_ = nullptr;
};

// What the sound dialogs share: the player, and stopping what they played.
class CSoundDialogBase : public CAttachmentDialog {
public:
    void reject() override;

protected:
    CSoundDialogBase(QWidget* parent, const char* caption, CPageDocument& document,
                     MciSound& sound);
    // When the document's sound-playing flag is set: "stop music", "close
    // music", "stop bgm", "close bgm", and the flag cleared.
    void StopSound();
    void PlayEntry(int number);
    void Send(const std::string& command);

    CPageDocument& document_;
    MciSound& sound_;
};

// Dialog 179, "おとをつける".
class CSoundPropertyDialog : public CSoundDialogBase {
public:
    CSoundPropertyDialog(QWidget* parent, CPageDocument& document, MciSound& sound);
    void showEvent(QShowEvent* event) override;

    bool chosen = false;
    int number = -1; // below 0 asks for a free entry
    QString path;

private:
    void Browse();
    void TestPlay();
    void Attach();

    Choice choice_;
};

// Dialog 214, "おとのさくじょ".
class CPeelSoundDlg : public CSoundDialogBase {
public:
    CPeelSoundDlg(QWidget* parent, CPageDocument& document, MciSound& sound);
    void showEvent(QShowEvent* event) override;

    int number = 0;

private:
    QLabel* name_ = nullptr;
};

// Whether a chosen file may be attached: programs, scripts and desktop
// entries are refused ("じっこうけいしき"); a shortcut's name is not.
bool MayAttachFile(const QString& path);
// Whether a link text may be set: not when it names a program, script,
// desktop entry or shortcut.
bool MaySetLink(const QString& link);

} // namespace folvane
