#pragma once
// The floating command bar: a tool bar of eight tools, the style list
// (widths or stamps), the colour list and the six action buttons. Closing
// it ends the presentation. It receives the engine's notifications. On
// Wayland it is a part of the presentation frame, at the same place.

#include "plandra/paint/paint_types.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

namespace plandra {

class CMainFrame;
class CPlandraApp;
class COwnerDrawCombo;
class CToolBarCtrl;
struct OwnerDrawItem;
struct StyleEntry;

class CCmdBar : public QWidget, public IPaintNotifyTarget {
public:
    CCmdBar(CPlandraApp& app, CMainFrame& frame);
    ~CCmdBar() override;

    // Builds the controls and sets the engine's first tool, width and
    // colour; false when the tool bar cannot be made.
    bool Create();
    // Checks the tool button of the command, unchecks the others.
    void CheckToolButton(int command);
    // The style label, list mode and items for the engine's current tool.
    void RefreshStyleList();
    // Fills the tool bar from a tool-bar resource; 0 when it is missing.
    int LoadToolBarResource(int number);
    int AddToolBarButtons(const std::vector<std::uint16_t>& items);
    // Enables the action buttons by the engine's state.
    void UpdateCommandUI();
    int OnPaintNotify(const PaintNotify& notify) override;

    CToolBarCtrl* ToolBar() const { return toolBar_; }
    QLabel* StyleLabel() const { return styleLabel_; }
    COwnerDrawCombo* StyleList() const { return styleList_; }
    COwnerDrawCombo* ColorList() const { return colorList_; }
    QPushButton* ActionButton(int index) const {
        return actions_.at(static_cast<std::size_t>(index));
    }

    // The entry the style list's field shows: the width entry of the pen
    // width ("20ﾄﾞｯﾄ" when none fits), the chosen stamp, or none.
    const StyleEntry* StyleFieldEntry() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void OnStyleSelected(int index);
    void OnColorSelected(int index);
    void DrawStyleItem(QPainter& painter, const OwnerDrawItem& item);
    void DrawColorItem(QPainter& painter, const OwnerDrawItem& item);

    CPlandraApp& app_;
    CMainFrame& frame_;
    CToolBarCtrl* toolBar_ = nullptr;
    QLabel* styleLabel_ = nullptr;
    COwnerDrawCombo* styleList_ = nullptr;
    COwnerDrawCombo* colorList_ = nullptr;
    std::array<QPushButton*, 6> actions_{};
};

} // namespace plandra
