/*
 * Forks a PulseAudio daemon that listens on a socket in a temporary folder, and reduces what its
 * null sink plays to a list of peaks, one per chunk. The constructor makes the folder once; Start
 * and Stop replace only the process, so the address stays the same across a restart. In the
 * recorder one thread feeds the sink silence while another reads the monitor and appends to the
 * list. The waiting methods poll that list through Frames and Spans. lock_ guards the list and the
 * error text, and two atomics carry the stop and failure signals between threads.
 */
#include "outside/sound-server/sound_server.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace outside {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kDaemon = "/usr/bin/pulseaudio";

// A successful connect shows that a process listens on the path; nothing is sent, so it does not
// show that the process answers. The zeroed address and the copy of one byte less than the array
// keep the path terminated.
bool socketAccepts(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// mkdtemp replaces the six X's inside the string's own buffer, so `pattern` holds the real folder
// name afterwards. An empty TMPDIR counts as unset.
std::string makeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/valto-sound-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make the sound server's folder: " +
                                 std::string(std::strerror(errno)));
    return pattern;
}

struct SimpleFree {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using SimpleStream = std::unique_ptr<pa_simple, SimpleFree>;

// Returns null and fills `error` on failure, and leaves `error` alone on success. Both directions
// use mono 16-bit samples, two bytes a frame, so a chunk of 44100 / 200 = 220 frames is 440 bytes.
SimpleStream openStream(const std::string& server, pa_stream_direction_t direction,
                        const std::string& device, const pa_buffer_attr& attr, std::string& error) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, MonitorRecorder::kRate, 1};
    int code = 0;
    SimpleStream s(pa_simple_new(server.c_str(), "valto-sound-test", direction, device.c_str(),
                                 direction == PA_STREAM_RECORD ? "monitor" : "keep running", &spec,
                                 nullptr, &attr, &code));
    if (!s)
        error = pa_strerror(code);
    return s;
}

} // namespace

SoundServer::SoundServer() {
    // Checked before the folder is made, so this throw leaves nothing on disk. A failed exec in
    // the child would show only as exit status 127.
    if (::access(kDaemon, X_OK) != 0)
        throw std::runtime_error(std::string(kDaemon) +
                                 " is not installed (tools/setup.sh installs pulseaudio)");
    dir_ = makeFolder();
    address_ = "unix:" + dir_ + "/native";
    for (const char* sub : {"/run", "/state", "/config"})
        fs::create_directories(dir_ + sub);
    try {
        Start();
    } catch (const std::runtime_error&) {
        // The destructor does not run for an object whose constructor threw, so the folder is
        // removed here. The error_code overload keeps a failed removal from replacing the
        // exception that is passed on.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        throw;
    }
}

// Returns at once while pid_ is set, which includes a suspended daemon. Linux ties the child's
// death signal to the thread that forked, so call this from a thread that outlives the daemon's
// use.
void SoundServer::Start() {
    if (pid_ > 0)
        return;
    // Everything the daemon's child needs is made here: between fork and
    // exec a threaded process may take no lock another thread may hold (the
    // allocator's, the environment's), so the child only places its
    // descriptors and runs the daemon.
    std::vector<std::string> arguments = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--disable-shm=yes",
        "--realtime=no",
        "--high-priority=no",
        "--log-target=file:" + dir_ + "/daemon.log",
        "-L",
        "module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1",
        "-L",
        std::string("module-null-sink sink_name=") + kSink + " rate=44100 channels=2"};
    // Its folders, never the user's; no session bus to look for, no display.
    const std::vector<std::pair<std::string, std::string>> own = {
        {"HOME", dir_},
        {"XDG_RUNTIME_DIR", dir_ + "/run"},
        {"PULSE_RUNTIME_PATH", dir_ + "/run"},
        {"PULSE_STATE_PATH", dir_ + "/state"},
        {"XDG_CONFIG_HOME", dir_ + "/config"},
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
    // Inherited entries that `own` sets again are dropped first, so no name of `own` appears
    // twice: an inherited HOME=... is skipped and HOME with dir_ is appended below.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && std::none_of(own.begin(), own.end(), [&](const auto& variable) {
                return variable.first == name;
            }))
            environment.push_back(text);
    }
    for (const auto& [name, value] : own)
        environment.push_back(name + "=" + value);
    // The list points into the strings' own buffers, so the vector passed in must stay alive and
    // unchanged until the exec. execve needs the null at the end.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);

    // Taken before the fork so the child can compare: if the parent died before prctl took effect,
    // no death signal would come, and the changed parent id makes the child exit instead.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The daemon goes down with the test, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        // The copies dup2 makes do not carry close-on-exec, so they stay open in the daemon while
        // the extra descriptor closes.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execve(kDaemon, argv.data(), envp.data());
        ::_exit(127);
    }
    pid_ = pid;
    // Far more than a start takes (tens of milliseconds), also with every
    // core busy with sanitized tests.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        int status = 0;
        // WNOHANG gives 0 while the child runs. Once the child is reaped its number may be reused,
        // so pid_ is cleared and the Stop below sends no signal. A failed exec is thus noticed
        // within milliseconds, not after 30 seconds.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        // After a restart the killed daemon's socket file may still be there, but connecting to it
        // is refused until the new daemon listens, so testing for the file would not be enough.
        if (socketAccepts(dir_ + "/native"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read now because the constructor deletes the folder, log included, when this throws.
    const std::string log = LogTail();
    Stop();
    throw std::runtime_error("the sound server (pulseaudio) did not start:\n" + log);
}

// SIGKILL also ends a daemon that SIGSTOP has frozen. The blocking waitpid reaps it, so no zombie
// stays behind, and a second call does nothing.
void SoundServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

void SoundServer::Suspend() {
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void SoundServer::Resume() {
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

SoundServer::~SoundServer() {
    // The daemon must be gone before its folder is removed, or it could still write there.
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// One deadline covers both connecting and listing. An empty list means the server answered and
// nothing plays, while nullopt means there was no complete answer.
std::optional<std::vector<std::string>>
SoundServer::Streams(std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // Declared before the context, so it is destroyed after it; the context uses this loop's API.
    const std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(),
                                                                         pa_mainloop_free);
    if (!loop)
        return std::nullopt;
    const std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "valto-sound-test"), pa_context_unref);
    if (!context ||
        pa_context_connect(context.get(), address_.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;
    // Runs the loop until done() holds; false once the connection failed or
    // the time is up.
    const auto runUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            // done() is tested before the time, so an answer that came in the last round still
            // counts. Each poll lasts at most 100'000 microseconds, or what is left if that is
            // less.
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) || left.count() <= 0)
                return false;
            if (pa_mainloop_prepare(loop.get(), static_cast<int>(std::min<std::int64_t>(
                                                    left.count(), 100'000))) < 0 ||
                pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0)
                return false;
        }
        return true;
    };
    struct Listing {
        std::vector<std::string> names;
        bool ended = false;
        bool failed = false;
    } listing;
    // Captures nothing, so it converts to the C callback type and reaches the listing through
    // `data`. A nonzero eol ends the list, negative for an error, and `info` is not read then.
    const auto list = [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
        auto* listing = static_cast<Listing*>(data);
        if (eol != 0) {
            listing->ended = true;
            listing->failed = eol < 0;
            return;
        }
        const char* name = pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
        listing->names.emplace_back(name ? name : info->name ? info->name : "");
    };
    bool answered =
        runUntil([&] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; });
    if (answered) {
        pa_operation* asked = pa_context_get_sink_input_info_list(context.get(), list, &listing);
        answered = asked != nullptr && runUntil([&] { return listing.ended; }) && !listing.failed;
        if (asked != nullptr) {
            // An unfinished request still holds a pointer to `listing` on this stack, so it is
            // cancelled before the function returns.
            if (pa_operation_get_state(asked) == PA_OPERATION_RUNNING)
                pa_operation_cancel(asked);
            pa_operation_unref(asked);
        }
    }
    pa_context_disconnect(context.get());
    if (!answered)
        return std::nullopt;
    return listing.names;
}

// Gives an empty string when there is no log, and otherwise at most the last 4000 bytes: a log of
// 10000 bytes is cut at offset 6000.
std::string SoundServer::LogTail() const {
    std::ifstream in(dir_ + "/daemon.log");
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

double SoundSpan::seconds() const {
    return static_cast<double>(frames) / MonitorRecorder::kRate;
}

// Each lambda copies the address on the calling thread, so the threads never touch the server
// object. The streams may not be open yet on return, which is what WaitUntilFlowing is for.
MonitorRecorder::MonitorRecorder(const SoundServer& server) {
    keeper_ = std::thread([this, a = server.Address()] { KeepRunning(a, SoundServer::kSink); });
    recorder_ = std::thread(
        [this, a = server.Address()] { Record(a, std::string(SoundServer::kSink) + ".monitor"); });
}

MonitorRecorder::~MonitorRecorder() {
    // Both loops look at the flag between blocking calls, so the joins wait for the read or write
    // in progress. A suspended daemon can hold them up until it is resumed or stopped.
    running_ = false;
    recorder_.join();
    keeper_.join();
}

void MonitorRecorder::KeepRunning(std::string server, std::string sink) {
    // 10 ms of buffer: the sink's latency follows its shortest client.
    const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), kChunkFrames * 2 * 2,
                              static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                              static_cast<std::uint32_t>(-1)};
    std::string error;
    const SimpleStream stream = openStream(server, PA_STREAM_PLAYBACK, sink, attr, error);
    if (!stream) {
        // The text is written before failed_ is set, so a thread that sees the flag finds the
        // reason in Error().
        std::lock_guard guard(lock_);
        error_ = "cannot play into the sink: " + error;
        failed_ = true;
        return;
    }
    const std::vector<std::int16_t> zeros(kChunkFrames, 0);
    int code = 0;
    // The write blocks while the server's buffer is full, so the sink paces this loop and no sleep
    // is needed.
    while (running_ && pa_simple_write(stream.get(), zeros.data(), zeros.size() * 2, &code) == 0) {
    }
}

// The last attribute asks for fragments of one chunk, 440 bytes; larger ones would arrive in
// bursts and blur the arrival times.
void MonitorRecorder::Record(std::string server, std::string source) {
    const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                              static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                              kChunkFrames * 2};
    std::string error;
    const SimpleStream stream = openStream(server, PA_STREAM_RECORD, source, attr, error);
    if (!stream) {
        std::lock_guard guard(lock_);
        error_ = "cannot record the sink's monitor: " + error;
        failed_ = true;
        return;
    }
    std::vector<std::int16_t> chunk(kChunkFrames);
    int code = 0;
    while (running_) {
        if (pa_simple_read(stream.get(), chunk.data(), chunk.size() * 2, &code) != 0) {
            std::lock_guard guard(lock_);
            error_ = std::string("the recording broke off: ") + pa_strerror(code);
            failed_ = true;
            return;
        }
        // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
        int peak = 0;
        for (const std::int16_t v : chunk)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Locked only after the blocking read, so queries do not wait for a chunk to fill.
        std::lock_guard guard(lock_);
        chunks_.push_back({peak, Clock::now()});
    }
}

std::string MonitorRecorder::Error() const {
    std::lock_guard guard(lock_);
    return error_;
}

bool MonitorRecorder::WaitUntilFlowing(std::chrono::milliseconds timeout) {
    // Flowing: chunks come in at the pace they are played, not in bursts.
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && !failed_) {
        const std::int64_t before = Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Half of real time is enough: 2205 frames in 100 ms, where 4410 would play. In whole
        // chunks that takes 11 (2420 frames), as 10 give 2200.
        if (Frames() - before >= kRate / 20)
            return true;
    }
    std::lock_guard guard(lock_);
    // A reason already set by one of the threads is kept.
    if (error_.empty())
        error_ = "the sink's monitor gives nothing";
    return false;
}

// Takes lock_, which is not recursive, so it must not be called with the lock held; the same goes
// for Spans.
std::int64_t MonitorRecorder::Frames() const {
    std::lock_guard guard(lock_);
    return static_cast<std::int64_t>(chunks_.size()) * kChunkFrames;
}

std::vector<SoundSpan> MonitorRecorder::Spans(int threshold,
                                              std::chrono::milliseconds mergeGap) const {
    std::lock_guard guard(lock_);
    // The default 60 ms gives 2646 frames, or 12 whole chunks.
    const std::int64_t gapChunks = mergeGap.count() * kRate / 1000 / kChunkFrames;
    std::vector<SoundSpan> spans;
    std::int64_t lastLoud = -1;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        if (chunks_[i].peak <= threshold)
            continue;
        const auto index = static_cast<std::int64_t>(i);
        // With 12 gap chunks, loud chunks 10 and 23 share a span, having 12 quiet ones between
        // them, and chunk 24 would open a new one. In the shared span frames becomes 24 * 220 -
        // 2200 = 3080, the bridged quiet included.
        if (spans.empty() || index - lastLoud > gapChunks + 1)
            spans.push_back({index * kChunkFrames, 0, 0, chunks_[i].arrived});
        SoundSpan& span = spans.back();
        span.frames = (index + 1) * kChunkFrames - span.firstFrame;
        span.peak = std::max(span.peak, chunks_[i].peak);
        lastLoud = index;
    }
    return spans;
}

double MonitorRecorder::SecondsHeard(std::int64_t since) const {
    double seconds = 0;
    for (const SoundSpan& span : Spans()) {
        // A span that began before `since` adds nothing, even if it goes on past it.
        if (span.firstFrame >= since)
            seconds += span.seconds();
    }
    return seconds;
}

// The condition is tested at least once, even with a zero timeout. It runs without lock_ held,
// since the conditions call methods that take it.
bool MonitorRecorder::WaitUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (Clock::now() < deadline && !failed_);
    return false;
}

// A sound that starts within the merge gap of an earlier one extends that span and is not seen as
// new, so let the earlier one fade before taking `since` from Frames().
bool MonitorRecorder::WaitForSound(std::chrono::milliseconds timeout, std::int64_t since) const {
    return WaitUntil(
        [&] {
            const std::vector<SoundSpan> spans = Spans();
            return std::any_of(spans.begin(), spans.end(),
                               [since](const SoundSpan& s) { return s.firstFrame >= since; });
        },
        timeout);
}

bool MonitorRecorder::WaitForLength(double seconds, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return SecondsHeard() >= seconds; }, timeout);
}

bool MonitorRecorder::WaitForSilence(std::chrono::milliseconds quiet,
                                     std::chrono::milliseconds timeout) const {
    const std::int64_t quietFrames = quiet.count() * kRate / 1000;
    return WaitUntil(
        [&] {
            // Spans are read before the end, so chunks that arrive in between can only raise
            // `end`, never leave it behind the last sound. With no sound at all, the recording
            // itself must be `quiet` long.
            const std::vector<SoundSpan> spans = Spans();
            const std::int64_t end = Frames();
            const std::int64_t lastSound =
                spans.empty() ? 0 : spans.back().firstFrame + spans.back().frames;
            return end - lastSound >= quietFrames;
        },
        timeout);
}

} // namespace outside
