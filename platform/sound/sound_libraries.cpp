#include "platform/sound/sound_libraries.h"

#include <dlfcn.h>

#include <optional>

namespace platform::sound {

namespace {

// Fills a table from a library that stays open for the rest of the process.
class Resolver {
public:
    explicit Resolver(const char* soname) : library_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

    template <typename Function> void operator()(Function& function, const char* name) {
        function = library_ ? reinterpret_cast<Function>(::dlsym(library_, name)) : nullptr;
        complete_ = complete_ && function != nullptr;
    }
    bool complete() const { return library_ != nullptr && complete_; }

private:
    void* library_;
    bool complete_ = true;
};

#define VALTO_SOUND_LIBRARY_RESOLVE(member, function) resolve(api.member, #function);

// A table, or none where the library or one of its functions is missing.
// Tables are never destroyed (they hold pointers only): a thread may still
// play or probe while the process exits.
template <typename Api, typename Fill>
std::optional<Api> openTable(const char* soname, const Fill& fill) {
    Resolver resolve(soname);
    Api api{};
    fill(resolve, api);
    if (!resolve.complete())
        return std::nullopt;
    return api;
}

template <typename Api> const Api* table(const std::optional<Api>& opened) {
    return opened ? &*opened : nullptr;
}

} // namespace

const PulseApi* pulseApi() {
    static const std::optional<PulseApi> opened =
        openTable<PulseApi>(VALTO_PULSE_LIBRARY, [](Resolver& resolve, PulseApi& api) {
            VALTO_PULSE_FUNCTIONS(VALTO_SOUND_LIBRARY_RESOLVE)
        });
    return table(opened);
}

const SndfileApi* sndfileApi() {
    static const std::optional<SndfileApi> opened =
        openTable<SndfileApi>(VALTO_SNDFILE_LIBRARY, [](Resolver& resolve, SndfileApi& api) {
            VALTO_SNDFILE_FUNCTIONS(VALTO_SOUND_LIBRARY_RESOLVE)
        });
    return table(opened);
}

const FluidSynthApi* fluidSynthApi() {
    static const std::optional<FluidSynthApi> opened = [] {
        std::optional<FluidSynthApi> fluid = openTable<FluidSynthApi>(
            VALTO_FLUIDSYNTH_LIBRARY, [](Resolver& resolve, FluidSynthApi& api) {
                VALTO_FLUIDSYNTH_FUNCTIONS(VALTO_SOUND_LIBRARY_RESOLVE)
            });
        if (fluid) {
            for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                fluid->setLogFunction(level, nullptr, nullptr);
        }
        return fluid;
    }();
    return table(opened);
}

} // namespace platform::sound
