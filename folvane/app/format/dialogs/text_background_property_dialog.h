#pragma once
// CTextBackgroundPropertyDialog, dialog 139 "わくのはいけいせってい": the
// frame and the background of a text frame. The caller sets the members,
// runs it and on OK reads them back; Cancel leaves them as they were set.

#include <QDialog>

#include <cstdint>

class QCheckBox;

namespace folvane {

class CColorStatic;

// A colour chip's value: whether it has a colour, and the colour.
struct ChipColor {
    bool hasColor = false;
    uint32_t color = 0;
};

class CTextBackgroundPropertyDialog : public QDialog {
public:
    explicit CTextBackgroundPropertyDialog(QWidget* parent);

    // 1 (OK) or 2 (cancelled).
    int DoModal();

    // 0 disables the two remove boxes.
    int removable = 1;
    ChipColor frameColor;      // 1006 "わくの色"
    ChipColor backgroundColor; // 1007 "はいけいの色"
    // 1 unless "わくを消す" (1004) is ticked, 0 when it is; 2 leaves a
    // switch the selection does not agree on.
    int keepFrame = 1;
    // The same for "はいけいを消す" (1005).
    int keepBackground = 1;
    // Carried through unchanged (its chip 1010 is hidden).
    ChipColor thirdColor;

private:
    void WriteControls();
    void ReadControls();

    CColorStatic* frameChip_ = nullptr;
    CColorStatic* backgroundChip_ = nullptr;
    QCheckBox* removeFrame_ = nullptr;
    QCheckBox* removeBackground_ = nullptr;
};

} // namespace folvane
