#pragma once
// CPagePadWindow: the grey area right of the page list that holds the page
// edit window and scrolls it with two scroll bars. The edit window is the
// page's size and 320 pixels more each way; the main frame turns a wheel
// over it into its scrolling.

#include "folvane/app/frame/rules/frame_rules.h"

#include <QAbstractScrollArea>

namespace folvane {

class CPageDocument;

class CPagePadWindow : public QAbstractScrollArea {
public:
    static constexpr int kLine = 20;

    CPagePadWindow(QWidget* view, CPageDocument& document);

    // The page edit window, the pad's only child; set once.
    void SetEditWindow(QWidget* editWindow);
    QWidget* EditWindow() const { return editWindow_; }

    // The edit window sized from the page and the bars' ranges for a pad of
    // that size (scroll bars included).
    void Layout(int width, int height);
    void ResetScroll();
    void OnHScroll(ScrollCode code, int thumb);
    void OnVScroll(ScrollCode code, int thumb);
    const ScrollState& HorizontalScroll() const { return horizontal_; }
    const ScrollState& VerticalScroll() const { return vertical_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ApplyScroll();
    void PlaceEditWindow();

    CPageDocument& document_;
    QWidget* editWindow_ = nullptr;
    QRect editRect_;
    ScrollState horizontal_;
    ScrollState vertical_;
    bool applying_ = false;
};

} // namespace folvane
