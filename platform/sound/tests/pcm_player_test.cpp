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
        // Heard to its end when the call returns.
        const std::vector<SoundSpan> heard = spans();
        ASSERT_FALSE(heard.empty());
        const SoundSpan& last = heard.back();
        EXPECT_GE(last.firstFrame, since);
        EXPECT_NEAR(last.seconds(), c.seconds, c.seconds * 0.1)
            << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits";
        ASSERT_TRUE(Recorder().WaitForSilence(100ms, 2s));
    }
    EXPECT_EQ(spans().size(), std::size(cases));
}

TEST_F(PcmPlayerTest, ALoopPlaysUntilStopped) {
    PcmPlayer player;
    player.play(tone({0.1, 440, 22050, 1, 16}, true));
    ASSERT_TRUE(Recorder().WaitForLength(0.5, outside::kSoundStartDeadline))
        << "the 0.1 s sound repeats";
    const double atStop = spans().back().seconds();
    player.stop();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, 2s));
    const std::vector<SoundSpan> heard = spans();
    ASSERT_EQ(heard.size(), 1u) << "one unbroken sound";
    EXPECT_LT(heard[0].seconds(), atStop + 0.3) << "the loop ends when stopped";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(spans().size(), 1u) << "nothing after the stop";
}

TEST_F(PcmPlayerTest, ANewSoundReplacesTheOneThatPlays) {
    PcmPlayer player;
    player.play(tone({3.0, 440, 22050, 1, 16}));
    ASSERT_TRUE(Recorder().WaitForLength(0.3, outside::kSoundStartDeadline));
    const double atSwitch = spans().back().seconds();
    player.playToEnd(tone({0.3, 880, 22050, 1, 16}));
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, 2s));
    const std::vector<SoundSpan> heard = spans();
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard[0].seconds() + (heard.size() > 1 ? heard[1].seconds() : 0), atSwitch + 0.3,
                0.1)
        << "the first sound ends where the second begins";
}

TEST_F(PcmPlayerTest, TheSoundEndsWithThePlayer) {
    auto player = std::make_unique<PcmPlayer>();
    player->play(tone({3.0, 440, 22050, 1, 16}));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    player.reset();
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, 2s));
    ASSERT_EQ(spans().size(), 1u);
    EXPECT_LT(spans()[0].seconds(), 1.0);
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
