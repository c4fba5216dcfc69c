// The binder's attached sounds heard at the sink of a sound server of the
// test's own, through the command strings the document sends; nothing
// waits without a server, and one that comes up later is heard.

#include "folvane/sound/device_output.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"
#include "platform/testing/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace folvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(OpenSoundOutput, WithoutAServerNothingWaits) {
    // The test main points PULSE_SERVER at a socket that is not there. The
    // bound is far below the sound's length and a connection's retries, far
    // above a loaded machine's delays.
    platform::test_support::TempDir folder;
    const std::string wave = folder.path() + "/long.wav";
    outside::WriteFile(wave, outside::ToneWave({30.0, 440, 22050, 1, 16}));
    const auto start = Clock::now();
    MciSound sound(OpenSoundOutput());
    for (const std::string& c :
         {"open " + wave + " alias music", std::string("play music"), std::string("stop music")})
        EXPECT_EQ(sound.SendCommand(c), MciSound::MCI_OK) << c;
    EXPECT_LT(Clock::now() - start, 10s);
}

class DeviceSoundOutputTest : public outside::SoundServerTest {
protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        output = OpenSoundOutput();
        ASSERT_NE(dynamic_cast<DeviceSoundOutput*>(output.get()), nullptr);
        sound = std::make_unique<MciSound>(std::move(output));
    }
    std::string Write(const char* name, const std::vector<char>& bytes) {
        const std::string path = folder.path() + "/" + name;
        outside::WriteFile(path, bytes);
        return path;
    }
    // Sends the commands; then waits for the sound they start to end, the
    // window thread's events served meanwhile; its length.
    double Heard(std::initializer_list<std::string> commands) {
        const std::int64_t since = Recorder().Frames();
        for (const std::string& c : commands)
            EXPECT_EQ(sound->SendCommand(c), MciSound::MCI_OK) << c;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSound(0ms, since); },
                                    static_cast<int>(outside::kSoundStartDeadline.count())))
            << "nothing heard";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSilence(300ms, 0ms); }, 30000));
        return Recorder().SecondsHeard(since);
    }

    platform::test_support::TempDir folder;
    std::unique_ptr<SoundOutput> output;
    std::unique_ptr<MciSound> sound;
};

TEST_F(DeviceSoundOutputTest, APagesWaveMp3AndMidiSoundsAreHeardForTheirLength) {
    // The commands of the page's sound table: WAV by its path without
    // quotation marks, MP3 and MIDI in quotation marks.
    const std::string wave = Write("chime.wav", outside::ToneWave({0.7, 440, 22050, 1, 16}));
    EXPECT_NEAR(Heard({"open " + wave + " alias music", "play music"}), 0.7, 0.07);
    const std::string mp3 = Write("voice.mp3", outside::ToneMp3(0.9));
    EXPECT_NEAR(
        Heard({"stop music", "close music", "open \"" + mp3 + "\" alias music", "play music"}), 0.9,
        0.09);
    const std::string midi = Write("tune.mid", outside::MidiTune(4));
    EXPECT_NEAR(
        Heard({"stop music", "close music", "open \"" + midi + "\" alias bgm", "play bgm from 0"}),
        outside::MidiTuneSeconds(4), outside::MidiTuneSeconds(4) * 0.1);
}

// A binder started while no sound server runs: once a server is up, the
// next sound is heard.
TEST_F(DeviceSoundOutputTest, AServerThatComesUpAfterTheStartIsHeardFromTheNextSound) {
    outside::OwnSoundServer server;
    server->Stop();
    sound = std::make_unique<MciSound>(OpenSoundOutput());
    const std::string wave = Write("chime.wav", outside::ToneWave({0.7, 440, 22050, 1, 16}));
    ASSERT_EQ(sound->SendCommand("open " + wave + " alias music"), MciSound::MCI_OK);
    ASSERT_EQ(sound->SendCommand("play music"), MciSound::MCI_OK);

    server->Start();
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    for (const char* c : {"stop music", "play music"})
        ASSERT_EQ(sound->SendCommand(c), MciSound::MCI_OK) << c;
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.WaitForSound(0ms); },
                                static_cast<int>(outside::kSoundStartDeadline.count())))
        << "the next sound is heard";
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.WaitForSilence(300ms, 0ms); }, 30000));
    EXPECT_NEAR(recorder.SecondsHeard(), 0.7, 0.07);
}

TEST_F(DeviceSoundOutputTest, StopEndsMusicAndBgm) {
    const std::string wave = Write("long.wav", outside::ToneWave({6.0}));
    const std::string midi = Write("long.mid", outside::MidiTune(16));
    const struct {
        std::string open, play, stop;
    } cases[] = {
        {"open " + wave + " alias music", "play music", "stop music"},
        {"open \"" + midi + "\" alias bgm", "play bgm from 0", "stop bgm"},
    };
    for (const auto& c : cases) {
        const std::int64_t since = Recorder().Frames();
        ASSERT_EQ(sound->SendCommand(c.open), MciSound::MCI_OK);
        ASSERT_EQ(sound->SendCommand(c.play), MciSound::MCI_OK);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSound(0ms, since); },
                                    static_cast<int>(outside::kSoundStartDeadline.count())))
            << c.play;
        // Stopped once half a second of it was heard.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().SecondsHeard(since) >= 0.5; }, 30000))
            << c.play;
        ASSERT_EQ(sound->SendCommand(c.stop), MciSound::MCI_OK);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSilence(300ms, 0ms); }, 30000))
            << c.stop;
        EXPECT_LT(Recorder().SecondsHeard(since), 1.5) << c.stop;
    }
    // A sound still playing ends with the player.
    const std::int64_t since = Recorder().Frames();
    ASSERT_EQ(sound->SendCommand("play music"), MciSound::MCI_OK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSound(0ms, since); },
                                static_cast<int>(outside::kSoundStartDeadline.count())));
    sound.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Recorder().WaitForSilence(300ms, 0ms); }, 30000));
    EXPECT_LT(Recorder().SecondsHeard(since), 1.5);
}

} // namespace
} // namespace folvane
