#pragma once
// The desktop's sound server for tests and benchmarks: a PulseAudio daemon
// with one null sink, started in a folder of its own (its own runtime,
// state and configuration folders, a socket nobody else uses, never the
// user's daemon), and a recorder of that sink's monitor, which shows what
// the programs made heard.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace outside {

class SoundServer {
public:
    static constexpr const char* kSink = "valto_null";

    // Starts the daemon and waits until it takes clients; throws
    // std::runtime_error with the reason (and the daemon's log) when it is
    // not installed or does not come up.
    SoundServer();
    // Kills the daemon: what still plays ends with it.
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // "unix:<folder>/native", what PULSE_SERVER names for its clients.
    const std::string& Address() const { return address_; }
    // The cookie file its clients read (it lets every client in).
    std::string CookieFile() const { return dir_ + "/cookie"; }
    int ProcessId() const { return pid_; }

    // Kills the daemon and waits until it is gone, as a server that went
    // away: its clients lose their connections, new ones are refused.
    void Stop();
    // Starts the daemon again on the same folder and socket, as a server
    // that came back; throws as the constructor does.
    void Start();
    // Stops and continues the daemon (SIGSTOP, SIGCONT), as a server that
    // hangs and wakes: meanwhile the kernel takes connections and requests
    // and nothing answers them.
    void Suspend();
    void Resume();

    // The streams that play on the server now (its sink inputs), by their
    // names: "sound" for each voice of the programs, the recorder's own
    // beside them. Asked on a connection of its own; nullopt when the server
    // does not answer within the time.
    std::optional<std::vector<std::string>>
    Streams(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    std::string LogTail() const;

    std::string dir_;
    std::string address_;
    int pid_ = -1;
};

// A stretch of sound in a recording: from its first to its last chunk above
// the silence threshold, gaps shorter than the merge gap bridged.
struct SoundSpan {
    std::int64_t firstFrame = 0; // frames since the recording began
    std::int64_t frames = 0;
    int peak = 0; // of 32767
    // When the chunk holding the first frame came in from the server.
    std::chrono::steady_clock::time_point arrived;
    double seconds() const;
};

// How long a test waits for a sound to begin: a player's first start (its
// connection and stream on the sound server) takes seconds on a loaded
// machine under the sanitizers. Only a failing test waits that long.
inline constexpr std::chrono::milliseconds kSoundStartDeadline{20000};

// Records the null sink's monitor (mono, 16 bits, kRate) in chunks of 5 ms
// on a thread of its own, from construction to destruction. A silent stream
// keeps the sink running at a short latency meanwhile, as a real device
// runs, so a sound is heard the moment it reaches the sink.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChunkFrames = kRate / 200;

    explicit MonitorRecorder(const SoundServer& server);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // False when the recording does not flow within the time (the reason
    // is in Error()).
    bool WaitUntilFlowing(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::string Error() const;

    // The spans heard so far; a chunk is sound when its peak passes the
    // threshold.
    std::vector<SoundSpan>
    Spans(int threshold = 300,
          std::chrono::milliseconds mergeGap = std::chrono::milliseconds(60)) const;
    // The seconds of sound of the spans that began at or after frame
    // `since`: the gaps a starved server leaves in a sound do not count, so
    // a sound measures its length on a loaded machine too.
    double SecondsHeard(std::int64_t since = 0) const;
    // Waits until a span has begun after frame `since` (0: the start).
    bool WaitForSound(std::chrono::milliseconds timeout, std::int64_t since = 0) const;
    // Waits until `seconds` of sound were heard (SecondsHeard()), by the
    // sink's time: a test that measures a sound by its own clock fails when
    // a loaded machine starves the server for a while.
    bool WaitForLength(double seconds, std::chrono::milliseconds timeout) const;
    // Waits until the last `quiet` of the recording held no sound.
    bool WaitForSilence(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const;
    // Frames recorded so far.
    std::int64_t Frames() const;

private:
    // Asks `done` every few milliseconds until it holds, the time is out or
    // the recording failed.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;
    void Record(std::string server, std::string source);
    void KeepRunning(std::string server, std::string sink);

    struct Chunk {
        int peak;
        std::chrono::steady_clock::time_point arrived;
    };
    mutable std::mutex lock_;
    std::vector<Chunk> chunks_;
    std::string error_;
    std::atomic<bool> running_{true};
    std::atomic<bool> failed_{false};
    std::thread keeper_;
    std::thread recorder_;
};

} // namespace outside
