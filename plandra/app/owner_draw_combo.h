#pragma once
// A drop-down list whose selection field and items its owner draws, each
// item of a fixed height.

#include <QComboBox>

#include <functional>

namespace plandra {

struct OwnerDrawItem {
    QRect rect;
    int index = -1; // -1: the selection field
    bool selected = false;
};

class COwnerDrawCombo : public QComboBox {
public:
    COwnerDrawCombo(QWidget* parent, int itemHeight);

    // Empties the list and adds an item of each name, drawn by the owner
    // and read by a screen reader by its name; the list is enabled when it
    // has items.
    void SetItems(const QStringList& names);
    // The width the items are measured at; the dropped list is as wide,
    // also where the field is narrower.
    void SetItemWidth(int width);
    std::function<void(QPainter&, const OwnerDrawItem&)> drawItem;
    int ItemHeight() const { return itemHeight_; }
    int ItemWidth() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The dropped list, its delegate and its width are made at the first
    // drop: a bar that is made hidden does not pay for them.
    void PreparePopup();

    int itemHeight_;
    int itemWidth_ = 0;
    bool popupPrepared_ = false;
};

} // namespace plandra
