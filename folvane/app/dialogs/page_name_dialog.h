#pragma once
// CPageNameDialog: dialog 174 "ページ名設定", the name of a page in one
// line (1041) with OK and "キャンセル". The input method is on while it is
// open, so that a Japanese name can be typed at once, and off again after.
// OK means m_name holds what was typed; Cancel leaves it as the caller set
// it.

#include <QDialog>

#include <string>

class QLineEdit;

namespace folvane {

class CPageNameDialog : public QDialog {
public:
    explicit CPageNameDialog(QWidget* parent = nullptr);

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    // Whether the dialog holds the input method open.
    bool ImeOpen() const { return imeOpen_; }

    std::u16string m_name;

private:
    void SetImeOpen(bool open);

    QLineEdit* edit_ = nullptr;
    bool imeOpen_ = false;
};

} // namespace folvane
