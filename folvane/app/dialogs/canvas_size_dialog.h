#pragma once
// CCanvasSizeDialog: dialog 160 "ページせってい", the page's width (1040,
// "ページのはば") and height (1041, "ページの高さ"), each a number of at most
// four digits with its range beside it. OK lets only widths of 100 to 1280
// and heights of 100 to 1024 through: a value outside is named in a box and
// its edit takes the focus, the width first. OK means m_width and m_height
// hold the values.

#include <QDialog>

class QLineEdit;

namespace folvane {

class CCanvasSizeDialog : public QDialog {
public:
    static constexpr int kMinSide = 100;
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 1024;

    explicit CCanvasSizeDialog(QWidget* parent = nullptr);

    // 1 (OK) or 2 (Cancel).
    int DoModal();

    int m_width = 0;
    int m_height = 0;

private:
    void OnOK();

    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
};

} // namespace folvane
