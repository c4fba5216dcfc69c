/*
 * Steps a PulseAudio main loop of its own on the caller's thread until a connection is ready, has
 * failed or has used up its time.
 */
#include "platform/sound/server_probe.h"

#include "platform/sound/sound_libraries.h"

#include <memory>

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

} // namespace

bool soundServerAnswers(std::chrono::milliseconds limit) {
    // Without the client library no server can be reached.
    const PulseApi* api = pulseApi();
    if (!api)
        return false;
    const std::unique_ptr<pa_mainloop, ProbeLoopFree> loop(api->mainloopNew(), {api});
    if (!loop)
        return false;
    // Declared after the loop so that it is destroyed first: disconnecting still needs the loop
    // the context was made on.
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
        // Worked out anew each round, so that a run of events cannot stretch the limit: 300 ms
        // into 1000, the poll gets at most 700000 microseconds.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        // A negative timeout would make the poll wait without end.
        if (left.count() <= 0)
            return false;
        // The three steps of one iteration, in the order the library demands; dispatching is what
        // moves the context's state on.
        if (api->mainloopPrepare(loop.get(), static_cast<int>(left.count())) < 0 ||
            api->mainloopPoll(loop.get()) < 0 || api->mainloopDispatch(loop.get()) < 0)
            return false;
    }
}

} // namespace platform::sound
