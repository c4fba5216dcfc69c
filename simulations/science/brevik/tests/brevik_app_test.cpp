// The food-chain program in the test process: a private runtime folder (for
// the shared mutex) and current folder (for veder.ini), recorded message
// boxes and sounds, a clock the test moves, and real mouse and key events.

#include "simulations/science/brevik/app/brevik_app.h"
#include "simulations/science/brevik/app/image_button.h"

#include "simulations/common/sound.h"
#include "simulations/common/testing/window_fixture.h"

#include "outside/sound-server/sound_server_fixture.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

namespace simulations::brevik {
namespace {

class BrevikAppTest : public common::test_support::SimulationWindowTest {
protected:
    ~BrevikAppTest() override {
        if (app) {
            if (CMainFrame* frame = app->mainFrame()) {
                app->m_bCloseRequested = 1;
                frame->close();
            }
            app->ExitInstance();
        }
        app.reset();
    }

    bool Start(const char* ini = nullptr) {
        if (ini != nullptr) {
            std::ofstream(work.path() + "/veder.ini") << ini;
        }
        app = std::make_unique<CBrevikApp>(&random, [this] { return now; });
        const char* argv[] = {"Brevik"};
        if (!app->InitInstance(1, argv)) {
            return false;
        }
        return QTest::qWaitForWindowExposed(app->mainFrame());
    }
    CBrevikView* view() { return app->mainFrame()->activeView(); }
    void Click(int id) {
        CImageButton* button = view()->button(id);
        QTest::mouseMove(button, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    CLibraryRandom random;
    std::time_t now = 100000;
    common::ScopedSoundRecorder sounds;
    std::unique_ptr<CBrevikApp> app;
};

TEST_F(BrevikAppTest, TheWindowShowsAFreshRunAndStartStopRunsIt) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app->mainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("食物連鎖シミュレーション"));
    EXPECT_EQ(view()->size(), QSize(600, 472));
    CFoodChainModel& model = view()->model();
    EXPECT_EQ(model.m_nCarnivores, 4);
    EXPECT_EQ(model.m_nHerbivores, 12);
    EXPECT_EQ(model.m_nPlants, 50);
    EXPECT_EQ(view()->focusButton(), IDC_QUIT);
    // The field's colour and a plant's on the picture.
    const QImage& picture = view()->picture().image();
    EXPECT_EQ(picture.pixelColor(12, 12), QColor(0, 51, 102));
    EXPECT_EQ(picture.pixelColor(model.m_aPlants[0] + 5, model.m_aPlants[1] + 5),
              QColor(153, 204, 153));

    Click(IDC_STARTSTOP);
    EXPECT_TRUE(view()->running());
    EXPECT_FALSE(view()->button(IDC_CTRL)->isEnabled());
    EXPECT_EQ(view()->button(IDC_STARTSTOP)->ShownBitmap(), 139); // running, focused
    EXPECT_EQ(sounds.playedIds().front(), IDSOUND_CLICK);
    // The animals move with the ticks.
    const WordArray before = model.m_aHerbivores;
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.m_aHerbivores != before; }, 30000));
    const auto ticking = [this] {
        return !QAbstractEventDispatcher::instance()->registeredTimers(view()).isEmpty();
    };
    EXPECT_TRUE(ticking());
    if (const char* binary = std::getenv("VALTO_BINARY_DIR")) {
        const std::string folder = std::string(binary) + "/screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(view()->grab().save(QString::fromStdString(folder + "/brevik-running.png")));
    }

    Click(IDC_STARTSTOP);
    EXPECT_FALSE(view()->running());
    EXPECT_TRUE(view()->button(IDC_CTRL)->isEnabled());
    // The ticks move them: with no timer left on the view nothing moves.
    EXPECT_FALSE(ticking()) << "the view still ticks";
}

TEST_F(BrevikAppTest, EnterOnQuitAsksAndNoKeepsTheProgram) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(view()->focusButton(), IDC_QUIT);
    answers = {platform::BoxNo};
    QTest::keyClick(view()->button(IDC_QUIT), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1; }, 10000));
    EXPECT_EQ(BoxTexts()[0], "終了します。よろしいですか？");
    EXPECT_TRUE(app->mainFrame()->isVisible());

    // The outside close request closes without the question.
    app->mainFrame()->OnRequestClose(0xCDCD);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->mainFrame()->isVisible(); }, 10000));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(BrevikAppTest, ThePointerFocusesAButtonAndEnterRunsItsAction) {
    ASSERT_TRUE(Start());
    // Resting on CTRL moves the focus there; Enter then opens the settings.
    CImageButton* ctrl = view()->button(IDC_CTRL);
    QTest::mouseMove(ctrl, ctrl->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->focusButton() == IDC_CTRL; }, 10000));
    const WordArray herbivores = view()->model().m_aHerbivores;
    bool seen = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(view()->settingsOpen());
        // Enter belongs to the dialog while it is open, not to the view.
        EXPECT_FALSE(view()->OnEnter());
        QTest::mouseClick(dialog->button(CSettingDlg::IDC_CANCEL), Qt::LeftButton);
    });
    QTest::keyClick(ctrl, Qt::Key_Return);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(view()->settingsOpen());
    EXPECT_EQ(view()->model().m_aHerbivores, herbivores); // Cancel changed nothing

    // Enter on START/STOP starts the run.
    // The window system gives the frame the keyboard back.
    app->mainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
    CImageButton* start = view()->button(IDC_STARTSTOP);
    QTest::mouseMove(start, start->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view()->focusButton() == IDC_STARTSTOP; }, 10000));
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_TRUE(view()->running());
}

TEST_F(BrevikAppTest, TheSettingsDialogFollowsTypingAndStartsANewRun) {
    ASSERT_TRUE(Start());
    struct Step {
        int field;
        const char* typed;
        int editAfter, sliderAfter;
        const char* message; // nullptr: none
    };
    std::vector<std::string> seenBoxes;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const Step steps[] = {
            // The herbivores' meals: 11 passes validation but lies beyond
            // the slider, so the slider's value comes back.
            {5, "11", 1, 1, nullptr},
            {5, "12", 1, 1, "1 から 11 までの整数を入力してください。"},
            {0, "0", 4, 4, "1 から 8 までの整数を入力してください。"},
            // Typing 1 then 0 passes through 1 and ends at 10.
            {4, "10", 10, 10, nullptr},
            {8, "80", 80, 80, nullptr},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.typed);
            boxes.clear();
            QLineEdit* edit = dialog->edit(s.field);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(s.typed));
            EXPECT_EQ(edit->text(), QString::number(s.editAfter));
            EXPECT_EQ(dialog->slider(s.field)->value(), s.sliderAfter);
            if (s.message != nullptr) {
                const auto texts = BoxTexts();
                EXPECT_NE(std::find(texts.begin(), texts.end(), s.message), texts.end());
            }
        }
        // Clearing an edit asks for a number and gives the last value back.
        boxes.clear();
        QLineEdit* speed = dialog->edit(3);
        speed->setFocus();
        speed->selectAll();
        QTest::keyClick(speed, Qt::Key_Backspace);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"正の整数を入力してください。"}));
        EXPECT_EQ(speed->text(), QStringLiteral("60"));
        QTest::mouseClick(dialog->button(CSettingDlg::IDC_RESTART), Qt::LeftButton);
    });
    Click(IDC_CTRL);
    EXPECT_FALSE(view()->settingsOpen());
    CFoodChainModel& model = view()->model();
    EXPECT_EQ(model.m_nHerbivores, 10);
    EXPECT_EQ(model.m_nPlants, 80);
    EXPECT_EQ(model.m_nCarnivores, 4);
    EXPECT_EQ(model.m_nHerbivoreMeals, 1);
    EXPECT_EQ(model.m_aHerbivores.size(), 60u);
    EXPECT_FALSE(view()->running()); // it was stopped: the new run waits for START

    // 初期設定 returns every value to the defaults.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<CSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edit(4)->text(), QStringLiteral("10")); // the entered counts
        QTest::mouseClick(dialog->button(CSettingDlg::IDC_DEFAULTS), Qt::LeftButton);
        EXPECT_EQ(dialog->edit(4)->text(), QStringLiteral("12"));
        EXPECT_EQ(dialog->slider(8)->value(), 50);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Click(IDC_CTRL);
    EXPECT_EQ(model.m_nHerbivores, 10); // Escape kept the run
}

TEST_F(BrevikAppTest, AnExtinctionEndsTheRunAndStartBeginsANewOne) {
    ASSERT_TRUE(Start());
    CFoodChainModel& model = view()->model();
    // Carnivores that starve at once: the last one after its grace.
    model.m_nCarnivoreStarveTicks = 1;
    Click(IDC_STARTSTOP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
    EXPECT_EQ(BoxTexts()[0], "肉食動物が絶滅しました。\n\n       記録0秒");
    EXPECT_FALSE(view()->running());
    EXPECT_TRUE(model.m_bRunEnded);
    EXPECT_NE(std::find(sounds.playedIds().begin(), sounds.playedIds().end(), IDSOUND_FAILS),
              sounds.playedIds().end());

    // START builds a new run from the entered counts and runs it.
    model.m_nCarnivoreStarveTicks = 76;
    Click(IDC_STARTSTOP);
    EXPECT_TRUE(view()->running());
    EXPECT_FALSE(model.m_bRunEnded);
    EXPECT_EQ(model.m_nCarnivores, 4);
}

TEST_F(BrevikAppTest, ASoundIsLoadedOnceAndAMissingOnePlaysNothing) {
    ASSERT_TRUE(Start());
    CBrevikSounds& player = view()->sounds();
    const int loads = player.loads();
    player.PlaySoundResource(IDSOUND_FOOD, common::SND_ASYNC);
    player.PlaySoundResource(IDSOUND_FOOD, common::SND_ASYNC);
    EXPECT_EQ(player.loads(), loads + 1);
    EXPECT_EQ(player.current(), IDSOUND_FOOD);
    player.PlaySoundResource(42, common::SND_ASYNC);
    EXPECT_EQ(player.current(), -1);
}

TEST_F(BrevikAppTest, ASecondSimulationEndsSilentlyUnlessDuplicatesAreAllowed) {
    auto holder = common::SimulationMutex::Claim(false);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(boxes.empty());
    app.reset();
    EXPECT_TRUE(Start("[INIT]\nALLOW_DUP=1\n"));
}

// Sounds measured without the gaps between them, as clicks close together
// would make one span of the recording's usual measure.
double ClicksHeard(const outside::MonitorRecorder& recorder) {
    double seconds = 0;
    for (const outside::SoundSpan& span : recorder.Spans(300, std::chrono::milliseconds(1)))
        seconds += span.seconds();
    return seconds;
}

// The program's sounds heard at the sink of a sound server of the test's own.
class BrevikSoundTest : public BrevikAppTest {
protected:
    void SetUp() override {
        BrevikAppTest::SetUp();
        outside::StartListeningSink(sink);
    }
    outside::MonitorRecorder& Recorder() { return sink->Recorder(); }

    std::unique_ptr<outside::ListeningSink> sink;
};

TEST_F(BrevikSoundTest, TheClickIsHeardAndTheProgramsEndEndsItsSounds) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(Start());
    Click(IDC_STARTSTOP);
    ASSERT_TRUE(view()->running());
    // The click (40 ms) is played synchronously: heard when the click returns.
    EXPECT_NEAR(ClicksHeard(Recorder()), 0.04, 0.02);
    Click(IDC_STARTSTOP); // clicks again
    ASSERT_TRUE(Recorder().WaitForSilence(200ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(ClicksHeard(Recorder()), 0.08, 0.03) << "the second click";

    // The congratulation (0.6 s) looped, as the run plays its looped sounds.
    const common::ResourceModule module;
    const std::int64_t since = Recorder().Frames();
    ASSERT_TRUE(common::PlaySoundResource(module, 8, common::SND_ASYNC | common::SND_LOOP));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since));
    ASSERT_TRUE(Recorder().WaitForLength(0.2 + 1.3, outside::kSoundStartDeadline))
        << "the loop played on";
    const double atEnd = Recorder().SecondsHeard(since);
    app->m_bCloseRequested = 1;
    app->mainFrame()->close();
    app->ExitInstance();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline));
    EXPECT_LT(Recorder().SecondsHeard(since), atEnd + 1.0) << "the loop ended with the program";
}

TEST_F(BrevikSoundTest, AServerThatComesUpAfterTheStartIsHeardFromTheNextClick) {
    using namespace std::chrono_literals;
    outside::OwnSoundServer server;
    server->Stop();
    ASSERT_TRUE(Start());
    Click(IDC_STARTSTOP);
    Click(IDC_STARTSTOP);
    EXPECT_FALSE(view()->running());

    server->Start();
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    Click(IDC_STARTSTOP);
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline)) << "the next click is heard";
    ASSERT_TRUE(recorder.WaitForSilence(200ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(ClicksHeard(recorder), 0.04, 0.02);
}

// A server that hangs (stopped by a signal) holds no click up: the window
// goes on. Should a click wait all the same, the server is woken after a
// generous time, so that the test ends and tells it.
TEST_F(BrevikSoundTest, ClicksReturnWhileTheServerHangs) {
    using namespace std::chrono_literals;
    outside::OwnSoundServer server;
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    ASSERT_TRUE(Start());
    Click(IDC_STARTSTOP);
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline));
    ASSERT_TRUE(view()->running());

    server->Suspend();
    std::promise<void> clicked;
    std::atomic<bool> woken{false};
    std::thread watch([&, done = clicked.get_future()] {
        if (done.wait_for(20s) != std::future_status::ready) {
            woken = true;
            server->Resume();
        }
    });
    Click(IDC_STARTSTOP); // stops
    Click(IDC_STARTSTOP); // runs again, with its sounds
    clicked.set_value();
    watch.join();
    server->Resume();
    EXPECT_FALSE(woken) << "a click waited for the hanging server";
    EXPECT_TRUE(view()->running());

    const std::int64_t since = recorder.Frames();
    Click(IDC_STARTSTOP);
    EXPECT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline, since))
        << "a click after the server woke is heard";
}

class SteadyRandom : public RandomSource {
public:
    int Rand() override { return next = (next * 75 + 74) % 65537 % 32768; }
    void Seed(unsigned seed) override { next = static_cast<int>(seed % 32768); }

private:
    int next = 1;
};

TEST(FoodChainPictureTest, PreparingTheTextDrawsNothingIntoThePicture) {
    SteadyRandom random;
    std::time_t now = 5000;
    CFoodChainModel model(random, [&] { return now; });
    model.InitPopulations();
    model.ClockStarted();
    for (int t = 0; t < 80; ++t) {
        now += t % 4 == 3 ? 1 : 0;
        model.Step(-1);
    }
    // The view's first picture; the text prepared once it is shown; a tick.
    CFoodChainPicture plain;
    CFoodChainPicture prepared;
    for (CFoodChainPicture* picture : {&plain, &prepared}) {
        picture->DrawStatic();
        picture->DrawField(model);
        picture->DrawHistoryGraph(model, 0);
        picture->DrawBars(model);
    }
    int pieces = 1;
    while (prepared.PrepareText()) {
        ASSERT_LT(++pieces, 10) << "the preparation never ends";
    }
    EXPECT_FALSE(prepared.PrepareText());
    model.m_nBannerSeconds = 100;
    for (CFoodChainPicture* picture : {&plain, &prepared}) {
        SteadyRandom place;
        picture->DrawField(model);
        picture->DrawHistoryGraph(model, 19);
        picture->PrepareBanner(model, place);
        picture->DrawBanner();
    }
    EXPECT_EQ(plain.image(), prepared.image());
}

} // namespace
} // namespace simulations::brevik
