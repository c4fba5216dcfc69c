#pragma once
// Places of the dialog templates, given in dialog units, as pixels: a
// horizontal unit is a quarter and a vertical one an eighth of the average
// character of the dialog's font ("ＭＳ Ｐゴシック": 6 by 12 pixels at 9
// points, 7 by 15 at 11 points).

#include <QRect>

namespace simulations::equations {

inline QRect DluRect(int x, int y, int w, int h, int fontPoints) {
    const int cx = fontPoints >= 11 ? 7 : 6;
    const int cy = fontPoints >= 11 ? 15 : 12;
    const auto px = [cx](int v) { return v * cx / 4; };
    const auto py = [cy](int v) { return v * cy / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

inline QSize DluSize(int w, int h, int fontPoints) {
    return DluRect(0, 0, w, h, fontPoints).size();
}

} // namespace simulations::equations
