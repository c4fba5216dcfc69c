/*
 * Joins the model, its picture, the sounds and the controls into a run that the user can start,
 * stop, scroll back and set up anew. A tick goes through OnTimer: the model steps, the picture is
 * redrawn from its report, and the timer starts again only if the run continues. The picture is an
 * image that paintEvent merely copies, so a change shows only after a Draw call followed by an
 * update or repaint. OnInitialUpdate must run before anything can be painted, and g_nRunTimer
 * tells the other methods whether a run is going.
 */
#include "simulations/science/brevik/app/brevik_view.h"

#include "simulations/science/brevik/app/image_button.h"

#include "simulations/common/sound.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace simulations::brevik {

namespace {

void Say(QWidget* owner, const std::string& utf8, platform::BoxIcon icon) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = platform::sjis("食物連鎖ｼﾐｭﾚｰｼｮﾝ");
    request.text = platform::sjis(utf8);
    request.icon = icon;
    platform::showMessageBox(request);
}

} // namespace

CBrevikView::CBrevikView(common::ResourceModule module, RandomSource& random,
                         std::function<std::time_t()> clock, QWidget* parent)
    : QWidget(parent), m_module(module), m_sounds(module), m_model(random, std::move(clock)) {
    setFixedSize(kViewWidth, kViewHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_model.onMemoryFailure = [this] { ShowMemoryMessage(); };
    m_start = new CImageButton(IDC_STARTSTOP, QStringLiteral("スタート"), this);
    m_ctrl = new CImageButton(IDC_CTRL, QStringLiteral("設定"), this);
    m_quit = new CImageButton(IDC_QUIT, QStringLiteral("終了"), this);
    m_start->setToolTip(QStringLiteral("ｼﾐｭﾚｰｼｮﾝをｽﾀｰﾄ/ｽﾄｯﾌﾟします。"));
    m_quit->setToolTip(QStringLiteral("終了します。"));
    m_ctrl->setToolTip(QStringLiteral("ｼﾐｭﾚｰｼｮﾝ条件を設定します。"));
    for (CImageButton* b : {m_start, m_ctrl, m_quit}) {
        b->setAutoDefault(false);
        // The button reports its id while it paints itself focused, and OnEnter later acts on the
        // id kept here.
        b->onFocusDrawn = [this](int id) { m_nFocusButton = id; };
    }
    connect(m_start, &QPushButton::clicked, this, [this] {
        // SND_SYNC lets the click end before the action starts, since the next PlaySoundResource
        // stops whatever still plays.
        m_sounds.PlaySoundResource(IDSOUND_CLICK, common::SND_SYNC);
        StartStop();
    });
    connect(m_quit, &QPushButton::clicked, this, [this] {
        m_sounds.PlaySoundResource(IDSOUND_CLICK, common::SND_SYNC);
        StopRun();
        Quit();
    });
    connect(m_ctrl, &QPushButton::clicked, this, [this] {
        m_sounds.PlaySoundResource(IDSOUND_CLICK, common::SND_SYNC);
        OpenSettings();
    });
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    connect(m_scroll, &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(action); });
    connect(m_scroll, &QScrollBar::sliderReleased, this, [this] {
        CFoodChainModel::ScrollState state = m_siHistory;
        m_model.Scroll(CFoodChainModel::END_SCROLL, 0, state);
        m_siHistory = state;
    });
}

CImageButton* CBrevikView::button(int id) const {
    switch (id) {
    case IDC_STARTSTOP:
        return m_start;
    case IDC_CTRL:
        return m_ctrl;
    case IDC_QUIT:
        return m_quit;
    default:
        return nullptr;
    }
}

void CBrevikView::OnInitialUpdate() {
    // Layout and button pictures are set up once; a later call only starts new populations.
    if (!m_pictureReady) {
        m_start->setGeometry(497, 308, 52, 44);
        m_ctrl->setGeometry(497, 359, 52, 44);
        m_quit->setGeometry(497, 410, 52, 44);
        m_scroll->setGeometry(kScrollBarArea);
        m_scroll->setRange(0, 0);
        m_scroll->setEnabled(false);
        m_picture.DrawStatic();
        m_pictureReady = true;
        // The buttons keep the address of the module, so the view's own member is passed and not a
        // temporary.
        m_start->SetBitmaps(m_module, 133, 136, 137, 170, IDC_STARTSTOP);
        m_ctrl->SetBitmaps(m_module, 142, 143, 144, 154, IDC_CTRL);
        m_quit->SetBitmaps(m_module, 132, 135, 141, 0, IDC_QUIT);
    }
    InitPopulations();
}

void CBrevikView::ShowMemoryMessage() {
    Say(this,
        "メモリの割り当てに失敗しました。\n「食物連鎖シュミレーション」を正しく実行できません。",
        platform::BoxIcon::None);
}

void CBrevikView::InitPopulations() {
    // The button would report its focus only when it is next painted; setting the id by hand
    // spares OnEnter that wait.
    m_nFocusButton = IDC_QUIT;
    m_quit->setFocus();
    m_scroll->setEnabled(false);
    if (!m_model.InitPopulations()) {
        if (m_model.m_aHistory.empty()) {
            KillTimer();
        }
        update();
        return;
    }
    m_picture.DrawField(m_model);
    m_picture.DrawHistoryGraph(m_model, 0);
    m_picture.DrawBars(m_model);
    update();
}

void CBrevikView::SetRunningLook(bool running) {
    if (running) {
        // The 0 keeps the disabled picture 170 that was set before, as SetBitmaps skips zeros.
        m_start->SetBitmaps(m_module, 138, 140, 139, 0, IDC_STARTSTOP);
    } else {
        m_start->SetBitmaps(m_module, 133, 136, 137, 170, IDC_STARTSTOP);
    }
    m_start->repaint();
}

void CBrevikView::StartTimer() {
    g_nRunTimer = 1;
    m_timer.start(kTickMs, this);
}

void CBrevikView::KillTimer() {
    m_timer.stop();
    g_nRunTimer = 0;
}

void CBrevikView::RemoveBanner() {
    if (m_model.m_nBannerTick > 0 || m_picture.HasBanner()) {
        m_picture.RemoveBanner();
        m_model.m_nBannerTick = 0;
    }
}

void CBrevikView::StartStop() {
    // After an ended run the same press first restores the entered numbers and then goes on to the
    // start below.
    if (m_model.m_bRunEnded) {
        m_model.m_bRunEnded = false;
        RestartRun();
    }
    if (g_nRunTimer != 0) {
        StopRun();
        return;
    }
    SetRunningLook(true);
    m_ctrl->setEnabled(false);
    m_scroll->setEnabled(false);
    StartTimer();
    m_model.ClockStarted();
    // If the graph was scrolled back, it returns to the live window before the run goes on.
    if (m_model.m_nWindowStart != m_model.m_nLiveWindowStart) {
        m_model.m_nWindowStart = m_model.m_nLiveWindowStart;
        m_picture.DrawHistoryGraph(m_model, -1);
        repaint(kGraphAndBarsArea);
    }
}

// Also works when no timer runs, as on closing or after OnTimer has killed it: the start picture,
// the settings button and the scroll bar are put into their stopped state in either case.
void CBrevikView::StopRun() {
    if (g_nRunTimer != 0) {
        KillTimer();
    }
    RemoveBanner();
    m_model.ClockStopped();
    SetRunningLook(false);
    m_ctrl->setEnabled(true);
    ShowScrollAtStop();
}

void CBrevikView::ShowScrollAtStop() {
    m_siHistory = m_model.ScrollAtStop();
    m_scrolling = true;
    m_scroll->setRange(0, m_siHistory.maximum);
    m_scroll->setPageStep(1);
    m_scroll->setValue(m_siHistory.position);
    m_scrolling = false;
    // Without an arrow to either side there is nowhere to scroll, so the bar stays grey.
    m_scroll->setEnabled(m_siHistory.leftArrow || m_siHistory.rightArrow);
}

// Translates Qt's slider actions into the model's scroll codes and lets the model decide the
// position. Qt emits actionTriggered after it has moved sliderPosition but before it changes the
// value, so the dragged position can be read here and still be corrected by setSliderPosition.
void CBrevikView::OnScrollAction(int action) {
    using S = CFoodChainModel;
    S::ScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = S::LINE_LEFT;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = S::LINE_RIGHT;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = S::PAGE_LEFT;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = S::PAGE_RIGHT;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = S::LEFT_END;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = S::RIGHT_END;
        break;
    case QAbstractSlider::SliderMove:
        code = S::THUMB;
        break;
    default:
        return;
    }
    CFoodChainModel::ScrollState state = m_siHistory;
    const bool moved = m_model.Scroll(code, m_scroll->sliderPosition(), state);
    m_siHistory = state;
    // The bar shows the model's thumb, not the one Qt computed.
    m_scroll->setSliderPosition(m_siHistory.position);
    if (moved) {
        m_picture.DrawHistoryGraph(m_model, -1);
        repaint(kGraphArea);
    }
}

void CBrevikView::Quit() {
    if (g_nRunTimer != 0) {
        KillTimer();
    }
    RemoveBanner();
    // Queued, so that the click or key handler returns before the close question opens.
    QMetaObject::invokeMethod(window(), "close", Qt::QueuedConnection);
}

void CBrevikView::RestartRun() {
    // Only the three starting counts are restored; meals, times and speeds stay as the model has
    // them. An entered 0 becomes 1, so each kind starts with at least one.
    m_model.m_nCarnivores = static_cast<std::uint16_t>(std::max(1u, m_entered.values[0]));
    m_model.m_nHerbivores = static_cast<std::uint16_t>(std::max(1u, m_entered.values[4]));
    m_model.m_nPlants = static_cast<std::uint16_t>(std::max(1u, m_entered.values[8]));
    InitPopulations();
}

// The indices follow the rows of the settings dialog: 0 to 3 for carnivores, 4 to 7 for
// herbivores, 8 and 9 for plants. The narrowing casts rely on the dialog's limits, none of which
// is above 100.
void CBrevikView::TakeOver(const SettingValues& values) {
    m_entered = values;
    const auto& v = values.values;
    m_model.m_nCarnivores = static_cast<std::uint16_t>(v[0]);
    m_model.m_nCarnivoreMeals = static_cast<std::uint16_t>(v[1]);
    m_model.m_nCarnivoreStarveTicks = TicksFromSeconds(v[2]);
    m_model.m_dCarnivoreSpeed = SpeedFromPercent(v[3]);
    m_model.m_nHerbivores = static_cast<std::uint16_t>(v[4]);
    m_model.m_nHerbivoreMeals = static_cast<std::uint16_t>(v[5]);
    m_model.m_nHerbivoreStarveTicks = TicksFromSeconds(v[6]);
    m_model.m_dHerbivoreSpeed = SpeedFromPercent(v[7]);
    m_model.m_nPlants = static_cast<std::uint16_t>(v[8]);
    m_model.m_nPlantSpreadTicks = TicksFromSeconds(v[9]);
}

void CBrevikView::OpenSettings() {
    const bool wasRunning = g_nRunTimer != 0;
    // Timer and clock are halted together, and a cancelled dialog starts both again below.
    if (wasRunning) {
        KillTimer();
        m_model.ClockStopped();
    }
    RemoveBanner();
    m_sounds.Stop();
    m_nFocusButton = 0;

    SettingValues shown = m_entered;
    // The two meal numbers are shown as the model has them now, the others as they were last
    // entered.
    shown.values[1] = m_model.m_nCarnivoreMeals;
    shown.values[5] = m_model.m_nHerbivoreMeals;
    CSettingDlg dialog(shown, &m_sounds, this);
    m_bSettingsOpen = 1;
    const int result = dialog.exec();
    m_bSettingsOpen = 0;
    if (result == QDialog::Rejected) {
        if (wasRunning) {
            StartTimer();
            m_model.ClockStarted();
        }
        return;
    }
    // InitPopulations below already builds a new run; with the flag left set, the next StartStop
    // would build it once more.
    m_model.m_bRunEnded = false;
    TakeOver(dialog.values());
    InitPopulations();
    m_start->setEnabled(true);
    repaint();
    if (wasRunning) {
        StartTimer();
        // The new run counts its time from now, while the cancelled dialog above resumes the old
        // clock.
        m_model.m_tStart = m_model.Now();
    }
}

int CBrevikView::OnQueryClose(bool closeRequested) {
    // Stopping comes first, so that no tick runs behind the question. The answer No therefore
    // leaves the run stopped, to be continued with the start button.
    StopRun();
    if (closeRequested) {
        return 1;
    }
    platform::MessageBoxRequest request;
    request.owner = this;
    request.caption = platform::sjis("食物連鎖ｼﾐｭﾚｰｼｮﾝ");
    request.text = platform::sjis("終了します。よろしいですか？");
    request.buttons = platform::BoxButtons::YesNo;
    request.icon = platform::BoxIcon::Question;
    return platform::showMessageBox(request) == platform::BoxYes ? 1 : 0;
}

bool CBrevikView::OnEnter() {
    if (m_bSettingsOpen != 0) {
        return false;
    }
    // The id is 0 from the opening of the dialog until a button paints itself focused or
    // InitPopulations sets it; during that time Enter is not taken.
    switch (m_nFocusButton) {
    case IDC_STARTSTOP:
        StartStop();
        return true;
    case IDC_QUIT:
        Quit();
        return true;
    case IDC_CTRL:
        OpenSettings();
        return true;
    default:
        return false;
    }
}

void CBrevikView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        OnTimer();
        return;
    }
    QWidget::timerEvent(event);
}

void CBrevikView::OnTimer() {
    // The timer is off for the whole step, so no second tick can come in while a message box runs
    // its own event loop. The next interval begins only when StartTimer is called below, after the
    // drawing is done.
    KillTimer();
    const StepReport report = m_model.Step(m_sounds.current());
    m_picture.DrawStep(m_model, report);
    if (report.historyFailed) {
        update();
        return;
    }
    // repaint draws before it returns, while update waits for the event loop: without a new sample
    // the field is drawn at once, with one the bars.
    if (!report.sampleRecorded) {
        update(kGraphArea);
        repaint(kFieldArea);
    } else {
        update(kFieldArea);
        update(kGraphArea);
        repaint(kBarsArea);
    }
    if (report.sound) {
        // Both kinds play asynchronously, since waiting for a sound to end would hold up the run.
        m_sounds.PlaySoundResource(report.sound->index, report.sound->looped
                                                            ? common::SND_ASYNC | common::SND_LOOP
                                                            : common::SND_ASYNC);
    }
    if (report.continues) {
        StartTimer();
    } else if (report.completed) {
        // The timer is already off; the call brings back the stopped look and the scroll bar
        // before the box opens.
        StopRun();
        Say(this, "おめでとう！ ５分間続けられました。", platform::BoxIcon::Information);
    } else if (report.extinct) {
        StopRun();
        Say(this,
            report.extinctKind + "が絶滅しました。\n\n       記録" +
                std::to_string(report.elapsed) + "秒",
            platform::BoxIcon::Warning);
    }
}

void CBrevikView::paintEvent(QPaintEvent* event) {
    if (!m_pictureReady) {
        return;
    }
    QPainter p(this);
    // Source and target are the same rectangle, so the exposed part is copied without scaling.
    p.drawImage(event->rect(), m_picture.image(), event->rect());
    if (!m_textPreparationStarted) {
        m_textPreparationStarted = true;
        PrepareTextLater();
    }
}

void CBrevikView::PrepareTextLater() {
    // Once the first picture is on the screen, a piece a turn of the event
    // loop, before any tick needs it.
    QTimer::singleShot(0, this, [this] {
        // Each turn does one piece and asks for another as long as PrepareText returns true. With
        // the view as context, Qt drops a pending call when the view is destroyed.
        if (m_picture.PrepareText()) {
            PrepareTextLater();
        }
    });
}

void CBrevikView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_pictureReady) {
        repaint();
    }
}

} // namespace simulations::brevik
