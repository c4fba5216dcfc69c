#pragma once
// CZukeiPrimPropertyDialog, dialog 143 "ずけいのプロパティ": the line width,
// the frame and background colours and up to four shape parameters on
// sliders of a shape (also the frame of a picture frame). The caller fills
// `values`, runs the dialog and on OK reads them back; Cancel leaves them.

#include "folvane/app/format/rules/format_rules.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace folvane {

class CColorStatic;

class CZukeiPrimPropertyDialog : public QDialog {
public:
    explicit CZukeiPrimPropertyDialog(QWidget* parent);

    // 1 (OK) or 2 (cancelled).
    int DoModal();

    ShapeDialogValues values;

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SliderRow {
        QLabel* label = nullptr;
        QLabel* small = nullptr;
        QLabel* large = nullptr;
        QSlider* slider = nullptr;
    };

    void WriteControls();
    void ReadControls();
    // The radio of the width, none for a width without one.
    void ShowWidthRadio();
    void WidthTextChanged();
    void WidthTextLeft();

    CColorStatic* frameChip_ = nullptr;
    CColorStatic* backgroundChip_ = nullptr;
    QLabel* backgroundCaption_ = nullptr;
    QCheckBox* removeFrame_ = nullptr;
    QCheckBox* removeBackground_ = nullptr;
    QLineEdit* widthText_ = nullptr;
    QButtonGroup* widthRadios_ = nullptr;
    std::array<SliderRow, 4> rows_{};
    // While the controls are written, their change signals are the dialog's own.
    bool writing_ = false;
};

} // namespace folvane
