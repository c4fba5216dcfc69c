// Sound files heard at the sink of a sound server of the test's own: WAV and
// MP3 through the file player, MIDI rendered with the General MIDI font.

#include "platform/sound/file_player.h"
#include "platform/sound/midi_source.h"
#include "platform/sound/pcm_player.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"
#include "platform/testing/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace platform::sound {
namespace {

using namespace std::chrono_literals;

class SoundFilesTest : public outside::SoundServerTest {
protected:
    std::string Write(const char* name, const std::vector<char>& bytes) {
        const std::string path = folder.path() + "/" + name;
        outside::WriteFile(path, bytes);
        return path;
    }
    // Waits until what began after `since` has ended; its length.
    double HeardSince(std::int64_t since, std::chrono::milliseconds timeout) {
        EXPECT_TRUE(Recorder().WaitForSound(timeout, since)) << "nothing heard";
        EXPECT_TRUE(Recorder().WaitForSilence(300ms, timeout)) << "no end heard";
        return Recorder().SecondsSince(since);
    }

    platform::test_support::TempDir folder;
};

TEST_F(SoundFilesTest, WaveAndMp3FilesAreHeardForTheirLength) {
    const struct {
        const char* name;
        std::vector<char> bytes;
        double seconds;
    } cases[] = {
        {"tone.wav", outside::ToneWave({0.8, 440, 22050, 1, 16}), 0.8},
        {"tone8.wav", outside::ToneWave({0.6, 660, 11025, 2, 8}), 0.6},
        {"tone.mp3", outside::ToneMp3(1.0), 1.0},
    };
    FilePlayer player;
    for (const auto& c : cases) {
        const std::int64_t since = Recorder().Frames();
        player.play(QString::fromStdString(Write(c.name, c.bytes)));
        EXPECT_NEAR(HeardSince(since, outside::kSoundStartDeadline), c.seconds, c.seconds * 0.1)
            << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !player.playing(); }, 10000)) << c.name;
    }
}

TEST_F(SoundFilesTest, StopEndsAFileAndABrokenFilePlaysNothing) {
    FilePlayer player;
    player.play(QString::fromStdString(Write("long.wav", outside::ToneWave({5.0}))));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    QTest::qWait(300);
    player.stop();
    EXPECT_FALSE(player.playing());
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, 2s));
    EXPECT_LT(Recorder().SecondsSince(0), 1.5);

    const std::int64_t since = Recorder().Frames();
    player.play(QString::fromStdString(Write("broken.mp3", {'I', 'D', '3', 0, 1, 2})));
    player.play(QString::fromStdString(folder.path() + "/missing.wav"));
    QTest::qWait(500);
    EXPECT_FALSE(Recorder().WaitForSound(0ms, since));
}

TEST_F(SoundFilesTest, AMidiTuneIsHeardForItsLength) {
    auto source = makeMidiSource(Write("tune.mid", outside::MidiTune(4)));
    ASSERT_NE(source, nullptr);
    PcmPlayer player;
    player.playToEnd(std::move(source));
    EXPECT_NEAR(HeardSince(0, outside::kSoundStartDeadline), outside::MidiTuneSeconds(4),
                outside::MidiTuneSeconds(4) * 0.1);
}

TEST_F(SoundFilesTest, AMidiTuneEndsWhenStopped) {
    PcmPlayer player;
    player.play(makeMidiSource(Write("tune.mid", outside::MidiTune(16))));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    std::this_thread::sleep_for(500ms);
    player.stop();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, 2s));
    EXPECT_LT(Recorder().SecondsSince(0), 1.5);
}

TEST(MidiSource, OnlyMidiFilesAreTaken) {
    platform::test_support::TempDir folder;
    const std::string wave = folder.path() + "/tone.wav";
    outside::WriteFile(wave, outside::ToneWave({}));
    EXPECT_EQ(makeMidiSource(wave), nullptr);
    EXPECT_EQ(makeMidiSource(folder.path() + "/missing.mid"), nullptr);
    const std::string tune = folder.path() + "/tune.mid";
    outside::WriteFile(tune, outside::MidiTune(2));
    EXPECT_NE(makeMidiSource(tune), nullptr);
}

TEST(MidiSource, WithoutASoundFontATuneEndsSilently) {
    platform::test_support::TempDir folder;
    const std::string tune = folder.path() + "/tune.mid";
    outside::WriteFile(tune, outside::MidiTune(2));
    ::setenv("VALTO_SOUND_FONT", (folder.path() + "/none.sf2").c_str(), 1);
    auto source = makeMidiSource(tune);
    ASSERT_NE(source, nullptr);
    char buffer[4096];
    EXPECT_EQ(source->read(buffer, sizeof buffer), 0u);
    ::unsetenv("VALTO_SOUND_FONT");
}

} // namespace
} // namespace platform::sound
