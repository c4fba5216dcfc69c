#pragma once
// The food-chain view: the picture of the field, graph and bars, the three
// picture buttons START/STOP, CTRL and QUIT, the history scroll bar, and the
// run control behind them. The model runs one step per 250 ms tick.

#include "simulations/science/brevik/app/brevik_sound.h"
#include "simulations/science/brevik/app/setting_dlg.h"
#include "simulations/science/brevik/model/food_chain.h"
#include "simulations/science/brevik/view/food_chain_picture.h"

#include "simulations/common/resources.h"

#include <QBasicTimer>
#include <QWidget>

class QScrollBar;

namespace simulations::brevik {

class CImageButton;

enum : int { IDC_STARTSTOP = 1021, IDC_QUIT = 1022, IDC_CTRL = 1023 };

class CBrevikView : public QWidget {
    Q_OBJECT
public:
    CBrevikView(common::ResourceModule module, RandomSource& random,
                std::function<std::time_t()> clock, QWidget* parent = nullptr);

    // The layout, the picture and the first run.
    void OnInitialUpdate();

    void StartStop();
    void StopRun();
    void Quit();
    void OpenSettings();
    void RestartRun();
    // The frame's close question: 1 may close.
    int OnQueryClose(bool closeRequested);
    // Enter: the action of the button with the focus; false when not taken.
    bool OnEnter();

    bool running() const { return g_nRunTimer != 0; }
    bool settingsOpen() const { return m_bSettingsOpen != 0; }
    int focusButton() const { return m_nFocusButton; }
    CFoodChainModel& model() { return m_model; }
    const CFoodChainPicture& picture() const { return m_picture; }
    CImageButton* button(int id) const;
    QScrollBar* historyBar() const { return m_scroll; }
    const SettingValues& entered() const { return m_entered; }
    CBrevikSounds& sounds() { return m_sounds; }
    // The step, as the timer runs it.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void InitPopulations();
    void SetRunningLook(bool running);
    void StartTimer();
    void KillTimer();
    void RemoveBanner();
    void ShowScrollAtStop();
    void OnScrollAction(int action);
    void TakeOver(const SettingValues& values);
    void ShowMemoryMessage();
    void PrepareTextLater();

    common::ResourceModule m_module;
    CBrevikSounds m_sounds;
    CFoodChainModel m_model;
    CFoodChainPicture m_picture;
    SettingValues m_entered;
    CImageButton* m_start = nullptr;
    CImageButton* m_ctrl = nullptr;
    CImageButton* m_quit = nullptr;
    QScrollBar* m_scroll = nullptr;
    CFoodChainModel::ScrollState m_siHistory;
    QBasicTimer m_timer;
    int g_nRunTimer = 0;
    int m_nFocusButton = 0;
    int m_bSettingsOpen = 0;
    bool m_pictureReady = false;
    bool m_textPreparationStarted = false;
    bool m_scrolling = false;
};

} // namespace simulations::brevik
