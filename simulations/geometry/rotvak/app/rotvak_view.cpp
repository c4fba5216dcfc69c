/*
 * Turns mouse and timer events into edits of a profile and turns of the solid revolved from it,
 * and paints both through off-screen surfaces. The mode holds the chosen tool or the revolved
 * view, the state the button or drag in progress. Tools and the revolve button act when pressed,
 * the other buttons when released over themselves, and the timer repeats a held arrow.
 * ComposeRotvakPanel builds the face in m_back and copies it over all of m_screen, so DrawWorkArea
 * has to follow it to put the drawing back. Surfaces are made at the first paint; clicks before
 * that are ignored.
 */
#include "simulations/geometry/rotvak/app/rotvak_view.h"

#include "simulations/geometry/rotvak/view/rotvak_strings.h"

#include "simulations/common/raster.h"

#include "platform/fonts.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

namespace simulations::rotvak {

namespace {

using Region = geometry::ClickRegion;

// Left, top, right and bottom in client coordinates. A button's region starts one pixel inside its
// cell: quit begins at 489, 436 and its cell at 488, 435. Move both together.
constexpr Region kQuitRegion{489, 436, 588, 465};
constexpr Region kRevolveRegion{489, 356, 588, 385};
constexpr Region kClearRegion{489, 396, 588, 425};
constexpr Region kLeftRegion{472, 196, 511, 235};
constexpr Region kRightRegion{564, 196, 603, 235};
constexpr Region kUpRegion{518, 150, 557, 189};
constexpr Region kDownRegion{518, 242, 557, 281};
constexpr Region kRemoveRegion{590, 304, 629, 343};
constexpr Region kPointRegion{448, 304, 487, 343};
constexpr Region kArcRegion{494, 304, 533, 343};
constexpr Region kMoveRegion{544, 304, 583, 343};
constexpr Region kAxisRegion{518, 196, 557, 235};
// The work area covers 20 to 429 both ways; its outermost pixels at the left and top take no
// clicks.
constexpr Region kDrawingRegion{21, 21, 429, 429};

// A skin cell and where it goes on the face.
struct Cell {
    int x, y, sx, sy, width, height;
};
constexpr Cell Square(int x, int y, int sx, int sy) {
    return {x, y, sx, sy, 41, 41};
}
constexpr Cell Wide(int x, int y, int sx, int sy) {
    return {x, y, sx, sy, 101, 31};
}

// The skin keeps these cells below its 480-row face: the wide ones at row 480, the pressed squares
// at 521 and the disabled squares 41 rows lower at 562, in the same column as their pressed twin.
constexpr Cell kRevolvePressedCell = Wide(488, 355, 0, 480);
constexpr Cell kClearPressedCell = Wide(488, 395, 101, 480);
constexpr Cell kQuitPressedCell = Wide(488, 435, 202, 480);
constexpr Cell kRevolveDisabledCell = Wide(488, 355, 303, 480);
constexpr Cell kClearDisabledCell = Wide(488, 395, 404, 480);
constexpr Cell kAxisPressedCell = Square(517, 195, 0, 521);
// Up, down, left, right.
constexpr Cell kArrowPressedCell[4] = {Square(517, 149, 41, 521), Square(517, 241, 82, 521),
                                       Square(471, 195, 123, 521), Square(563, 195, 164, 521)};
constexpr Cell kArrowDisabledCell[4] = {Square(517, 149, 41, 562), Square(517, 241, 82, 562),
                                        Square(471, 195, 123, 562), Square(563, 195, 164, 562)};
constexpr Cell kPointToolPressedCell = Square(447, 303, 205, 521);
constexpr Cell kArcToolPressedCell = Square(493, 303, 246, 521);
constexpr Cell kMoveToolPressedCell = Square(543, 303, 287, 521);
constexpr Cell kRemovePressedCell = Square(589, 303, 328, 521);
constexpr Cell kAxisDisabledCell = Square(517, 195, 0, 562);
constexpr Cell kMoveToolDisabledCell = Square(543, 303, 287, 562);
constexpr Cell kRemoveDisabledCell = Square(589, 303, 328, 562);

const QColor kPreviewColour(0, 153, 153);

void Put(QImage& dest, const QImage& skin, const Cell& c) {
    common::BitBlt(dest, c.x, c.y, c.width, c.height, skin, c.sx, c.sy);
}

// The cell a pressed state shows, or null.
const Cell* PressedCell(int state) {
    switch (state) {
    case kQuitPressed:
        return &kQuitPressedCell;
    case kRemovePressed:
        return &kRemovePressedCell;
    case kUpPressed:
    case kDownPressed:
    case kLeftPressed:
    case kRightPressed:
        // Needs the four arrow states to be consecutive and in the table's order: up, down, left,
        // right.
        return &kArrowPressedCell[state - kUpPressed];
    case kClearPressed:
        return &kClearPressedCell;
    case kAxisPressed:
        return &kAxisPressedCell;
    default:
        return nullptr;
    }
}

// A 7 by 7 mark centred on the work-surface point: the mask, then the image.
void Mark(QImage& work, const QImage& skin, int x, int y, int maskX, int imageX) {
    // The order matters: the AND clears the mark's shape for the OR to fill. The other way round
    // the mask would wipe out the image.
    common::BitBlt(work, x - 3, y - 3, 7, 7, skin, maskX, 511, common::Rop::SrcAnd);
    common::BitBlt(work, x - 3, y - 3, 7, 7, skin, imageX, 511, common::Rop::SrcPaint);
}

// Cuts toward zero, so -3.7 gives -3 and 3.7 gives 3; callers add the centre afterwards.
int Trunc(double v) {
    return static_cast<int>(v);
}

} // namespace

CRotvakView::CRotvakView(common::ResourceModule module, QWidget* parent)
    : CGeometryView(parent), common::SkinControls(static_cast<QWidget&>(*this)),
      m_module(std::move(module)) {
    AddSkinControls();
    // Runs for the view's whole life. A tick has an effect only while an arrow is held, so a press
    // has no timer to start.
    m_timer.start(70, this);
    if (!m_timer.isActive()) {
        ShowMessage(IDS_NO_TIMER);
    }
}

// Describes the painted buttons as accessible controls. The enabled and checked tests are passed
// as functions that read the mode and the profile when called, so their answers follow the view
// without any update from the handlers.
void CRotvakView::AddSkinControls() {
    const auto help = [](int id) { return QString::fromUtf8(RotvakString(id)); };
    const auto running = [this] {
        return m_nMode != kClosing && m_nMode != kDestroyed && m_nMode != kBeforeFirstPaint;
    };
    const auto revolved = [this, running] { return running() && m_nMode == kRevolved; };
    const auto points = [this, running] { return running() && m_solid.HasProfilePoints(); };
    const auto drawing = [this, running] { return running() && m_nMode != kRevolved; };
    const auto add = [this](QAccessible::Role role, const char* name, QString description,
                            Region region, std::function<bool()> enabled,
                            std::function<bool()> checked = {}) {
        AddSkinControl({role, QString::fromUtf8(name), std::move(description), region.rect(),
                        std::move(enabled), std::move(checked)});
    };
    // The tools of the profile: one of them is chosen.
    BeginSkinGroup(QString::fromUtf8("道具"));
    add(QAccessible::RadioButton, "点・線", help(IDS_HELP_POINT_TOOL), kPointRegion, drawing,
        [this] { return m_nMode == kPointTool; });
    add(QAccessible::RadioButton, "円・弧", help(IDS_HELP_ARC_TOOL), kArcRegion, drawing,
        [this] { return m_nMode == kArcTool; });
    add(
        QAccessible::RadioButton, "点の移動", help(IDS_HELP_MOVE_TOOL), kMoveRegion,
        [drawing, points] { return drawing() && points(); },
        [this] { return m_nMode == kMoveTool; });
    add(QAccessible::Button, "点を消す", help(IDS_HELP_REMOVE_POINT), kRemoveRegion, points);
    add(QAccessible::Button, "軸", help(IDS_HELP_AXIS), kAxisRegion, drawing);
    // One pair of arrows works per axis: left and right for the horizontal one, up and down for
    // the vertical one. OnLButtonDown applies the same test.
    const auto sideways = [this, revolved] {
        return revolved() && m_solid.axis == kHorizontalAxis;
    };
    const auto upDown = [this, revolved] { return revolved() && m_solid.axis == kVerticalAxis; };
    BeginSkinGroup(QString::fromUtf8("回転"));
    add(QAccessible::Button, "左に回す", help(IDS_HELP_TURN_SIDEWAYS), kLeftRegion, sideways);
    add(QAccessible::Button, "右に回す", help(IDS_HELP_TURN_SIDEWAYS), kRightRegion, sideways);
    add(QAccessible::Button, "上に回す", help(IDS_HELP_TURN_UP_DOWN), kUpRegion, upDown);
    add(QAccessible::Button, "下に回す", help(IDS_HELP_TURN_UP_DOWN), kDownRegion, upDown);
    // Pressed again, it goes back to the profile: a button held down.
    BeginSkinGroup(QString::fromUtf8("操作"));
    add(
        QAccessible::CheckBox, "回転", help(IDS_HELP_REVOLVE), kRevolveRegion,
        [revolved, points] { return revolved() || points(); }, revolved);
    add(QAccessible::Button, "クリア", help(IDS_HELP_CLEAR), kClearRegion, points);
    add(QAccessible::Button, "終了", help(IDS_HELP_QUIT), kQuitRegion, running);
}

CRotvakView::~CRotvakView() {
    // In this mode the press and release handlers return at once.
    m_nMode = kDestroyed;
    m_timer.stop();
}

void CRotvakView::OnCloseConfirmed() {
    // Stops further clicks from being handled; the state below replaces whatever button or drag
    // was in progress.
    m_nMode = kClosing;
    m_nState = kClosed;
}

void CRotvakView::ShowMessage(int id) {
    ShowProgramMessage(kRotvakCaption, RotvakString(id), id == IDS_QUIT_QUESTION);
}

void CRotvakView::OnFirstPaint() {
    // Set before the skin is loaded, so that a repaint while a loading message is up does not
    // start this set-up again.
    m_nMode = kPointTool;
    m_skin = geometry::LoadSkinBitmap(m_module, kSkinResource, [this](int id) { ShowMessage(id); });
    if (m_skin.image.isNull()) {
        // Stands in for a skin that did not load, so the blits still have a source. 603 rows reach
        // the end of the lowest cells: 562 + 41.
        m_skin.image = common::MakeSurface(640, 603);
    }
    m_back = common::MakeSurface(640, 480);
    // The size of the drawing area, which lies at 20, 20 on the face. Work coordinates are client
    // coordinates less 20, and the centre is at 205, 205.
    m_work = common::MakeSurface(410, 410);
    // m_screen and m_preview are made by their first copies of m_back and
    // m_work.
}

void CRotvakView::paintEvent(QPaintEvent*) {
    if (m_nMode == kBeforeFirstPaint) {
        OnFirstPaint();
        ComposeRotvakPanel();
        DrawWorkArea();
    }
    QPainter p(this);
    p.drawImage(0, 0, m_screen);
}

// Layers the face, the chosen tool's cell, the pressed button's cell and last the disabled cells,
// which hide anything under them. Reads only the mode, the state and the solid, so those have to
// be set before the call.
void CRotvakView::ComposeRotvakPanel() {
    if (m_back.isNull()) {
        return;
    }
    const QImage& skin = m_skin.image;
    common::BitBlt(m_back, 0, 0, 640, 480, skin, 0, 0);
    switch (m_nMode) {
    case kRevolved:
        Put(m_back, skin, kRevolvePressedCell);
        break;
    case kPointTool:
        Put(m_back, skin, kPointToolPressedCell);
        break;
    case kMoveTool:
        Put(m_back, skin, kMoveToolPressedCell);
        break;
    case kArcTool:
        Put(m_back, skin, kArcToolPressedCell);
        break;
    default:
        break;
    }
    if (const Cell* pressed = PressedCell(m_nState)) {
        Put(m_back, skin, *pressed);
    }
    if (m_nMode == kRevolved) {
        // Picks the pair that does not fit the axis: 0 and 1 are up and down, 2 and 3 left and
        // right.
        const int first = m_solid.axis == kHorizontalAxis ? 0 : 2;
        Put(m_back, skin, kArrowDisabledCell[first]);
        Put(m_back, skin, kArrowDisabledCell[first + 1]);
        Put(m_back, skin, kAxisDisabledCell);
    } else {
        // Without a revolved solid there is nothing to turn, so all four arrows are disabled.
        for (const Cell& arrow : kArrowDisabledCell) {
            Put(m_back, skin, arrow);
        }
        if (!m_solid.HasProfilePoints()) {
            Put(m_back, skin, kRevolveDisabledCell);
            Put(m_back, skin, kClearDisabledCell);
            Put(m_back, skin, kMoveToolDisabledCell);
            Put(m_back, skin, kRemoveDisabledCell);
        }
    }
    // Replaces the whole screen surface, including the drawing area and the help line.
    common::CopySurface(m_screen, m_back);
    update();
    // -1 writes the current help text again, which the copy above has just wiped.
    ShowHelpText(-1);
}

// Changes the button on m_screen alone and leaves m_back without the pressed image, so going idle
// can restore the buttons from it. This is lighter than ComposeRotvakPanel and keeps the drawing
// and the help line.
void CRotvakView::ShowPressedButton() {
    if (m_back.isNull()) {
        return;
    }
    if (const Cell* pressed = PressedCell(m_nState)) {
        Put(m_screen, m_skin.image, *pressed);
    } else if (m_nState == kIdle) {
        // Columns 440 to 639 hold every button, the leftmost cell starting at 447, and miss the
        // drawing area and the help text, which end before 431.
        common::BitBlt(m_screen, 440, 0, 200, 480, m_back, 440, 0);
    }
    update();
}

void CRotvakView::ShowWork(const QImage& surface) {
    common::BitBlt(m_screen, 20, 20, 410, 410, surface, 0, 0);
    update(20, 20, 410, 410);
}

// Redraws the work area from the skin's grid up, in one of three ways: the solid growing copy by
// copy, the finished solid, or the profile with its axis and any drag in progress. The result
// stays in m_work, where the arc previews take it as their background.
void CRotvakView::DrawWorkArea() {
    if (m_work.isNull()) {
        return;
    }
    const QImage& skin = m_skin.image;
    common::BitBlt(m_work, 0, 0, 410, 410, skin, 20, 20);
    const int n = m_solid.count;
    // Copy j of profile point i, moved from offsets about the centre to work coordinates.
    const auto at = [&](int j, int i) {
        return QPoint(205 + Trunc(m_solid.projected[j][i].x),
                      205 + Trunc(m_solid.projected[j][i].y));
    };
    if (m_nMode == kRevolved) {
        if (m_bAnimate == 1) {
            // Cleared at the start so the growth plays once for each press of the revolve button;
            // later redraws take the still branch below.
            m_bAnimate = 0;
            for (int j = 0; j < kRevolutionSteps; ++j) {
                for (int i = 0; i < n; ++i) {
                    // A point's joined flag tells whether a line runs to it from the point before.
                    // A drag from A to B stores A with 0 and B with 1, so separate lines stay
                    // separate.
                    if (i > 0 && m_solid.profile[i].joined != 0) {
                        // Lives only in this block, so it has ended before Mark blits into the
                        // same image.
                        QPainter p(&m_work);
                        p.setPen(QPen(Qt::black, 1));
                        p.drawLine(at(j, i - 1), at(j, i));
                    }
                    Mark(m_work, skin, at(j, i).x(), at(j, i).y(), 22, 29);
                }
                // The solid grows copy by copy.
                ShowWork(m_work);
                // Paints at once. With update() the requests would be merged and only the finished
                // solid would appear.
                repaint(20, 20, 410, 410);
            }
            return;
        }
        QPainter p(&m_work);
        p.setPen(QPen(Qt::black, 1));
        for (int i = 1; i < n; ++i) {
            if (m_solid.profile[i].joined != 0) {
                for (int j = 0; j < kRevolutionSteps; ++j) {
                    p.drawLine(at(j, i - 1), at(j, i));
                }
            }
        }
        // The crosses come after all the lines, so no line covers them.
        p.setPen(QPen(Qt::red, 1));
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < kRevolutionSteps; ++j) {
                const QPoint c = at(j, i);
                p.drawLine(c.x() - 1, c.y(), c.x() + 1, c.y());
                p.drawLine(c.x(), c.y() - 1, c.x(), c.y() + 1);
            }
        }
    } else {
        {
            // The inner block ends the painter before the blits that follow.
            QPainter p(&m_work);
            p.setPen(QPen(Qt::red, 3));
            if (m_solid.axis == kVerticalAxis) {
                p.drawLine(205, 0, 205, 410);
            } else {
                p.drawLine(0, 205, 410, 205);
            }
        }
        if (m_solid.axis == kVerticalAxis) {
            // Centred on the axis line: a 41-pixel cell from 185 has its middle at 205. The
            // horizontal case does the same with y.
            common::BitBlt(m_work, 185, 1, 41, 41, skin, 369, 521);
        } else {
            common::BitBlt(m_work, 369, 185, 41, 41, skin, 369, 562);
        }
        const auto point = [&](int i) {
            return QPoint(205 + Trunc(m_solid.profile[i].x), 205 + Trunc(m_solid.profile[i].y));
        };
        for (int i = 0; i < n; ++i) {
            if (i > 0 && m_solid.profile[i].joined != 0) {
                QPainter p(&m_work);
                p.setPen(QPen(Qt::black, 1));
                p.drawLine(point(i - 1), point(i));
            }
            Mark(m_work, skin, point(i).x(), point(i).y(), 0, 7);
        }
        const QPoint mouse(205 + Trunc(m_mouseX), 205 + Trunc(m_mouseY));
        if (m_nState == kDragging && n > 0) {
            QPainter p(&m_work);
            p.setPen(QPen(Qt::black, 1));
            // The rubber line starts at the last point, which is the one the press has just added.
            p.drawLine(point(n - 1), mouse);
        } else if (m_nState == kMovingPoint) {
            // Same mask but another image, drawn over the ordinary mark so the point being moved
            // stands out.
            Mark(m_work, skin, mouse.x(), mouse.y(), 0, 14);
        }
    }
    ShowWork(m_work);
}

// Shows the line from the arc's centre to the mouse while the second click is awaited. It draws on
// a copy, so m_work stays free of it and the next mouse move starts from a fresh background.
void CRotvakView::DrawRadiusPreview(ClientPoint mouse) {
    common::CopySurface(m_preview, m_work);
    QPainter p(&m_preview);
    p.setPen(QPen(kPreviewColour, 1));
    p.drawLine(m_solid.arcCentre.x - 20, m_solid.arcCentre.y - 20, mouse.x - 20, mouse.y - 20);
    p.end();
    ShowWork(m_preview);
}

// Shows the arc from the stored start point counter-clockwise to the mouse's direction while the
// third click is awaited. The mouse gives only the angle; the radius was fixed by the second
// click.
void CRotvakView::DrawArcPreview(ClientPoint mouse) {
    common::CopySurface(m_preview, m_work);
    const ClientPoint c = m_solid.arcCentre;
    const double r = m_solid.arcRadius;
    const double aStart = RevolvedSolid::ArcAngle(c.x, c.y, m_solid.arcStart.x, m_solid.arcStart.y);
    const double aEnd = RevolvedSolid::ArcAngle(c.x, c.y, mouse.x, mouse.y);
    // On the screen (y down) counter-clockwise is toward smaller angles; Qt
    // counts its arc angles the other way round.
    const double toDegrees = 180 / std::numbers::pi;
    double span = (aStart - aEnd) * toDegrees;
    // Brings the span into the range above 0 and up to 360. From 30 to 100 degrees the difference
    // is -70, which becomes 290. Equal angles give 0 and so a full circle, which OnMouseMove uses
    // by snapping the mouse to the start.
    if (span <= 0) {
        span += 360;
    }
    QPainter p(&m_preview);
    p.setPen(QPen(kPreviewColour, 1));
    const QRectF box(c.x - 20 - r, c.y - 20 - r, 2 * r, 2 * r);
    // Qt takes sixteenths of a degree, so a quarter circle is 90 * 16 = 1440. The start angle is
    // negated for Qt's opposite direction; the span was already formed as start less end.
    p.drawArc(box, static_cast<int>(std::lround(-aStart * toDegrees * 16)),
              static_cast<int>(std::lround(span * 16)));
    p.setPen(QPen(kPreviewColour, 1, Qt::DotLine));
    // Ends on the circle at the mouse's angle, not at the mouse, which may be nearer or farther
    // than the radius.
    p.drawLine(QPointF(c.x - 20 + r * std::cos(aEnd), c.y - 20 + r * std::sin(aEnd)),
               QPointF(c.x - 20, c.y - 20));
    p.end();
    ShowWork(m_preview);
}

// Writes a help text only when it differs from the one shown, so mouse moves within one region
// cost nothing. -1 forces the current text to be written again; 0 stands for no text.
void CRotvakView::ShowHelpText(int id) {
    if (id == -1) {
        id = m_nHelpText;
    } else if (id == m_nHelpText) {
        return;
    }
    // Returns without recording the number, so a text asked for before the screen exists is still
    // written when asked for again.
    if (id == 0 || m_screen.isNull()) {
        return;
    }
    ClearHelpText();
    const std::string_view text = RotvakString(id);
    if (!text.empty()) {
        QPainter p(&m_screen);
        // 11 points on a 96-dpi screen.
        p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -15));
        p.setPen(Qt::black);
        p.drawText(QRect(21, 440, 408, 27), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // Has to come after ClearHelpText, which sets the number to 0.
    m_nHelpText = id;
    update(20, 440, 410, 28);
}

void CRotvakView::ClearHelpText() {
    m_nHelpText = 0;
    if (m_screen.isNull()) {
        return;
    }
    QPainter p(&m_screen);
    p.fillRect(28, 440, 401, 27, Qt::white);
    update(20, 440, 410, 28);
}

// Turns the solid one step and draws nothing; callers follow it with DrawWorkArea. States other
// than the four arrows do nothing.
void CRotvakView::Step(int arrow) {
    switch (arrow) {
    case kUpPressed:
        m_solid.TiltSolid(-1);
        break;
    case kDownPressed:
        m_solid.TiltSolid(1);
        break;
    case kLeftPressed:
        m_solid.TurnSolid(1);
        break;
    case kRightPressed:
        m_solid.TurnSolid(-1);
        break;
    default:
        break;
    }
}

void CRotvakView::OnLButtonDown(int x, int y) {
    if (m_nMode == kClosing || m_nMode == kDestroyed || m_nMode == kBeforeFirstPaint) {
        return;
    }
    const bool points = m_solid.HasProfilePoints();
    const bool revolved = m_nMode == kRevolved;
    // Also serves the remove and axis buttons. The change itself waits for OnLButtonUp.
    const auto pressArrow = [&](int state) {
        m_nState = state;
        ShowPressedButton();
        DrawWorkArea();
    };
    if (kQuitRegion.contains(x, y)) {
        m_nState = kQuitPressed;
        ComposeRotvakPanel();
        DrawWorkArea();
    } else if (kRevolveRegion.contains(x, y)) {
        if (revolved) {
            // A second press leaves the solid and returns to the tool that was in use before it.
            m_nMode = m_nSavedMode;
        } else if (points) {
            m_nSavedMode = m_nMode;
            m_nMode = kRevolved;
            m_bAnimate = 1;
            // Each revolve starts from the same lean, whatever turns came before. The mesh has to
            // be made and projected before DrawWorkArea, which reads the projected points.
            m_solid.tiltCount = kStartLean;
            m_solid.turnCount = kStartLean;
            m_solid.RevolveProfile();
            m_solid.ProjectMesh();
        }
        ComposeRotvakPanel();
        DrawWorkArea();
    } else if (kClearRegion.contains(x, y)) {
        if (points) {
            m_nState = kClearPressed;
            ComposeRotvakPanel();
            DrawWorkArea();
        }
    } else if (kLeftRegion.contains(x, y) || kRightRegion.contains(x, y)) {
        if (revolved && m_solid.axis == kHorizontalAxis) {
            pressArrow(kLeftRegion.contains(x, y) ? kLeftPressed : kRightPressed);
        }
    } else if (kUpRegion.contains(x, y) || kDownRegion.contains(x, y)) {
        if (revolved && m_solid.axis == kVerticalAxis) {
            pressArrow(kUpRegion.contains(x, y) ? kUpPressed : kDownPressed);
        }
    } else if (kRemoveRegion.contains(x, y)) {
        if (points) {
            pressArrow(kRemovePressed);
        }
    } else if (kPointRegion.contains(x, y)) {
        m_nState = kPointIdle;
        m_nMode = kPointTool;
        ComposeRotvakPanel();
        DrawWorkArea();
    } else if (kArcRegion.contains(x, y)) {
        // Pressing the button after the first or second click of an arc drops the clicks made so
        // far, since the state is then kArcClicking. Pressing it twice in a row changes nothing.
        if (m_nState != kArcChosen) {
            m_solid.arcClicks = 0;
        }
        m_nState = kArcChosen;
        m_nMode = kArcTool;
        ComposeRotvakPanel();
        DrawWorkArea();
    } else if (kMoveRegion.contains(x, y)) {
        if (points) {
            m_nState = kMoveIdle;
            m_nMode = kMoveTool;
            ComposeRotvakPanel();
            DrawWorkArea();
        }
    } else if (kAxisRegion.contains(x, y)) {
        if (!revolved) {
            pressArrow(kAxisPressed);
        }
    } else if (kDrawingRegion.contains(x, y)) {
        if (m_nMode == kPointTool) {
            if (m_solid.count < kMaxProfilePoints) {
                // The press stores the start of a line, not joined to the point before it; the
                // release adds the joined end.
                m_solid.AddProfilePoint(x, y, 0);
                m_mouseX = x - kProfileCentre;
                m_mouseY = y - kProfileCentre;
                // The panel is rebuilt too, because the first point enables the revolve, clear,
                // move and remove buttons.
                ComposeRotvakPanel();
                DrawWorkArea();
                m_nState = kDragging;
            } else {
                ShowMessage(IDS_TOO_MANY_POINTS);
            }
        } else if (m_nMode == kMoveTool) {
            // Negative when no point is near the click; the state is then left alone and dragging
            // moves nothing.
            m_solid.movingPoint = m_solid.FindProfilePoint(x, y);
            if (m_solid.movingPoint >= 0) {
                m_nState = kMovingPoint;
                m_mouseX = x - kProfileCentre;
                m_mouseY = y - kProfileCentre;
            }
            DrawWorkArea();
        } else if (m_nMode == kArcTool) {
            if (m_solid.count < kMaxProfilePoints) {
                // Takes the arc's centre, start or end, depending on the clicks so far. The result
                // tells whether the points ran out; the picture is redrawn before that is
                // reported.
                const bool full = m_solid.AddArcClick(x, y);
                ComposeRotvakPanel();
                DrawWorkArea();
                m_nState = kArcClicking;
                if (full) {
                    ShowMessage(IDS_TOO_MANY_POINTS);
                }
            } else {
                ShowMessage(IDS_TOO_MANY_POINTS);
            }
        }
    }
}

// Finishes what the press began. A button acts only when released over itself, so sliding off
// cancels it, but its state is reset either way.
void CRotvakView::OnLButtonUp(int x, int y) {
    if (m_nMode == kClosing || m_nMode == kDestroyed || m_nMode == kBeforeFirstPaint) {
        return;
    }
    switch (m_nState) {
    case kRemovePressed:
        if (kRemoveRegion.contains(x, y) && m_solid.count > 0) {
            // Lowering the count drops the newest point. With none left there is no solid to show,
            // so the revolved view gives way to the saved tool.
            --m_solid.count;
            if (m_solid.count == 0 && m_nMode == kRevolved) {
                m_nMode = m_nSavedMode;
            }
        }
        m_nState = kIdle;
        ComposeRotvakPanel();
        DrawWorkArea();
        return;
    case kQuitPressed:
        if (kQuitRegion.contains(x, y)) {
            // Queued so that the close runs after this handler. A direct call would ask with the
            // button still pressed, and the kIdle below would overwrite the kClosed that
            // OnCloseConfirmed sets.
            QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        }
        m_nState = kIdle;
        ComposeRotvakPanel();
        DrawWorkArea();
        return;
    case kClearPressed:
        m_nState = kIdle;
        if (kClearRegion.contains(x, y)) {
            m_solid.ClearProfile();
            // Clearing also leaves the revolved view or another tool and goes back to drawing
            // points.
            m_nState = kPointIdle;
            m_nMode = kPointTool;
        }
        ComposeRotvakPanel();
        DrawWorkArea();
        return;
    case kAxisPressed:
        if (kAxisRegion.contains(x, y) && m_nMode != kRevolved) {
            m_solid.axis = m_solid.axis == kVerticalAxis ? kHorizontalAxis : kVerticalAxis;
        }
        m_nState = kIdle;
        ComposeRotvakPanel();
        DrawWorkArea();
        return;
    case kUpPressed:
    case kDownPressed:
    case kLeftPressed:
    case kRightPressed: {
        const Region& region = m_nState == kUpPressed     ? kUpRegion
                               : m_nState == kDownPressed ? kDownRegion
                               : m_nState == kLeftPressed ? kLeftRegion
                                                          : kRightRegion;
        if (region.contains(x, y)) {
            // A short click turns the solid here, once. After a long hold this adds one more step
            // to those made by the timer.
            Step(m_nState);
        }
        // Makes the next hold wait its full delay again.
        m_nRepeat = 0;
        m_nState = kIdle;
        ShowPressedButton();
        DrawWorkArea();
        return;
    }
    default:
        break;
    }
    if (m_nMode == kPointTool && m_nState == kDragging) {
        // Checked again because the press took a place itself: with one place left it succeeds and
        // the release finds the profile full.
        if (m_solid.count < kMaxProfilePoints) {
            m_solid.AddProfilePoint(x, y, 1);
        } else {
            ShowMessage(IDS_TOO_MANY_POINTS);
        }
        m_nState = kPointIdle;
        ComposeRotvakPanel();
        DrawWorkArea();
    } else if (m_nMode == kMoveTool && m_nState == kMovingPoint) {
        m_solid.MoveProfilePoint(x, y);
        m_nState = kMoveIdle;
        DrawWorkArea();
    }
}

// Updates the drag or arc preview first, then the help line, then the cursor. The arc previews
// follow the number of clicks and need no button held down.
void CRotvakView::OnMouseMove(int x, int y) {
    if (m_screen.isNull()) {
        return;
    }
    if (m_nMode == kPointTool && m_nState == kDragging) {
        m_mouseX = x - kProfileCentre;
        m_mouseY = y - kProfileCentre;
        DrawWorkArea();
    } else if (m_nMode == kMoveTool && m_nState == kMovingPoint) {
        m_mouseX = x - kProfileCentre;
        m_mouseY = y - kProfileCentre;
        // Moves the stored point with the mouse, so the lines joined to it follow during the drag.
        m_solid.MoveProfilePoint(x, y);
        DrawWorkArea();
    } else if (m_nMode == kArcTool && m_solid.arcClicks == 1) {
        DrawRadiusPreview({x, y});
    } else if (m_nMode == kArcTool && m_solid.arcClicks == 2) {
        ClientPoint mouse{x, y};
        if (RevolvedSolid::IsNearPoint(m_solid.arcStart, mouse) != 0) {
            // Snapping to the start makes both angles equal, which DrawArcPreview shows as a full
            // circle.
            mouse = m_solid.arcStart;
        }
        DrawArcPreview(mouse);
    }

    const bool inArea = kDrawingRegion.contains(x, y);
    // Divides the face into the drawing area and its margins on the left and the buttons on the
    // right.
    if (x < 431) {
        if (!inArea) {
            ClearHelpText();
        } else if (m_nMode == kArcTool) {
            // Needs three consecutive string numbers: 0 clicks asks for the centre, 1 and 2 give
            // the two texts after it.
            ShowHelpText(IDS_HELP_ARC_CENTRE + m_solid.arcClicks);
        } else if (m_nMode == kPointTool) {
            ShowHelpText(IDS_HELP_POINT_TOOL_AREA);
        } else if (m_nMode == kMoveTool) {
            ShowHelpText(IDS_HELP_MOVE_TOOL_AREA);
        }
    } else {
        struct HelpRegion {
            Region region;
            int text;
        };
        const HelpRegion regions[] = {
            {kQuitRegion, IDS_HELP_QUIT},           {kRevolveRegion, IDS_HELP_REVOLVE},
            {kClearRegion, IDS_HELP_CLEAR},         {kLeftRegion, IDS_HELP_TURN_SIDEWAYS},
            {kRightRegion, IDS_HELP_TURN_SIDEWAYS}, {kUpRegion, IDS_HELP_TURN_UP_DOWN},
            {kDownRegion, IDS_HELP_TURN_UP_DOWN},   {kRemoveRegion, IDS_HELP_REMOVE_POINT},
            {kPointRegion, IDS_HELP_POINT_TOOL},    {kArcRegion, IDS_HELP_ARC_TOOL},
            {kMoveRegion, IDS_HELP_MOVE_TOOL},      {kAxisRegion, IDS_HELP_AXIS},
        };
        int text = 0;
        for (const HelpRegion& r : regions) {
            if (r.region.contains(x, y)) {
                text = r.text;
                break;
            }
        }
        if (text != 0) {
            ShowHelpText(text);
        } else {
            ClearHelpText();
        }
    }

    // The cursor tells what a click does.
    if (!inArea) {
        unsetCursor();
    } else if (m_nMode == kPointTool || m_nMode == kArcTool) {
        setCursor(Qt::CrossCursor);
    } else if (m_nMode == kMoveTool) {
        if (m_solid.FindProfilePoint(x, y) >= 0) {
            setCursor(Qt::SizeAllCursor);
        } else {
            unsetCursor();
        }
    }
}

void CRotvakView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        return;
    }
    // Relies on the arrow states being consecutive, with up the lowest and right the highest.
    if (m_nState >= kUpPressed && m_nState <= kRightPressed) {
        // Seven ticks raise the count from 0 to 7 and the eighth makes the first turn; then each
        // tick turns. At 70 ms a tick, the delay is about half a second.
        if (m_nRepeat > 6) {
            Step(m_nState);
            DrawWorkArea();
        } else {
            ++m_nRepeat;
        }
    }
}

void CRotvakView::focusInEvent(QFocusEvent* event) {
    CGeometryView::focusInEvent(event);
    update();
}

} // namespace simulations::rotvak
