// The simulations' sounds heard at the sink of a sound server of the test's
// own, with the flags the programs pass; and silence, at once, without one.

#include "simulations/common/sound.h"
#include "simulations/common/sound_device.h"

#include "outside/sound-server/sound_server_fixture.h"
#include "outside/sound-server/test_sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace simulations::common {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QByteArray toneWave(double seconds, int rate = 22050, int bits = 16) {
    const std::vector<char> w = outside::ToneWave({seconds, 440, rate, 1, bits});
    return QByteArray(w.data(), static_cast<qsizetype>(w.size()));
}

TEST(SoundDeviceWithoutServer, StaysSilentAndDoesNotWait) {
    // The test main points PULSE_SERVER at a socket that is not there. The
    // bounds are far below what waiting would take (a connection's retries,
    // the sound's length) and far above a loaded machine's delays.
    const auto start = Clock::now();
    SoundDevice device;
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_FALSE(device.audible());
    ScopedSoundRecorder recorder;
    const auto played = Clock::now();
    EXPECT_TRUE(PlaySoundData(toneWave(30.0), SND_SYNC, 7));
    EXPECT_LT(Clock::now() - played, 10s) << "a silent synchronous sound does not wait";
    EXPECT_EQ(recorder.playedIds(), std::vector<int>{7});
}

// Counts the sounds that reach it.
class CountingOutput final : public SoundOutput {
public:
    explicit CountingOutput(int& plays) : plays_(plays) {}
    void Play(const WaveFormat&, unsigned) override { ++plays_; }
    void Stop() override {}

private:
    int& plays_;
};

TEST(SoundDeviceWithoutServer, TheOutputBeforeItComesBackWhenItGoes) {
    int reached = 0;
    std::unique_ptr<SoundOutput> before = SetSoundOutput(std::make_unique<CountingOutput>(reached));
    {
        SoundDevice device;
        ASSERT_TRUE(PlaySoundData(toneWave(0.1), SND_ASYNC));
        EXPECT_EQ(reached, 0) << "the device's voice plays it";
    }
    ASSERT_TRUE(PlaySoundData(toneWave(0.1), SND_ASYNC));
    EXPECT_EQ(reached, 1);
    SetSoundOutput(std::move(before));
}

class SoundDeviceTest : public outside::SoundServerTest {
protected:
    // Waits until what began after frame `since` has ended; its length.
    double HeardSince(std::int64_t since) {
        EXPECT_TRUE(Recorder().WaitForSilence(300ms, 5s));
        return Recorder().SecondsHeard(since);
    }
};

TEST_F(SoundDeviceTest, SynchronousSoundsReturnWhenHeardAsynchronousAtOnce) {
    SoundDevice device;
    ASSERT_TRUE(device.audible());
    ScopedSoundRecorder recorder;
    const auto start = Clock::now();
    ASSERT_TRUE(PlaySoundData(toneWave(0.5, 11025, 8), SND_SYNC));
    EXPECT_GE(Clock::now() - start, 450ms);
    // Heard to its end when the call returns: the stop cuts nothing.
    StopSound();
    EXPECT_NEAR(HeardSince(0), 0.5, 0.05);

    const std::int64_t since = Recorder().Frames();
    ASSERT_TRUE(PlaySoundData(toneWave(1.5), SND_ASYNC));
    EXPECT_LT(Recorder().SecondsHeard(since), 1.0) << "returns before the 1.5 s sound ends";
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since));
    EXPECT_NEAR(HeardSince(since), 1.5, 0.1);
    EXPECT_EQ(recorder.requests().size(), 3u) << "what is heard is recorded as before";
}

TEST_F(SoundDeviceTest, ADeviceAskedLaterAsksAtItsFirstSound) {
    SoundDevice device(SoundDevice::AskLater{});
    const std::int64_t since = Recorder().Frames();
    ASSERT_TRUE(PlaySoundData(toneWave(0.5), SND_ASYNC));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since));
    EXPECT_NEAR(HeardSince(since), 0.5, 0.1);
    device.Ask(); // asked already: nothing more
    EXPECT_TRUE(device.audible());
}

TEST_F(SoundDeviceTest, ALoopRepeatsUntilStoppedOrTheProgramEnds) {
    auto device = std::make_unique<SoundDevice>();
    ASSERT_TRUE(PlaySoundData(toneWave(0.1), SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline));
    ASSERT_TRUE(Recorder().WaitForLength(0.35, outside::kSoundStartDeadline))
        << "the 0.1 s sound repeats";
    const double atStop = Recorder().SecondsHeard();
    StopSound();
    const double looped = HeardSince(0);
    EXPECT_GE(looped, 0.35);
    EXPECT_LT(looped, atStop + 0.3) << "the loop ends when stopped";

    // SND_LOOP without SND_ASYNC plays once, as the Windows call does.
    std::int64_t since = Recorder().Frames();
    ASSERT_TRUE(PlaySoundData(toneWave(0.2), SND_SYNC | SND_LOOP));
    EXPECT_NEAR(HeardSince(since), 0.2, 0.05);

    since = Recorder().Frames();
    ASSERT_TRUE(PlaySoundData(toneWave(0.1), SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(Recorder().WaitForSound(outside::kSoundStartDeadline, since));
    device.reset();
    EXPECT_LT(HeardSince(since), 0.5) << "the loop ends with the device";
}

// A program started while no sound server runs: its sounds are silent and
// do not wait, and once a server is up the next one is heard.
TEST_F(SoundDeviceTest, AServerThatComesUpAfterTheStartIsHeardFromTheNextSound) {
    outside::OwnSoundServer server;
    server->Stop();
    SoundDevice device(SoundDevice::AskLater{});
    device.Ask(); // as a program asks once its window has painted
    const auto start = Clock::now();
    ASSERT_TRUE(PlaySoundData(toneWave(30.0), SND_SYNC));
    ASSERT_TRUE(PlaySoundData(toneWave(0.3), SND_ASYNC));
    EXPECT_LT(Clock::now() - start, 10s) << "the 30 s sound was waited for";

    server->Start();
    outside::MonitorRecorder recorder(*server);
    ASSERT_TRUE(recorder.WaitUntilFlowing()) << recorder.Error();
    ASSERT_TRUE(PlaySoundData(toneWave(0.3), SND_ASYNC));
    ASSERT_TRUE(recorder.WaitForSound(outside::kSoundStartDeadline)) << "the next sound is heard";
    ASSERT_TRUE(recorder.WaitForSilence(300ms, outside::kSoundStartDeadline));
    EXPECT_NEAR(recorder.SecondsHeard(), 0.3, 0.05) << "only the sound after the server came up";
}

} // namespace
} // namespace simulations::common
