// The PCM voice, heard at the sink of a sound server of the test's own.

#include "platform/sound/pcm_player.h"
#include "platform/sound/server_probe.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform::sound {
namespace {

using namespace std::chrono_literals;
using outside::SoundSpan;
using outside::ToneSpec;

std::unique_ptr<PcmSource> tone(const ToneSpec& spec, bool loop = false) {
    const std::vector<char> pcm = outside::TonePcm(spec);
    return makeClipSource({spec.rate, spec.channels, spec.bits},
                          QByteArray(pcm.data(), static_cast<qsizetype>(pcm.size())), loop);
}

TEST(SoundServerProbe, NoServerAnswersWhereNoneRuns) {
    // The test main points PULSE_SERVER at a socket that is not there.
    EXPECT_FALSE(soundServerAnswers());
}

TEST(ClipSource, GivesWholeFramesOnceOrOverAndOver) {
    const QByteArray five("\1\2\3\4\5", 5); // two 16-bit frames and a stray byte
    char buffer[16];
    auto once = makeClipSource({8000, 1, 16}, five, false);
    EXPECT_EQ(once->read(buffer, 3), 2u);
    EXPECT_EQ(once->read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(once->read(buffer, sizeof buffer), 0u);
    auto loop = makeClipSource({8000, 1, 16}, five, true);
    EXPECT_EQ(loop->read(buffer, 10), 10u);
    EXPECT_EQ(QByteArray(buffer, 10), QByteArray("\1\2\3\4\1\2\3\4\1\2", 10));
    EXPECT_EQ(makeClipSource({8000, 1, 16}, {}, true)->read(buffer, 8), 0u);
}

class PcmPlayerTest : public outside::SoundServerTest {
protected:
    std::vector<SoundSpan> spans() { return Recorder().Spans(); }
};

TEST_F(PcmPlayerTest, TheServerAnswers) {
    EXPECT_TRUE(soundServerAnswers());
}

TEST_F(PcmPlayerTest, FormatsAreHeardForTheirLength) {
    const ToneSpec cases[] = {
        {0.5, 440, 22050, 1, 16},
        {0.4, 660, 11025, 1, 8},
        {0.3, 880, 44100, 2, 16},
    };
    PcmPlayer player;
    for (const ToneSpec& c : cases) {
        const std::int64_t since = Recorder().Frames();
        player.playToEnd(tone(c));
        // Heard to its end when the call returns; the recording follows.
        ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since));
        ASSERT_TRUE(Recorder().WaitForSilence(100ms, outside::kSoundStartDeadline));
        EXPECT_NEAR(Recorder().SecondsHeard(since), c.seconds, c.seconds * 0.1)
            << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits";
    }
}

TEST_F(PcmPlayerTest, ALoopPlaysUntilStopped) {
    PcmPlayer player;
    player.play(tone({0.1, 440, 22050, 1, 16}, true));
    ASSERT_TRUE(Recorder().WaitForLength(0.5, outside::kSoundStartDeadline))
        << "the 0.1 s sound repeats";
    const double atStop = Recorder().SecondsHeard();
    player.stop();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline))
        << "the loop ends when stopped";
    const double heard = Recorder().SecondsHeard();
    EXPECT_LT(heard, atStop + 1.0) << "what the server still held, no more";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Recorder().SecondsHeard(), heard) << "nothing after the stop";
}

// The first sound is soft, the second loud, so the recording tells which
// one the sink heard when, however long a loaded machine takes to switch.
TEST_F(PcmPlayerTest, ANewSoundReplacesTheOneThatPlays) {
    constexpr int kLoud = 32767 * 4 / 10;  // above the soft tone's peak, below the loud one's
    constexpr int kMixed = 32767 * 7 / 10; // above the loud one's: both at once
    PcmPlayer player;
    player.play(tone({10.0, 440, 22050, 1, 16, 0.15}));
    ASSERT_TRUE(Recorder().WaitForLength(0.3, outside::kSoundStartDeadline));
    player.playToEnd(tone({0.3, 880, 22050, 1, 16, 0.6}));
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline));
    const std::vector<SoundSpan> heard = spans();
    const std::vector<SoundSpan> loud = Recorder().Spans(kLoud);
    ASSERT_FALSE(heard.empty());
    ASSERT_FALSE(loud.empty()) << "the second sound was heard";
    const std::int64_t loudEnd = loud.back().firstFrame + loud.back().frames;
    EXPECT_LT(heard.front().firstFrame, loud.front().firstFrame) << "the first sound before it";
    EXPECT_LE(heard.back().firstFrame + heard.back().frames,
              loudEnd + outside::MonitorRecorder::kChunkFrames)
        << "nothing of the first sound after the second";
    double loudSeconds = 0;
    for (const SoundSpan& span : loud) {
        EXPECT_LT(span.peak, kMixed) << "the two sounds at once";
        loudSeconds += span.seconds();
    }
    EXPECT_GE(loudSeconds, 0.25) << "the second sound to its end";
}

TEST_F(PcmPlayerTest, TheSoundEndsWithThePlayer) {
    auto player = std::make_unique<PcmPlayer>();
    player->play(tone({3.0, 440, 22050, 1, 16}));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    player.reset();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline));
    EXPECT_LT(Recorder().SecondsHeard(), 2.0) << "not the whole 3 s";
}

TEST_F(PcmPlayerTest, BrokenSourcesPlayNothing) {
    PcmPlayer player;
    player.playToEnd(makeClipSource({0, 1, 16}, QByteArray(100, 'x'), false));
    player.playToEnd(makeClipSource({22050, 1, 12}, QByteArray(100, 'x'), false));
    player.playToEnd(makeClipSource({22050, 1, 16}, {}, false));
    player.playToEnd(nullptr);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(spans().empty());
}

} // namespace
} // namespace platform::sound
