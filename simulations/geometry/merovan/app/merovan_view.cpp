/*
 * Turns mouse input into changes to the cube model and redraws the picture after them. Input
 * handlers update m_model, m_nPressed and m_bSectionShown, then RefreshView composes everything in
 * m_back and copies it to m_screen, which paintEvent puts in the window. The surfaces and the skin
 * are made at the first paint; until then RefreshView and OnMouseMove return on a null m_back. The
 * timer runs from construction and repeats the turn while an arrow is held.
 */
#include "simulations/geometry/merovan/app/merovan_view.h"

#include "simulations/geometry/merovan/view/cube_picture.h"
#include "simulations/geometry/merovan/view/merovan_strings.h"

#include "simulations/common/raster.h"

#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

namespace simulations::merovan {

namespace {

using Region = geometry::ClickRegion;

// Left, top, right and bottom in window pixels. The regions follow the keys drawn on the skin, so
// moving a key means changing the skin, its region here and its rectangle in OnMouseMove.
constexpr Region kQuitRegion{489, 436, 588, 465};
constexpr Region kCutRegion{489, 356, 588, 385};
constexpr Region kClearRegion{489, 396, 588, 425};
constexpr Region kLeftRegion{474, 221, 513, 260};
constexpr Region kRightRegion{564, 221, 603, 260};
constexpr Region kUpRegion{519, 176, 558, 215};
constexpr Region kDownRegion{519, 266, 558, 305};
constexpr Region kDrawingRegion{21, 21, 429, 429};

// A help region: left and top inside, right and bottom outside.
bool InHelpRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

bool IsArrow(int pressed) {
    // Holds only while the four arrow codes are consecutive, up first and right last.
    return pressed >= kUpArrow && pressed <= kRightArrow;
}

} // namespace

CMerovanView::CMerovanView(common::ResourceModule module, QWidget* parent)
    : CGeometryView(parent), common::SkinControls(static_cast<QWidget&>(*this)),
      m_module(std::move(module)) {
    AddSkinControls();
    m_timer.start(70, this);
    if (!m_timer.isActive()) {
        ShowMessage(IDS_NO_TIMER);
    }
}

CMerovanView::~CMerovanView() {
    if (m_nViewState != kDestroyed) {
        m_nViewState = kDestroyed;
        m_timer.stop();
    }
}

void CMerovanView::AddSkinControls() {
    const auto help = [](int id) { return QString::fromUtf8(MerovanString(id)); };
    // The controls below keep copies of this test, which reads the state when asked, not when the
    // controls are added.
    const auto running = [this] { return m_nViewState == kRunning; };
    const struct {
        const char* name;
        Region region;
        int help;
    } arrows[] = {
        {"左に回す", kLeftRegion, IDS_HELP_TURN_SIDEWAYS},
        {"右に回す", kRightRegion, IDS_HELP_TURN_SIDEWAYS},
        {"上に回す", kUpRegion, IDS_HELP_TURN_UP_DOWN},
        {"下に回す", kDownRegion, IDS_HELP_TURN_UP_DOWN},
    };
    BeginSkinGroup(QString::fromUtf8("回転"));
    for (const auto& arrow : arrows)
        AddSkinControl({QAccessible::Button, QString::fromUtf8(arrow.name), help(arrow.help),
                        arrow.region.rect(), running});
    // Cutting needs the three points and a cube not yet cut.
    BeginSkinGroup(QString::fromUtf8("操作"));
    AddSkinControl({QAccessible::Button, QString::fromUtf8("切断"), help(IDS_HELP_CUT),
                    kCutRegion.rect(), [this, running] {
                        return running() && m_bSectionShown == 0 && m_model.pickedCount == 3;
                    }});
    AddSkinControl({QAccessible::Button, QString::fromUtf8("クリア"), help(IDS_HELP_CLEAR),
                    kClearRegion.rect(), running});
    AddSkinControl({QAccessible::Button, QString::fromUtf8("終了"), help(IDS_HELP_QUIT),
                    kQuitRegion.rect(), running});
}

void CMerovanView::OnCloseConfirmed() {
    m_nViewState = kClosing;
    m_nPressed = kClosedButton;
}

void CMerovanView::ShowMessage(int id) {
    ShowProgramMessage(kMerovanCaption, MerovanString(id), id == IDS_QUIT_QUESTION);
}

void CMerovanView::OnFirstPaint() {
    // Set first, so that a paint arriving while this runs does not start the set-up again.
    m_nViewState = kRunning;
    m_model.sizeBasis = 17066.0;
    ResetCube();
    m_skin = geometry::LoadSkinBitmap(m_module, kSkinResource, [this](int id) { ShowMessage(id); });
    if (m_skin.image.isNull()) {
        // The face then stays black, as a failed bitmap leaves it.
        m_skin.image = common::MakeSurface(640, 521);
    }
    m_back = common::MakeSurface(640, 480);
    // m_screen shares m_back's pixels from the first copy until one of them
    // is drawn on.
}

void CMerovanView::ResetCube() {
    m_model.ResetCube();
    m_bSectionShown = 0;
    m_nRepeat = 0;
}

void CMerovanView::ComposePanel() {
    merovan::ComposePanel(m_back, m_skin.image, m_nPressed, m_model.pickedCount);
}

// Rebuilds the picture from the current state, so callers change the state first. m_screen is
// replaced only when m_back is complete, so a paint shows no half-made picture.
void CMerovanView::RefreshView() {
    if (m_nViewState == kClosing || m_nViewState == kDestroyed || m_back.isNull()) {
        return;
    }
    ComposePanel();
    DrawCube(m_back, m_skin.image, m_model);
    ShowHelpText(-1);
    common::CopySurface(m_screen, m_back);
    update();
}

// Draws into m_back only; the caller copies the result to m_screen. Id 0 stands for no text, so a
// repeat with nothing showing ends early.
void CMerovanView::ShowHelpText(int id) {
    if (id == -1) {
        id = m_nHelpText;
    } else if (id == m_nHelpText) {
        return;
    }
    if (id == 0) {
        return;
    }
    ClearHelpText();
    const std::string_view text = MerovanString(id);
    if (!text.empty()) {
        DrawHelpText(m_back, text);
    }
    m_nHelpText = id;
}

void CMerovanView::ClearHelpText() {
    m_nHelpText = 0;
    ClearHelpBox(m_back);
}

void CMerovanView::paintEvent(QPaintEvent*) {
    if (m_nViewState == kBeforeFirstPaint) {
        OnFirstPaint();
        // Composed here step by step, because RefreshView would also request another paint from
        // inside this one.
        ComposePanel();
        DrawCube(m_back, m_skin.image, m_model);
        common::CopySurface(m_screen, m_back);
        // Once the first picture is on the screen, before a mouse move needs it.
        QTimer::singleShot(0, this, [] { PrepareHelpText(); });
    }
    QPainter p(this);
    if (!m_screen.isNull()) {
        p.drawImage(0, 0, m_screen);
    }
}

// The signs make the near side follow the arrow. A point facing the viewer has beta 90 degrees; a
// left turn makes it 95, where x = r cos(beta) is negative, so it moves left. An up turn takes
// alpha from 0 to -5 degrees, and y = r sin(alpha) goes negative, which is upward on screen.
void CMerovanView::Turn(int arrow) {
    switch (arrow) {
    case kLeftArrow:
        m_model.RotateHorizontal(1);
        break;
    case kRightArrow:
        m_model.RotateHorizontal(-1);
        break;
    case kUpArrow:
        m_model.RotateVertical(-1);
        break;
    case kDownArrow:
        m_model.RotateVertical(1);
        break;
    default:
        break;
    }
}

void CMerovanView::OnLButtonDown(int x, int y) {
    if (m_nViewState == kClosing || m_nViewState == kDestroyed) {
        return;
    }
    if (kQuitRegion.contains(x, y)) {
        m_nPressed = kQuitButton;
        RefreshView();
    } else if (kCutRegion.contains(x, y)) {
        if (m_bSectionShown == 0) {
            m_nPressed = kCutButton;
            if (m_model.pickedCount == 3) {
                // Stays set until ResetCube, so a second cut on the same cube does nothing.
                m_bSectionShown = 1;
                m_model.ComputeSection();
                RefreshView();
            }
        }
    } else if (kClearRegion.contains(x, y)) {
        ResetCube();
        m_nPressed = kClearButton;
        RefreshView();
    } else if (kLeftRegion.contains(x, y) || kRightRegion.contains(x, y) ||
               kUpRegion.contains(x, y) || kDownRegion.contains(x, y)) {
        const int arrow = kLeftRegion.contains(x, y)    ? kLeftArrow
                          : kRightRegion.contains(x, y) ? kRightArrow
                          : kUpRegion.contains(x, y)    ? kUpArrow
                                                        : kDownArrow;
        Turn(arrow);
        m_nPressed = arrow;
        RefreshView();
    } else if (kDrawingRegion.contains(x, y)) {
        if (m_model.pickedCount < 3) {
            // PickEdgePoint measures against the display corners, which must match the latest
            // turn. It fills the next free slot but leaves the counting to this method.
            m_model.ComputeDisplayFrame();
            if (m_model.PickEdgePoint(x, y) == 1) {
                ++m_model.pickedCount;
                RefreshView();
            }
        }
    }
}

void CMerovanView::OnLButtonUp(int x, int y) {
    if (m_nViewState == kClosing || m_nViewState == kDestroyed) {
        return;
    }
    // Relies on the codes from the up arrow to clear being consecutive. Where the button is
    // released does not matter, as these keys act on the press.
    if (m_nPressed >= kUpArrow && m_nPressed <= kClearButton) {
        m_nRepeat = 0;
        m_nPressed = kNoButton;
        RefreshView();
    } else if (m_nPressed == kQuitButton) {
        if (kQuitRegion.contains(x, y)) {
            // Queued, so the close runs after this handler has released the key and redrawn.
            // Letting go outside the key cancels quitting.
            QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        }
        m_nPressed = kNoButton;
        RefreshView();
    }
}

void CMerovanView::OnMouseMove(int x, int y) {
    if (m_back.isNull()) {
        return;
    }
    if (InHelpRect(x, y, 20, 20, 430, 430)) {
        if (m_bSectionShown != 0) {
            ClearHelpText();
        } else {
            // The prompt follows the number of points: with two picked the id is IDS_HELP_POINT1 +
            // 2. With three picked and no cut yet it is + 3, so the four ids must be consecutive.
            ShowHelpText(IDS_HELP_POINT1 + m_model.pickedCount);
        }
    } else if (InHelpRect(x, y, 518, 175, 559, 216) || InHelpRect(x, y, 518, 265, 559, 306)) {
        ShowHelpText(IDS_HELP_TURN_UP_DOWN);
    } else if (InHelpRect(x, y, 563, 220, 604, 261) || InHelpRect(x, y, 473, 220, 514, 261)) {
        ShowHelpText(IDS_HELP_TURN_SIDEWAYS);
    } else if (InHelpRect(x, y, 488, 355, 589, 386)) {
        ShowHelpText(IDS_HELP_CUT);
    } else if (InHelpRect(x, y, 488, 395, 589, 426)) {
        ShowHelpText(IDS_HELP_CLEAR);
    } else if (InHelpRect(x, y, 488, 435, 589, 466)) {
        ShowHelpText(IDS_HELP_QUIT);
    } else {
        ClearHelpText();
    }
    // Only the strip has changed, so the cube is not drawn again while the mouse moves.
    common::BitBlt(m_screen, kHelpStrip.x(), kHelpStrip.y(), kHelpStrip.width(),
                   kHelpStrip.height(), m_back, kHelpStrip.x(), kHelpStrip.y());
    update(kHelpStrip);
}

void CMerovanView::OnTimer() {
    if (!IsArrow(m_nPressed)) {
        return;
    }
    // Delay before repeating: seven ticks raise the count from 0 to 7 and the eighth turns the
    // cube, about half a second after the press at 70 ms a tick. From then on each tick turns it
    // by 5 degrees until the release clears the count.
    if (m_nRepeat > 6) {
        Turn(m_nPressed);
        RefreshView();
    } else {
        ++m_nRepeat;
    }
}

void CMerovanView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        OnTimer();
    }
}

void CMerovanView::focusInEvent(QFocusEvent* event) {
    CGeometryView::focusInEvent(event);
    if (m_nViewState != kBeforeFirstPaint && m_nViewState != kClosing &&
        m_nViewState != kDestroyed) {
        RefreshView();
    }
}

} // namespace simulations::merovan
