#pragma once
// CabsToolBar: one of the editor's owner-drawn tool bars in the child view,
// made by the main frame with its place, its button-strip picture and its
// button height. Its buttons come from its table; a bar whose table is not
// there yet stands empty in its place.

#include "folvane/app/frame/rules/frame_rules.h"

#include <QWidget>

namespace folvane {

class CabsToolBar : public QWidget {
public:
    explicit CabsToolBar(QWidget* view);

    // Places the bar at its rectangle of the view.
    void Create(const ToolBarPlace& place);
    const ToolBarPlace& Place() const { return place_; }
    // The height of its buttons (56 or 36 pixels).
    int ButtonHeight() const { return place_.buttonHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolBarPlace place_{};
};

} // namespace folvane
