#pragma once
// CTextPrimPropertyDialog, dialog 137 "文字を入力": the text of an old-style
// text object in a multi-line edit (1001) of at most 990 characters, with
// the input method open while the dialog is up. The rich-edit control its
// class once named is not part of its template and is left out.

#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace folvane {

class CTextPrimPropertyDialog : public QDialog {
public:
    static constexpr int kMaxCharacters = 990;

    explicit CTextPrimPropertyDialog(QWidget* parent);

    // 1 (OK) with the text read back, or 2 (cancelled).
    int DoModal();

    // Code page 932.
    std::string text;

private:
    QPlainTextEdit* edit_ = nullptr;
};

} // namespace folvane
