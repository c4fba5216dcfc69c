// Sound files heard at the sink of a sound server of the test's own: WAV and
// MP3 through the file player, MIDI rendered with the General MIDI font.

#include "platform/sound/file_player.h"
#include "platform/sound/midi_source.h"
#include "platform/sound/pcm_player.h"
#include "platform/sound/sound_file_source.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"
#include "platform/testing/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace platform::sound {
namespace {

using namespace std::chrono_literals;

// Googletest makes a new fixture object for each test, so each test writes into a folder of its
// own and the same file name can be used again in the next one.
class SoundFilesTest : public outside::SoundServerTest {
protected:
    std::string Write(const char* name, const std::vector<char>& bytes) {
        // The path is handed back so that a call can stand directly inside a play() call.
        const std::string path = folder.path() + "/" + name;
        outside::WriteFile(path, bytes);
        return path;
    }
    // The seconds heard since frame `since`, once the sound that began
    // then and the player's play both ended.
    double HeardSince(std::int64_t since, const std::function<bool()>& playing) {
        // The order of the waits matters: the recording is silent until the sound reaches it, so a
        // wait for silence made first could end before anything was heard. The checks are EXPECT
        // and not ASSERT because an ASSERT returns without a value, which a function returning
        // double can't do.
        EXPECT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since))
            << "nothing heard";
        // qWaitFor runs the event loop between its looks at the predicate, which a plain sleep
        // would not do.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !playing(); },
                                    static_cast<int>(outside::kSoundStartDeadline.count())))
            << "the player plays on";
        EXPECT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline))
            << "no end heard";
        return Recorder().SecondsHeard(since);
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
    // One player serves all the cases, so each file after the first also shows that a player whose
    // sound has ended takes another.
    FilePlayer player;
    for (const auto& c : cases) {
        // The mark is taken before play(), so the start of this sound is counted and the sounds of
        // earlier cases are not.
        const std::int64_t since = Recorder().Frames();
        player.play(QString::fromStdString(Write(c.name, c.bytes)));
        EXPECT_NEAR(HeardSince(since, [&] { return player.playing(); }), c.seconds, c.seconds * 0.1)
            << c.name;
    }
}

TEST_F(SoundFilesTest, StopEndsAFileAndABrokenFilePlaysNothing) {
    FilePlayer player;
    player.play(QString::fromStdString(Write("long.wav", outside::ToneWave({5.0}))));
    // Waiting until 0.3 s are heard makes sure that stop() meets a file that sounds, not one still
    // on its way to the server.
    ASSERT_TRUE(Recorder().WaitForLength(0.3, outside::kSoundStartDeadline));
    player.stop();
    EXPECT_FALSE(player.playing());
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline));
    EXPECT_LT(Recorder().SecondsHeard(), 2.5) << "not the whole 5 s";

    const std::int64_t since = Recorder().Frames();
    // The first file is an ID3 tag's opening letters and three more bytes, with no audio behind
    // them; the second path is never written.
    for (const std::string& path :
         {Write("broken.mp3", {'I', 'D', '3', 0, 1, 2}), folder.path() + "/missing.wav"}) {
        // The player hands its voice what the file gives: nothing.
        EXPECT_EQ(makeSoundFileSource(path), nullptr) << path;
        player.play(QString::fromStdString(path));
        EXPECT_FALSE(player.playing()) << path;
    }
    // What the voice plays next is the first sound since.
    player.play(QString::fromStdString(Write("tone.wav", outside::ToneWave({0.3}))));
    // The count runs from before the broken files, so more than 0.03 s of sound from them would
    // push the sum out of its bounds.
    EXPECT_NEAR(HeardSince(since, [&] { return player.playing(); }), 0.3, 0.03)
        << "the broken files sounded, or the next one did not";
}

TEST_F(SoundFilesTest, AMidiTuneIsHeardForItsLength) {
    auto source = makeMidiSource(Write("tune.mid", outside::MidiTune(4)));
    ASSERT_NE(source, nullptr);
    PcmPlayer player;
    player.playToEnd(std::move(source));
    // playToEnd() has already waited for the voice, so the predicate reports nothing playing.
    // Frame 0 takes in the whole recording, as this tune is the test's only sound.
    EXPECT_NEAR(HeardSince(0, [] { return false; }), outside::MidiTuneSeconds(4),
                outside::MidiTuneSeconds(4) * 0.1);
}

TEST_F(SoundFilesTest, AMidiTuneEndsWhenStopped) {
    PcmPlayer player;
    player.play(makeMidiSource(Write("tune.mid", outside::MidiTune(16))));
    ASSERT_TRUE(Recorder().WaitForLength(0.5, outside::kSoundStartDeadline));
    player.stop();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline));
    EXPECT_LT(Recorder().SecondsHeard(), outside::MidiTuneSeconds(16) / 2) << "not the whole tune";
}

// A null source means that the file is missing or not MIDI; a lacking font is told differently, by
// a source that reads as empty.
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
    // The variable stays set until after the read, so the test holds whether the font is looked up
    // when the source is made or at its first read.
    auto source = makeMidiSource(tune);
    ASSERT_NE(source, nullptr);
    char buffer[4096];
    EXPECT_EQ(source->read(buffer, sizeof buffer), 0u);
    ::unsetenv("VALTO_SOUND_FONT");
}

} // namespace
} // namespace platform::sound
