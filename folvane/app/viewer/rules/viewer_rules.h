#pragma once
// What the binder's viewer decides without a window: the scroll block of a
// page, where the canvas goes in the dialog and in full screen, what a wheel
// turn does, the places of the dialog's controls for its mode, and how pen
// strokes follow a new canvas size.

#include "folvane/document/objects/prim.h" // RoundHalfAway

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace folvane {

// The page's scroll block: the width the page is drawn for, the height the
// canvas shows at once and the height of the whole page, in page pixels.
struct ViewerScroll {
    int pageWidth = 720;
    int visibleHeight = 540;
    int totalHeight = 540;
    int position = 0;
    // The range a position may take.
    int MaxPosition() const {
        return totalHeight > visibleHeight ? totalHeight - visibleHeight : 0;
    }
    bool HasRoom() const { return totalHeight > visibleHeight; }
};

// The canvas in the area (client less margins): as wide as the area unless
// the page's aspect makes it too high, then as high; centred.
QRect FitViewerCanvas(const QRect& area, const ViewerScroll& scroll);

// The canvas in full screen: the page's own aspect (650 by its viewer
// height for a question page) in the screen less 12 pixels each way.
QRect FullScreenCanvas(const QSize& screen, int pageWidth, int pageHeight);

// The height of the canvas's cached picture for a canvas `width` pixels
// wide: 976 page pixels for a question page, else the total height, scaled.
int CachedPictureHeight(const ViewerScroll& scroll, bool questionPage, int width);

enum class WheelAction { Nothing, Scroll, PreviousPage, NextPage };
struct WheelResult {
    WheelAction action = WheelAction::Nothing;
    int position = 0; // for Scroll
};
// A wheel turn of `delta` (positive: away from the user, up). On a question
// page it scrolls, a line (an eighth of the visible height) for a notch of
// 120 or less, else a page; a turn that cannot move the page any further
// goes to the previous page when turned up and to the next page when turned
// down. On other pages down is the next page and up the previous one.
WheelResult DecideWheel(const ViewerScroll& scroll, bool questionPage, int delta, int page,
                        int pageCount);

// One control of the dialog placed by its mode: id, rectangle, shown.
struct ViewerControlPlace {
    int id = 0;
    QRect rect;
    bool shown = true;
};
// Mode 0 the viewer, 1 the preview; editShown: the edit button is shown
// (mode 0 only).
std::vector<ViewerControlPlace> ViewerControlPlaces(int mode, bool editShown);
// The smallest client size: from the first button's left edge to the close
// button's right edge, and 100 below the buttons.
QSize ViewerMinimumClientSize(int mode, bool editShown);

// Where the dialog's window goes on a screen W by H: a twelfth in from the
// left and top, ten twelfths wide and high; the whole width from x 0 when
// the client is wider than that.
QRect ViewerWindowPlace(const QSize& screen, int clientWidth);

// The point scaled from a canvas of size `from` to `to`: each coordinate
// times the ratio (single precision) plus 0.5, truncated.
QPoint ScaleStrokePoint(const QPoint& point, const QSize& from, const QSize& to);

// Whether the edit button shows in mode 0: the path of KyozaiPath begins
// "/sw/point_fvln/kyozai", or the binder runs stand-alone.
bool ViewerShowsEdit(const std::string& kyozaiPath, bool standAlone);

} // namespace folvane
