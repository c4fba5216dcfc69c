// "テスト再生" heard: the sound dialog plays a chosen MIDI file through the
// binder's sound player on a sound server of the test's own, and its
// "キャンセル" ends the sound before the tune would.

#include "folvane/app/dialogs/file_link_sound_dialogs.h"
#include "folvane/app/tests/editor_view_fixture.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/sound/device_output.h"
#include "folvane/sound/mci_sound.h"
#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace folvane {
namespace {

using namespace std::chrono_literals;

class TestPlayHeardTest : public outside::SoundServerTest {};

TEST_F(TestPlayHeardTest, AChosenMidiFileIsHeardUntilCancel) {
    std::unique_ptr<SoundOutput> output = OpenSoundOutput();
    // Another kind of output would play nothing the recorder could hear, so the test stops here
    // instead of waiting for the deadline.
    ASSERT_NE(dynamic_cast<DeviceSoundOutput*>(output.get()), nullptr);
    MciSound sound(std::move(output));
    DocumentFixture f;
    const std::string tune = f.base.file("TUNE.MID");
    outside::WriteFile(tune, outside::MidiTune(8));
    ASSERT_GT(outside::MidiTuneSeconds(8), 3.0);

    CSoundPropertyDialog dialog(nullptr, *f.document, sound);
    std::int64_t since = 0;
    // Set up before DoModal, which blocks until the dialog closes; the clicks run inside its event
    // loop. The file choice is likewise prepared before the button that opens the file dialog.
    WhenShown<CSoundPropertyDialog>([&](CSoundPropertyDialog& shown) {
        ChooseInFileDialog(tune);
        QTest::mouseClick(shown.findChild<QPushButton*>("button1046"), Qt::LeftButton);
        // Taken before the play button is clicked, so sound recorded earlier cannot count as this
        // tune.
        since = Recorder().Frames();
        QTest::mouseClick(shown.findChild<QPushButton*>("button1049"), Qt::LeftButton);
        // The recorder is asked with no wait of its own, and qWaitFor keeps the event loop running
        // between the tries.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSound(0ms, since); },
                                    static_cast<int>(outside::kSoundStartDeadline.count())))
            << "nothing heard";
        QTest::mouseClick(shown.findChild<QPushButton*>("button2"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSilence(300ms, 0ms); }, 30000));
    const auto spans = Recorder().Spans();
    ASSERT_FALSE(spans.empty());
    // The last stretch of sound began after the click and ran under 2 seconds. A tune of over 3
    // seconds left to itself would exceed that, so the cancel ended it.
    EXPECT_GE(spans.back().firstFrame, since);
    EXPECT_LT(spans.back().seconds(), 2.0); // the tune lasts 4 s
    EXPECT_EQ(f.document->soundStarted, 0);
}

} // namespace
} // namespace folvane
