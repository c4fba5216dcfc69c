#include "platform/sound/pcm_player.h"

#include "platform/sound/sound_libraries.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>

namespace platform::sound {

namespace {

// What the server holds of a sound ahead of what is heard: enough that a
// loaded machine, whose client thread may not run for a while, does not let
// it run dry. A stop or a replacement drops it at once.
constexpr pa_usec_t kBufferUs = 400'000;
// Playback starts once this much is in; the write that starts a sound fills
// the whole buffer, or the whole of a shorter sound (whose drain starts it).
constexpr pa_usec_t kStartUs = 200'000;
// The server asks for more once this much was played.
constexpr pa_usec_t kRefillUs = 50'000;
// While a call waits, the server is asked this often how far it has played,
// so that one that runs is heard from well within the patience.
constexpr std::chrono::milliseconds kPingInterval{10};

using Clock = std::chrono::steady_clock;

// The client library, once the voice found it opened.
const PulseApi& pa() {
    return *pulseApi();
}

struct LoopFree {
    void operator()(pa_threaded_mainloop* m) const { pa().threadedMainloopFree(m); }
};
struct ContextUnref {
    void operator()(pa_context* c) const { pa().contextUnref(c); }
};
struct StreamUnref {
    void operator()(pa_stream* s) const { pa().streamUnref(s); }
};
// Cancelling makes sure that the operation's callback is not called any more.
struct OperationCancel {
    void operator()(pa_operation* o) const {
        pa().operationCancel(o);
        pa().operationUnref(o);
    }
};

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa().threadedMainloopLock(loop_);
    }
    ~LoopLock() { pa().threadedMainloopUnlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

pa_sample_spec sampleSpec(const PcmFormat& f) {
    return {f.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
            static_cast<std::uint32_t>(f.sampleRate), static_cast<std::uint8_t>(f.channels)};
}

} // namespace

// The client library's thread runs every callback with the loop's lock held;
// every other member function takes it. The state below is guarded by it.
class PcmPlayer::Voice {
public:
    explicit Voice(std::atomic<bool>& playing);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void play(std::unique_ptr<PcmSource> source, bool toEnd);
    void stop();

private:
    void connect();
    void disconnect();
    bool connected() const;
    void startStream();
    void fill(pa_stream* stream, std::size_t wanted);
    void endSound();
    void retire(pa_stream* stream);
    template <typename Done> void awaitServer(const Done& done);
    void ping();
    void wake();

    // Each first notes that the server was heard from.
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    static void onRetiredState(pa_stream* stream, void* self);
    static void onPinged(pa_stream* stream, int success, void* self);

    std::atomic<bool>& playing_;
    std::unique_ptr<pa_threaded_mainloop, LoopFree> loop_;
    bool running_ = false; // the loop's thread runs
    // The connection to the server, or none; a new one is made for the next
    // sound once it failed, so a server that went away and came back, or
    // was not there yet, is heard.
    std::unique_ptr<pa_context, ContextUnref> context_;
    // The stream of the sound that plays, or of none; a sound waits for
    // the connection with its source set and no stream yet.
    std::unique_ptr<pa_stream, StreamUnref> stream_;
    std::unique_ptr<pa_operation, OperationCancel> drain_;
    std::unique_ptr<pa_operation, OperationCancel> ping_;
    std::unique_ptr<PcmSource> source_;
    PcmFormat format_;
    bool sourceEnded_ = false;
    std::uint64_t begun_ = 0; // sounds handed over
    std::uint64_t ended_ = 0; // of them, those that ended
    int retiring_ = 0;        // streams let go that the server still has
    Clock::time_point heard_; // when the server last said anything
    Clock::time_point pinged_;

    // A waiting call sleeps on its own condition, which has a time limit
    // (the loop's has none); it is woken with the loop's lock held.
    std::mutex wakeLock_;
    std::condition_variable woken_;
    std::uint64_t wakes_ = 0;
};

PcmPlayer::Voice::Voice(std::atomic<bool>& playing)
    : playing_(playing), loop_(pulseApi() ? pa().threadedMainloopNew() : nullptr) {
    if (!loop_)
        return;
    pa().threadedMainloopSetName(loop_.get(), "valto-sound");
    if (pa().threadedMainloopStart(loop_.get()) < 0)
        return;
    running_ = true;
    const LoopLock lock(loop_.get());
    connect();
}

PcmPlayer::Voice::~Voice() {
    if (!running_)
        return;
    {
        const LoopLock lock(loop_.get());
        endSound();
        disconnect();
    }
    pa().threadedMainloopStop(loop_.get());
}

// Lets a failed connection go and makes a new one. Where no server runs the
// attempt fails at once.
void PcmPlayer::Voice::connect() {
    disconnect();
    // Named after the program's file, as the client library does by itself.
    context_.reset(pa().contextNew(pa().threadedMainloopGetApi(loop_.get()), nullptr));
    if (!context_)
        return;
    pa().contextSetStateCallback(context_.get(), onContextState, this);
    // The server every client finds (PULSE_SERVER, the client configuration,
    // the user's runtime folder); never one started for us.
    pa().contextConnect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PcmPlayer::Voice::play(std::unique_ptr<PcmSource> source, bool toEnd) {
    if (!running_)
        return;
    const LoopLock lock(loop_.get());
    // The server takes requests in order: the stream let go here is gone
    // before the next one begins.
    endSound();
    const std::uint64_t sound = ++begun_;
    if (!source || !source->format().valid()) {
        ended_ = sound;
        return;
    }
    if (!connected())
        connect();
    if (!connected()) {
        ended_ = sound;
        return;
    }
    source_ = std::move(source);
    format_ = source_->format();
    sourceEnded_ = false;
    if (pa().contextGetState(context_.get()) == PA_CONTEXT_READY)
        startStream();
    // A sound the server does not take in time plays on as if it had been
    // played without waiting.
    if (toEnd)
        awaitServer([&] { return ended_ >= sound; });
}

void PcmPlayer::Voice::stop() {
    if (!running_)
        return;
    const LoopLock lock(loop_.get());
    endSound();
    // A stream the server has not let go by the limit ends when it answers.
    awaitServer([&] { return retiring_ == 0; });
}

// With the loop's lock held: waits, the lock let go meanwhile, until done()
// holds or the server has said nothing for kServerPatience since the wait
// began, whichever comes first.
template <typename Done> void PcmPlayer::Voice::awaitServer(const Done& done) {
    const Clock::time_point begun = Clock::now();
    while (!done()) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point silentUntil = std::max(begun, heard_) + kServerPatience;
        if (now >= silentUntil)
            return;
        if (now >= pinged_ + kPingInterval)
            ping();
        std::uint64_t seen = 0;
        {
            const std::lock_guard guard(wakeLock_);
            seen = wakes_;
        }
        pa().threadedMainloopUnlock(loop_.get());
        {
            std::unique_lock guard(wakeLock_);
            woken_.wait_until(guard, std::min(silentUntil, Clock::now() + kPingInterval),
                              [&] { return wakes_ != seen; });
        }
        pa().threadedMainloopLock(loop_.get());
    }
}

// Asks the server how far it has played the sound, which it answers at once
// where it runs; a question not answered yet is not asked again.
void PcmPlayer::Voice::ping() {
    pinged_ = Clock::now();
    if (ping_ || !stream_ || pa().streamGetState(stream_.get()) != PA_STREAM_READY)
        return;
    ping_.reset(pa().streamUpdateTimingInfo(stream_.get(), onPinged, this));
}

void PcmPlayer::Voice::wake() {
    {
        const std::lock_guard guard(wakeLock_);
        ++wakes_;
    }
    woken_.notify_all();
}

// Lets the connection go, with no call of this voice for it any more. Ends
// the streams let go too, running their callbacks now.
void PcmPlayer::Voice::disconnect() {
    if (!context_)
        return;
    pa().contextSetStateCallback(context_.get(), nullptr, nullptr);
    pa().contextDisconnect(context_.get());
    context_.reset();
}

bool PcmPlayer::Voice::connected() const {
    return context_ && PA_CONTEXT_IS_GOOD(pa().contextGetState(context_.get()));
}

void PcmPlayer::Voice::startStream() {
    const pa_sample_spec spec = sampleSpec(format_);
    pa_channel_map map;
    pa().channelMapInitExtend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_.reset(pa().streamNew(context_.get(), "sound", &spec, &map));
    if (!stream_)
        return endSound();
    pa().streamSetStateCallback(stream_.get(), onStreamState, this);
    pa().streamSetWriteCallback(stream_.get(), onWrite, this);
    const auto bytes = [&spec](pa_usec_t us) {
        return static_cast<std::uint32_t>(pa().usecToBytes(us, &spec));
    };
    const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), bytes(kBufferUs), bytes(kStartUs),
                              bytes(kRefillUs), static_cast<std::uint32_t>(-1)};
    if (pa().streamConnectPlayback(stream_.get(), nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                   nullptr) < 0)
        endSound();
}

// Writes what the server asks for; the source's end is the sound's end once
// the server has played all it holds.
void PcmPlayer::Voice::fill(pa_stream* stream, std::size_t wanted) {
    if (stream != stream_.get() || sourceEnded_)
        return;
    const auto frame = static_cast<std::size_t>(format_.bytesPerFrame());
    while (wanted >= frame) {
        void* data = nullptr;
        std::size_t room = wanted;
        if (pa().streamBeginWrite(stream, &data, &room) < 0 || !data)
            return endSound();
        room = std::min(room, wanted);
        room -= room % frame;
        const std::size_t got = room ? source_->read(static_cast<char*>(data), room) : 0;
        if (got == 0) {
            pa().streamCancelWrite(stream);
            if (room == 0)
                return;
            sourceEnded_ = true;
            drain_.reset(pa().streamDrain(stream, onDrained, this));
            if (!drain_)
                endSound();
            return;
        }
        if (pa().streamWrite(stream, data, got, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return endSound();
        playing_ = true;
        wanted -= std::min(got, wanted);
    }
}

// Lets the sound go: its stream leaves with its callbacks cleared, so
// nothing of this voice is touched for it any more.
void PcmPlayer::Voice::endSound() {
    drain_.reset();
    ping_.reset();
    if (stream_)
        retire(stream_.release());
    source_.reset();
    playing_ = false;
    ended_ = begun_;
    wake();
}

// The stream is disconnected once the server has made it (at once where it
// has) and freed once the server has let it go; until then it holds only
// the count of such streams.
void PcmPlayer::Voice::retire(pa_stream* stream) {
    pa().streamSetWriteCallback(stream, nullptr, nullptr);
    pa().streamSetStateCallback(stream, onRetiredState, this);
    ++retiring_;
    onRetiredState(stream, this);
}

void PcmPlayer::Voice::onRetiredState(pa_stream* stream, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    switch (pa().streamGetState(stream)) {
    case PA_STREAM_CREATING:
        return;
    case PA_STREAM_READY:
        pa().streamDisconnect(stream);
        return;
    case PA_STREAM_UNCONNECTED:
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        break;
    }
    pa().streamSetStateCallback(stream, nullptr, nullptr);
    pa().streamUnref(stream);
    --voice->retiring_;
    voice->wake();
}

void PcmPlayer::Voice::onContextState(pa_context* context, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    const pa_context_state_t state = pa().contextGetState(context);
    if (state == PA_CONTEXT_READY && voice->source_ && !voice->stream_)
        voice->startStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        voice->endSound();
}

void PcmPlayer::Voice::onStreamState(pa_stream* stream, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    if (stream == voice->stream_.get() && !PA_STREAM_IS_GOOD(pa().streamGetState(stream)))
        voice->endSound();
}

void PcmPlayer::Voice::onWrite(pa_stream* stream, std::size_t bytes, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    voice->fill(stream, bytes);
}

void PcmPlayer::Voice::onDrained(pa_stream* stream, int, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    if (stream != voice->stream_.get())
        return;
    // Done, so nothing to cancel.
    pa().operationUnref(voice->drain_.release());
    voice->endSound();
}

void PcmPlayer::Voice::onPinged(pa_stream*, int, void* self) {
    auto* voice = static_cast<Voice*>(self);
    voice->heard_ = Clock::now();
    // Done, so nothing to cancel.
    pa().operationUnref(voice->ping_.release());
    voice->wake();
}

PcmPlayer::PcmPlayer() : voice_(std::make_unique<Voice>(playing_)) {}

PcmPlayer::~PcmPlayer() = default;

void PcmPlayer::play(std::unique_ptr<PcmSource> source) {
    voice_->play(std::move(source), false);
}

void PcmPlayer::playToEnd(std::unique_ptr<PcmSource> source) {
    voice_->play(std::move(source), true);
}

void PcmPlayer::stop() {
    voice_->stop();
}

void prepareVoices() {
    // Held to the process's end, which waits for a thread still in the
    // loader.
    static const std::future<void> opened = std::async(std::launch::async, [] { pulseApi(); });
}

} // namespace platform::sound
