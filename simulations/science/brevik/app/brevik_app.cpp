/*
 * Starts the program, owns its parts and decides when its window may close. InitInstance reads the
 * switches, claims the mutex and only then builds the frame, whose constructor takes the switches,
 * the random source and the clock back from the application object. A close event is passed on to
 * the view, which stops the run and has the last word.
 */
#include "simulations/science/brevik/app/brevik_app.h"

#include "platform/first_paint.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include <ctime>

namespace simulations::brevik {

CMainFrame::CMainFrame(CBrevikApp& app, common::ResourceModule module)
    : m_app(app), m_view(new CBrevikView(std::move(module), app.random(), app.clock(), this)) {
    common::ApplyWindowSwitches(*this, app.switches(), app.topSwitch());
    common::PlaceFixedWindow(*this, QSize(kViewWidth, kViewHeight), !app.switches().topMost);
    m_view->move(0, 0);
    setWindowTitle(QStringLiteral("食物連鎖シミュレーション"));
}

long CMainFrame::OnRequestClose(unsigned long long wParam) {
    return common::HandleCloseRequest(*this, wParam, m_app.m_bCloseRequested);
}

void CMainFrame::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A nonzero m_bCloseRequested makes the view agree without asking; an answer other than 1
    // keeps the window open.
    if (m_view == nullptr || m_view->OnQueryClose(m_app.m_bCloseRequested != 0) == 1) {
        event->accept();
    } else {
        event->ignore();
    }
}

// m_random may point into this object, at m_libraryRandom; an empty clock is replaced by the C
// library's time.
CBrevikApp::CBrevikApp(RandomSource* random, std::function<std::time_t()> clock)
    : m_random(random != nullptr ? random : &m_libraryRandom), m_clock(std::move(clock)) {
    if (!m_clock) {
        m_clock = [] { return std::time(nullptr); };
    }
}

CBrevikApp::~CBrevikApp() {
    // qApp must still exist here, so the QApplication has to outlive this object.
    qApp->removeEventFilter(this);
}

bool CBrevikApp::InitInstance(int argc, const char* const* argv, common::ResourceModule module) {
    m_switches = common::ReadWindowSwitches(common::ResolveIniPath(".\\veder.ini"));
    m_hSingleInstanceMutex = common::SimulationMutex::Claim(m_switches.allowDup);
    if (!m_hSingleInstanceMutex) {
        return false;
    }
    m_sound.emplace(common::SoundDevice::AskLater{});
    // Must come before the frame, whose constructor reads topSwitch().
    g_bTopSwitch = common::HasTopSwitch(common::CommandLineText(argc, argv));
    m_frame = std::make_unique<CMainFrame>(*this, std::move(module));
    // The view is laid out and drawn before the frame shows, as the shell
    // command updates it first: buttons placed before they show need no
    // size of their own worked out from their texts.
    m_frame->activeView()->OnInitialUpdate();
    m_frame->show();
    m_frame->RegisterWindow();
    platform::afterFirstPaint(*m_frame, [this] { m_sound->Ask(); });
    qApp->installEventFilter(this);
    return true;
}

int CBrevikApp::ExitInstance() {
    m_sound.reset();
    if (m_hSingleInstanceMutex) {
        m_hSingleInstanceMutex->Release();
    }
    return 0;
}

bool CBrevikApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_frame) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sits on the application and so also sees keys meant for other windows; the
        // window test leaves Enter in the settings dialog to that dialog. When OnEnter declines,
        // the key goes its ordinary way.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget != nullptr &&
            widget->window() == m_frame.get() && m_frame->activeView()->OnEnter()) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace simulations::brevik
