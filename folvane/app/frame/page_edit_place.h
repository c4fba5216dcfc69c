#pragma once
// The place of the page edit window in the page pad (control 2146): it
// shows the current page at (20, 20) on the pad's grey and takes no input of
// its own; the page editor takes its place.

#include <QWidget>

namespace folvane {

class CPageDocument;

class PageEditPlace : public QWidget {
public:
    static constexpr int kPageOffset = 20;

    PageEditPlace(QWidget* parent, CPageDocument& document);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPageDocument& document_;
};

} // namespace folvane
