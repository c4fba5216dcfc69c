#pragma once
// CKyozaiInputDialog: dialog 199, the answer box of a question with a typed
// answer. A small tool window with a thin border and no caption: one line
// (1032) and a small OK (1) beside it, no Cancel. It opens with its
// top-left corner at m_x, m_y on the screen, the focus in the line; Enter
// or OK closes it with 1, Esc with 2. After 1, m_answer holds the typed
// text in code page 932.
//
// DialogAnswerInput is the document's way to ask for a typed answer
// through this box, over the window that shows the page.

#include "folvane/document/objects/kyozai_data.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace folvane {

class CKyozaiInputDialog : public QDialog {
public:
    explicit CKyozaiInputDialog(QWidget* parent = nullptr);

    // 1 (OK) or 2 (Esc).
    int DoModal();

    int m_x = 0;
    int m_y = 0;
    std::string m_answer;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
};

class DialogAnswerInput final : public KyozaiAnswerInput {
public:
    // origin gives the page's top-left corner on the screen when a
    // question asks; owner is the window the box belongs to.
    DialogAnswerInput(QWidget& owner, std::function<QPoint()> origin);

    IntPoint ScreenOrigin() const override;
    std::optional<std::string> AskAnswer(IntPoint topLeft) override;

private:
    QWidget& owner_;
    std::function<QPoint()> origin_;
};

} // namespace folvane
