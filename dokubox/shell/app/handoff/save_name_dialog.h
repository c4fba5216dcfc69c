#pragma once
// "ほぞん" (dialog 250): the file name under which the binder saves its
// document on the server, and whether it is saved as a template. Shown by
// the save-here hand-off in save mode.

#include <QDialog>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;

namespace dokubox {

// A name the save may use: not empty, holding no "/", "\" or control
// character, not beginning with "..", and all of it in code page 932 (a
// character that it cannot hold would be sent as "?"). Double-byte
// characters are stepped over whole, so a kanji whose second byte is 0x5C
// is no backslash.
bool IsAcceptableSaveName(std::string_view cp932);

class CSaveNameDialog : public QDialog {
public:
    static constexpr int kNameBox = 258;
    static constexpr int kTemplateBox = 264;

    explicit CSaveNameDialog(QWidget* parent = nullptr);

    // 1 (OK) or 2 (cancel).
    int DoModal(QWidget* owner);

    // Exchanged with the controls when the dialog opens and when it ends.
    std::string m_name; // code page 932
    int m_template = 0;
    int m_allowTemplate = 0;

    QLineEdit* NameBox() const { return nameBox; }
    QCheckBox* TemplateBox() const { return templateBox; }

protected:
    void accept() override; // OnOK
    void reject() override; // OnCancel

private:
    // Controls into the fields; false when the name cannot be held in code page 932.
    bool ReadControls();

    QLineEdit* nameBox = nullptr;
    QCheckBox* templateBox = nullptr;
};

} // namespace dokubox
