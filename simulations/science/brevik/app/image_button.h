#pragma once
// A push button that shows one of four pictures for its state, takes the
// keyboard focus when the pointer rests on it and tells its parent which
// button has the focus. Without pictures it draws as an ordinary button.

#include "simulations/common/resources.h"

#include <QImage>
#include <QPushButton>

#include <functional>

namespace simulations::brevik {

class CImageButton : public QPushButton {
    Q_OBJECT
public:
    CImageButton(int id, const QString& text, QWidget* parent);

    int id() const { return m_id; }
    // Picture resource numbers; 0 keeps what was set before (normal must not
    // be 0). False changes nothing.
    bool SetBitmaps(const common::ResourceModule& module, int normal, int selected, int focused,
                    int disabled, int notifyId);
    // The picture the button shows now (0 without pictures).
    int ShownBitmap() const;
    // Called with the notify id whenever the button draws itself focused.
    std::function<void(int)> onFocusDrawn;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    int m_id;
    int m_nBmpNormal = 0, m_nBmpSelected = 0, m_nBmpFocused = 0, m_nBmpDisabled = 0;
    int m_nNotifyId = 0;
    const common::ResourceModule* m_module = nullptr;
};

} // namespace simulations::brevik
