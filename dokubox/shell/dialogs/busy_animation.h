#pragma once
// The looping "work in progress" animation of the waiting dialogs: a ring of
// dots whose bright dot walks round while the widget is shown.

#include <QTimer>
#include <QWidget>

namespace dokubox {

class CBusyAnimation : public QWidget {
public:
    // clipId: the animation the dialog asks for; the delete clip is drawn red.
    explicit CBusyAnimation(int clipId, QWidget* parent = nullptr);

    int ClipId() const { return clipId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int clipId;
    int frame = 0;
    QTimer timer;
};

// Windows dialog units for a dialog font: x units are a quarter of the
// font's average character width, y units an eighth of its height.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    int baseX;
    int baseY;
};

// The dialogs' font, "ＭＳ Ｐゴシック" at 9 points.
QFont DialogFont();

// Moves a top-level widget so that it is centred over owner's window, or
// over the available screen area when there is no visible owner.
void CentreOver(QWidget* widget, QWidget* owner);

// Gives the owner's window the activation back once a modal dialog over it
// has closed, so that its focus widget takes the keys again (a window
// manager may leave no window active).
void ReactivateOwner(QWidget* owner);

} // namespace dokubox
