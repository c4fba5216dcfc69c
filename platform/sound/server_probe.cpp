#include "platform/sound/server_probe.h"

#include "platform/beside_threads.h"
#include "platform/sound/sound_libraries.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::sound {

namespace {

struct ProbeLoopFree {
    void operator()(pa_mainloop* m) const { pa_mainloop_free(m); }
};
struct ContextDisconnect {
    void operator()(pa_context* c) const {
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
};

bool ask(std::chrono::milliseconds limit) {
    // Without the client library no server can be reached.
    if (!PulseLibrary().Available())
        return false;
    const std::unique_ptr<pa_mainloop, ProbeLoopFree> loop(pa_mainloop_new());
    if (!loop)
        return false;
    const std::unique_ptr<pa_context, ContextDisconnect> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "valto-probe"));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0 ||
            pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0)
            return false;
    }
}

// The probe startSoundServerProbe() began, whose answer every later
// question gets.
struct StartedProbe {
    std::mutex mutex;
    std::optional<std::shared_future<bool>> answer;
};

StartedProbe& startedProbe() {
    static StartedProbe probe;
    return probe;
}

} // namespace

void startSoundServerProbe() {
    StartedProbe& probe = startedProbe();
    const std::lock_guard lock(probe.mutex);
    if (!probe.answer)
        probe.answer =
            std::async(std::launch::async, besideStart([] { return ask(kProbeLimit); })).share();
}

bool soundServerAnswers(std::chrono::milliseconds limit) {
    StartedProbe& probe = startedProbe();
    std::optional<std::shared_future<bool>> answer;
    {
        const std::lock_guard lock(probe.mutex);
        answer = probe.answer;
    }
    return answer ? answer->get() : ask(limit);
}

} // namespace platform::sound
