// Times the start of a simulation's effect sound: from the asynchronous
// play call to the first chunk of it recorded at the monitor of a null-sink
// sound server of the benchmark's own. The baseline, in the same run, is the
// same sound written to a bare PulseAudio stream opened for it (what a
// simple player does). Goal: under 30 ms.
//
//   bench_sound_start [sounds]

#include "simulations/common/sound.h"
#include "simulations/common/sound_device.h"

#include "outside/sound-server/sound_server.h"
#include "outside/sound-server/test_sounds.h"

#include <pulse/simple.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kClickSeconds = 0.04;

// Milliseconds from each start to the sound heard, one start at a time.
std::vector<double> timeStarts(outside::MonitorRecorder& recorder, int sounds,
                               const std::function<void()>& start) {
    std::vector<double> ms;
    for (int i = 0; i < sounds; ++i) {
        recorder.WaitForSilence(100ms, 2s);
        const std::int64_t since = recorder.Frames();
        const auto t0 = Clock::now();
        start();
        if (!recorder.WaitForSound(2s, since)) {
            std::fprintf(stderr, "sound %d not heard\n", i);
            std::exit(1);
        }
        for (const outside::SoundSpan& s : recorder.Spans())
            if (s.firstFrame >= since) {
                ms.push_back(std::chrono::duration<double, std::milli>(s.arrived - t0).count());
                break;
            }
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int sounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    outside::SoundServer server;
    ::setenv("PULSE_SERVER", server.Address().c_str(), 1);
    ::setenv("PULSE_COOKIE", server.CookieFile().c_str(), 1);
    outside::MonitorRecorder recorder(server);
    if (!recorder.WaitUntilFlowing()) {
        std::fprintf(stderr, "%s\n", recorder.Error().c_str());
        return 1;
    }
    const outside::ToneSpec click{kClickSeconds, 1500, 22050, 1, 16, 0.3};
    const std::vector<char> wave = outside::ToneWave(click);
    const std::vector<char> pcm = outside::TonePcm(click);

    simulations::common::SoundDevice device;
    if (!device.audible()) {
        std::fprintf(stderr, "the sound server does not answer\n");
        return 1;
    }
    const QByteArray waveBytes(wave.data(), static_cast<qsizetype>(wave.size()));
    const std::vector<double> ours = timeStarts(recorder, sounds, [&] {
        simulations::common::PlaySoundData(waveBytes, simulations::common::SND_ASYNC);
    });

    // A stream of its own for each sound, written from another thread so
    // that the call returns at once as the asynchronous one does.
    const std::string address = server.Address();
    std::vector<std::thread> writers;
    const std::vector<double> bare = timeStarts(recorder, sounds, [&] {
        writers.emplace_back([&] {
            const pa_sample_spec spec{PA_SAMPLE_S16LE, 22050, 1};
            int error = 0;
            pa_simple* s = pa_simple_new(address.c_str(), "bench", PA_STREAM_PLAYBACK, nullptr,
                                         "click", &spec, nullptr, nullptr, &error);
            if (!s)
                return;
            pa_simple_write(s, pcm.data(), pcm.size(), &error);
            pa_simple_drain(s, &error);
            pa_simple_free(s);
        });
    });
    for (std::thread& t : writers)
        t.join();

    const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("effect sound start, call to the first chunk at the sink's monitor, %d sounds\n",
                sounds);
    std::printf("  simulations' output  median %6.1f ms   worst %6.1f ms   (goal 30 ms)\n",
                median(ours), ours.back());
    std::printf("  bare stream          median %6.1f ms   worst %6.1f ms\n", median(bare),
                bare.back());
    std::printf("  ratio (median)       %6.2f\n", median(ours) / median(bare));
    return 0;
}
