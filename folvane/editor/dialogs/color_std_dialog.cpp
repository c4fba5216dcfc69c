/*
 * Runs Qt's colour dialog modally and trades in 32-bit colour references instead of QColor.
 * ChooseChipColor builds a CColorStdDialog on the stack, and only a confirmed run changes the
 * colour that comes back.
 */
#include "folvane/editor/dialogs/color_std_dialog.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "platform/qt_text.h"

#include <QColorDialog>

namespace folvane {

uint32_t RefOfColor(const QColor& color) {
    // Red fills the low byte, green the next and blue the third, so orange (255, 128, 0) becomes
    // 0x0080FF. Alpha is dropped.
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

CColorStdDialog::CColorStdDialog(QWidget* parent, uint32_t initial)
    : parent_(parent), color_(initial) {}

int CColorStdDialog::DoModal() {
    QColorDialog dialog(ColorFromRef(color_), parent_);
    dialog.setObjectName("colorStdDialog");
    dialog.setWindowTitle(platform::qsjis("色のせってい"));
    // Qt's own dialog on every desktop, in Japanese like the rest.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return 2;
    }
    color_ = RefOfColor(dialog.selectedColor());
    return 1;
}

std::optional<uint32_t> ChooseChipColor(QWidget* parent, bool hasColor, uint32_t color) {
    CColorStdDialog dialog(parent, hasColor ? color : 0);
    if (dialog.DoModal() != 1) {
        return std::nullopt;
    }
    return dialog.GetColor();
}

} // namespace folvane
