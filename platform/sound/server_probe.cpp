#include "platform/sound/server_probe.h"

#include "platform/sound/sound_libraries.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::sound {

namespace {

struct ProbeLoopFree {
    const PulseApi* api;
    void operator()(pa_mainloop* m) const { api->mainloopFree(m); }
};
struct ContextDisconnect {
    const PulseApi* api;
    void operator()(pa_context* c) const {
        api->contextDisconnect(c);
        api->contextUnref(c);
    }
};

bool ask(std::chrono::milliseconds limit) {
    // Without the client library no server can be reached.
    const PulseApi* api = pulseApi();
    if (!api)
        return false;
    const std::unique_ptr<pa_mainloop, ProbeLoopFree> loop(api->mainloopNew(), {api});
    if (!loop)
        return false;
    const std::unique_ptr<pa_context, ContextDisconnect> context(
        api->contextNew(api->mainloopGetApi(loop.get()), "valto-probe"), {api});
    if (!context ||
        api->contextConnect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pa_context_state_t state = api->contextGetState(context.get());
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (api->mainloopPrepare(loop.get(), static_cast<int>(left.count())) < 0 ||
            api->mainloopPoll(loop.get()) < 0 || api->mainloopDispatch(loop.get()) < 0)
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
        probe.answer = std::async(std::launch::async, [] { return ask(kProbeLimit); }).share();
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
