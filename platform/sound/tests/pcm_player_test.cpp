// The PCM voice, heard at the sink of a sound server of the test's own.

#include "platform/sound/pcm_player.h"
#include "platform/sound/server_probe.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::sound {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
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

TEST(SoundServerProbe, AServerThatDoesNotAnswerIsGivenUpAtTheLimit) {
    // A socket that takes connections and never answers, as a hung server's.
    platform::test_support::TempDir folder;
    const std::string path = folder.path() + "/native";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    const std::string nowhere = std::getenv("PULSE_SERVER");
    ::setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    const auto start = Clock::now();
    EXPECT_FALSE(soundServerAnswers(300ms));
    const auto took = Clock::now() - start;
    ::setenv("PULSE_SERVER", nowhere.c_str(), 1);
    ::close(fd);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s) << "far above a loaded machine's delays";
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

TEST(PcmPlayerWithoutServer, PlaysNothingAndReturnsAtOnce) {
    // The test main points PULSE_SERVER at a socket that is not there. The
    // bound is far below the sound's length, far above a loaded machine's
    // delays.
    testing::internal::CaptureStderr();
    const auto start = Clock::now();
    {
        PcmPlayer player;
        player.play(tone({30.0, 440, 22050, 1, 16}, true));
        player.playToEnd(tone({30.0, 440, 22050, 1, 16}));
        EXPECT_FALSE(player.playing());
        player.stop();
    }
    EXPECT_LT(Clock::now() - start, 10s) << "the 30 s sound was waited for";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing written to the terminal";
}

class PcmPlayerTest : public outside::SoundServerTest {
protected:
    std::vector<SoundSpan> spans() { return Recorder().Spans(); }
    // Waits until the server holds no stream of a voice: from then on no
    // voice can sound.
    bool VoiceStreamsGone() {
        return platform::test_support::pollUntil(
            [this] {
                const auto streams = Server().Streams();
                return streams && std::count(streams->begin(), streams->end(), "sound") == 0;
            },
            outside::kSoundStartDeadline);
    }
};

TEST_F(PcmPlayerTest, TheServerAnswers) {
    EXPECT_TRUE(soundServerAnswers());
}

TEST_F(PcmPlayerTest, FormatsAreHeardForTheirLength) {
    const ToneSpec cases[] = {
        {0.5, 440, 22050, 1, 16},
        {0.4, 660, 11025, 1, 8},
        {0.3, 880, 44100, 2, 16},
        {0.3, 660, 48000, 8, 16},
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
    // Nothing after the stop: the voice holds no sound, and the server no
    // stream that could play one.
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(VoiceStreamsGone()) << "the loop's stream plays on";
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline))
        << "the loop ends when stopped";
    EXPECT_LT(Recorder().SecondsHeard(), atStop + 1.0) << "what the server still held, no more";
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

TEST_F(PcmPlayerTest, OnlyTheLastOfQuickReplacementsPlaysOn) {
    // Sounds replaced and players gone while the server is still making
    // their streams or has just begun them.
    PcmPlayer player;
    for (int i = 0; i < 10; ++i) {
        auto gone = std::make_unique<PcmPlayer>();
        gone->playToEnd(tone({0.05, 1000, 22050, 1, 16}));
        gone->play(tone({10.0, 440, 22050, 1, 16}));
        player.play(tone({10.0, 550, 22050, 1, 16}));
    }
    player.playToEnd(tone({0.3, 880, 22050, 1, 16}));
    ASSERT_TRUE(Recorder().WaitForSilence(300ms, outside::kSoundStartDeadline))
        << "a replaced sound plays on";
    EXPECT_GE(spans().back().seconds(), 0.27) << "the last sound is heard whole";
}

TEST_F(PcmPlayerTest, ASoundEndsWhenTheServerGoesAndIsHeardAgainOnceItIsBack) {
    outside::OwnSoundServer server;
    PcmPlayer player;

    std::promise<void> returned;
    std::thread waiter([&] {
        player.playToEnd(tone({30.0, 440, 22050, 1, 16}));
        returned.set_value();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.playing(); },
                                static_cast<int>(outside::kSoundStartDeadline.count())));
    server->Stop();
    const bool ended = returned.get_future().wait_for(10s) == std::future_status::ready;
    if (!ended)
        player.stop();
    waiter.join();
    EXPECT_TRUE(ended) << "the call returns when the server stops taking the sound";
    EXPECT_FALSE(player.playing());
    const auto start = Clock::now();
    player.playToEnd(tone({30.0, 440, 22050, 1, 16}));
    EXPECT_LT(Clock::now() - start, 10s) << "without its server the voice is silent";

    // The server back on the same socket: the next sound reaches it.
    server->Start();
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    player.playToEnd(tone({0.3, 440, 22050, 1, 16}));
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline))
        << "a sound after the server came back is heard";
    ASSERT_TRUE(recorder.WaitForSilence(100ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(recorder.SecondsHeard(), 0.3, 0.03);
}

// A server that hangs (stopped by a signal) takes what the voices send and
// answers nothing: every call returns all the same, and once it wakes the
// next sound is heard.
TEST_F(PcmPlayerTest, CallsReturnWhileTheServerHangs) {
    outside::OwnSoundServer server;
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    PcmPlayer player;
    player.play(tone({30.0, 440, 22050, 1, 16}));
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline));

    server->Suspend();
    // On a thread of their own, so that a call that waits for the server is
    // seen as such while it hangs.
    std::promise<void> returned;
    std::thread calls([&] {
        player.stop();                                      // a sound that plays
        player.playToEnd(tone({0.04, 1500, 22050, 1, 16})); // a click
        player.play(tone({30.0, 440, 22050, 1, 16}));
        player.stop(); // a sound whose stream the server never made
        {
            PcmPlayer opened; // a voice whose connection is never answered
            opened.playToEnd(tone({0.04, 1500, 22050, 1, 16}));
            opened.stop();
        }
        returned.set_value();
    });
    const bool returnedWhileHanging =
        returned.get_future().wait_for(20s) == std::future_status::ready;
    server->Resume();
    calls.join();
    EXPECT_TRUE(returnedWhileHanging) << "a call waited for the hanging server";

    // What the server still held when it woke has ended.
    ASSERT_TRUE(recorder.WaitForSilence(300ms, outside::kSoundStartDeadline));
    const std::int64_t since = recorder.Frames();
    player.playToEnd(tone({0.3, 440, 22050, 1, 16}));
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline, since))
        << "a sound after the server woke is heard";
    ASSERT_TRUE(recorder.WaitForSilence(100ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(recorder.SecondsHeard(since), 0.3, 0.03);
}

TEST_F(PcmPlayerTest, BrokenSourcesPlayNothing) {
    PcmPlayer player;
    player.playToEnd(makeClipSource({0, 1, 16}, QByteArray(100, 'x'), false));
    player.playToEnd(makeClipSource({22050, 1, 12}, QByteArray(100, 'x'), false));
    player.playToEnd(makeClipSource({22050, 0, 16}, QByteArray(100, 'x'), false));
    player.playToEnd(makeClipSource({22050, 1, 16}, {}, false));
    player.playToEnd(nullptr);
    EXPECT_FALSE(player.playing());
    // A sound after them is all that is heard. The recording follows the
    // server: its silence counts only once the sound has reached it (on a
    // busy machine the call returns before the recording has begun to hold
    // the sound, and the silence before it ended the wait at once), and
    // ends after a silence longer than the server's gaps on a starved
    // machine (a wait of 100 ms ended with 0.16 s of the 0.3 s heard).
    player.playToEnd(tone({0.3, 440, 22050, 1, 16}));
    player.stop();
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    ASSERT_TRUE(Recorder().WaitForSilence(500ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(Recorder().SecondsHeard(), 0.3, 0.03);
}

} // namespace
} // namespace platform::sound
