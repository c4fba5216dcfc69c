#pragma once
// CPenSizeSelectDialog: dialog 156 "線の太させってい", the freehand line
// width as one of four radio buttons in the group "線の太さ": "細い線"
// (1019), "ふつうの線" (1020), "太めの線" (1021), "太い線" (1022). The
// chosen index is 0 to 3 in that order; OK means m_index holds the choice.

#include <QDialog>

#include <array>

class QRadioButton;

namespace folvane {

class CPenSizeSelectDialog : public QDialog {
public:
    explicit CPenSizeSelectDialog(QWidget* parent = nullptr);

    // 1 (OK) or 2 (Cancel).
    int DoModal();

    int m_index = 0;

private:
    std::array<QRadioButton*, 4> radios_{};
};

} // namespace folvane
