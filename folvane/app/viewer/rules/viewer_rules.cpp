/*
 * Works out the viewer's geometry and wheel behaviour as plain calculations from their arguments,
 * with no state kept between calls. The canvas functions fit a page's aspect into an area, the
 * wheel decision returns an action and a position for the caller to apply, and the control table
 * gives each mode its ids, rectangles and visibility. The minimum client size is read from that
 * same table, so moving a button there changes it too. Sizes that would lead to a division by zero
 * are answered early.
 */
#include "folvane/app/viewer/rules/viewer_rules.h"

#include "service/scripts/form_post_client.h"

#include <algorithm>
#include <cmath>

namespace folvane {

namespace {

constexpr int kButtonSize = 60;
constexpr int kButtonTop = 15;
constexpr int kFrameHeight = 80;
// A frame leaves 5 pixels around its buttons: 5 + 60 + 5 = 70 for one, 5 + 60 + 5 + 60 + 5 = 135
// for two.
constexpr int kNarrowFrame = 70;
constexpr int kWideFrame = 135;
constexpr int kLabelHeight = 32;
// One notch of a wheel.
constexpr int kWheelNotch = 120;

ViewerControlPlace button(int id, int x, bool shown = true) {
    return {id, QRect(x, kButtonTop, kButtonSize, kButtonSize), shown};
}

ViewerControlPlace frame(int id, int x, int width, bool shown = true) {
    return {id, QRect(x, 0, width, kFrameHeight), shown};
}

} // namespace

QRect FitViewerCanvas(const QRect& area, const ViewerScroll& scroll) {
    if (scroll.pageWidth <= 0 || scroll.visibleHeight <= 0 || area.width() <= 0 ||
        area.height() <= 0) {
        // An empty canvas at the area's corner; going on would divide by a zero page width or a
        // zero aspect.
        return QRect(area.topLeft(), QSize(0, 0));
    }
    const double aspect = static_cast<double>(scroll.visibleHeight) / scroll.pageWidth;
    int height = RoundHalfAway(aspect * area.width());
    int width = area.width();
    // The full width makes the canvas too high, so the height is fixed first and the width follows
    // from it. For a 720 by 540 page in 1000 by 540, 750 is cut to 540 and the width becomes 720.
    if (height > area.height()) {
        height = area.height();
        width = RoundHalfAway(area.height() / aspect);
    }
    return QRect(area.left() + (area.width() - width) / 2,
                 area.top() + (area.height() - height) / 2, width, height);
}

QRect FullScreenCanvas(const QSize& screen, int pageWidth, int pageHeight) {
    const int a = screen.width() - 12;
    const int b = screen.height() - 12;
    if (pageWidth <= 0 || pageHeight <= 0 || a <= 0 || b <= 0) {
        return {};
    }
    // The page is wider in proportion than the area, so the width is the limit; otherwise the
    // height is.
    if (static_cast<double>(pageWidth) / pageHeight > static_cast<double>(a) / b) {
        // The product is formed in 64 bits so that it cannot overflow an int; the division then
        // drops the fraction.
        const int height = static_cast<int>(static_cast<long long>(a) * pageHeight / pageWidth);
        return QRect(0, (b - height) / 2, a, height);
    }
    const int width = static_cast<int>(static_cast<long long>(b) * pageWidth / pageHeight);
    return QRect((a - width) / 2, 0, width, b);
}

int CachedPictureHeight(const ViewerScroll& scroll, bool questionPage, int width) {
    if (scroll.pageWidth <= 0) {
        return 0;
    }
    const int pageHeight = questionPage ? 976 : scroll.totalHeight;
    return RoundHalfAway(static_cast<double>(pageHeight) * width / scroll.pageWidth);
}

WheelResult DecideWheel(const ViewerScroll& scroll, bool questionPage, int delta, int page,
                        int pageCount) {
    const bool up = delta > 0;
    // Turns the page within 0 to pageCount - 1 and does nothing at either end. The scroll position
    // is passed back unchanged.
    const auto turn = [&]() -> WheelResult {
        if (up) {
            return page > 0 ? WheelResult{WheelAction::PreviousPage, scroll.position}
                            : WheelResult{WheelAction::Nothing, scroll.position};
        }
        return page < pageCount - 1 ? WheelResult{WheelAction::NextPage, scroll.position}
                                    : WheelResult{WheelAction::Nothing, scroll.position};
    };
    if (!questionPage) {
        return delta == 0 ? WheelResult{WheelAction::Nothing, scroll.position} : turn();
    }
    const int step =
        std::abs(delta) > kWheelNotch ? scroll.visibleHeight : scroll.visibleHeight / 8;
    // A step past the end is cut to it: from 450 with a step of 61 and a maximum of 488 the page
    // moves to 488, and only the next turn changes the page.
    const int wanted = std::clamp(scroll.position + (up ? -step : step), 0, scroll.MaxPosition());
    if (wanted == scroll.position) {
        // The page cannot move further this way: the direction picks the
        // page, also where the page has no room to scroll at all.
        return turn();
    }
    return {WheelAction::Scroll, wanted};
}

std::vector<ViewerControlPlace> ViewerControlPlaces(int mode, bool editShown) {
    // Every mode other than 0 gets the preview's layout, where editShown has no effect. Controls
    // that a mode does not use stay in the list as hidden, so their ids can still be found.
    if (mode != 0) {
        return {
            frame(1101, 0, kNarrowFrame, false),
            button(1100, 0, false),
            frame(1102, 15, kNarrowFrame),
            button(1080, 20),
            frame(1103, 90, kWideFrame),
            button(1051, 95),
            button(1052, 160),
            frame(1104, 230, kWideFrame),
            button(1062, 235),
            button(1061, 300),
            frame(1105, 370, kNarrowFrame),
            button(1084, 375),
            {1056, QRect(450, 10, 345, kLabelHeight), true},
            {1055, QRect(450, 47, 345, kLabelHeight), true},
            frame(1108, 0, kNarrowFrame, false),
            button(1107, 0, false),
            frame(1106, 805, kNarrowFrame),
            button(2, 810),
        };
    }
    // The edit frame takes 850 to 920, so the close frame moves to 930 beside it, or takes its
    // place at 850 when edit is hidden.
    const int closeFrame = editShown ? 930 : 850;
    return {
        frame(1101, 5, kNarrowFrame),
        button(1100, 10),
        frame(1102, 80, kNarrowFrame),
        button(1080, 85),
        frame(1103, 155, kWideFrame),
        button(1051, 160),
        button(1052, 225),
        frame(1104, 295, kWideFrame),
        button(1062, 300),
        button(1061, 365),
        frame(1105, 435, kNarrowFrame),
        button(1084, 440),
        {1056, QRect(515, 10, 325, kLabelHeight), true},
        {1055, QRect(515, 47, 325, kLabelHeight), true},
        frame(1108, 850, kNarrowFrame, editShown),
        button(1107, 855, editShown),
        frame(1106, closeFrame, kNarrowFrame),
        button(2, closeFrame + 5),
    };
}

QSize ViewerMinimumClientSize(int mode, bool editShown) {
    const std::vector<ViewerControlPlace> places = ViewerControlPlaces(mode, editShown);
    // Button 1100 is hidden at x 0 in the preview, so 1080 is the leftmost one shown there.
    const int first = mode == 0 ? 1100 : 1080;
    QRect firstRect;
    QRect closeRect;
    for (const ViewerControlPlace& place : places) {
        if (place.id == first) {
            firstRect = place.rect;
        } else if (place.id == 2) {
            closeRect = place.rect;
        }
    }
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. The left margin is
    // added again on the right: in mode 0 without edit, 10 + 915 = 925 wide and 75 + 100 = 175
    // high.
    return QSize(firstRect.left() + closeRect.right() + 1, firstRect.bottom() + 1 + 100);
}

QRect ViewerWindowPlace(const QSize& screen, int clientWidth) {
    const int w = screen.width();
    const int h = screen.height();
    // Multiplying before dividing keeps precision: a width of 1000 gives 833, while dividing first
    // would give 830.
    const int width = 10 * w / 12;
    if (clientWidth > width) {
        return QRect(0, h / 12, w, 10 * h / 12);
    }
    return QRect(w / 12, h / 12, width, 10 * h / 12);
}

QPoint ScaleStrokePoint(const QPoint& point, const QSize& from, const QSize& to) {
    // An empty source size has no ratio, so the point is returned as it is.
    if (from.width() <= 0 || from.height() <= 0) {
        return point;
    }
    const float rx = static_cast<float>(to.width()) / static_cast<float>(from.width());
    const float ry = static_cast<float>(to.height()) / static_cast<float>(from.height());
    return QPoint(static_cast<int>(rx * static_cast<float>(point.x()) + 0.5f),
                  static_cast<int>(ry * static_cast<float>(point.y()) + 0.5f));
}

bool ViewerShowsEdit(const std::string& kyozaiPath, bool standAlone) {
    if (standAlone) {
        return true;
    }
    std::string path;
    if (!service::CrackUrl(kyozaiPath, nullptr, nullptr, nullptr, nullptr, &path, nullptr)) {
        return false;
    }
    // A path shorter than 21 characters is compared whole and simply does not match. The
    // comparison is case-sensitive.
    return path.substr(0, 21) == "/sw/point_fvln/kyozai";
}

} // namespace folvane
