#include "platform/sound/sound_file_source.h"

#include "platform/sound/sound_libraries.h"

namespace platform::sound {

namespace {

struct SndFileClose {
    const SndfileApi* sf;
    void operator()(SNDFILE* f) const { sf->close(f); }
};

class SoundFileSource final : public PcmSource {
public:
    SoundFileSource(const SndfileApi& sf, SNDFILE* file, const SF_INFO& info)
        : m_sf(sf), m_file(file, {&sf}), m_info(info) {}

    PcmFormat format() const override { return {m_info.samplerate, m_info.channels, 16}; }

    std::size_t read(char* data, std::size_t max) override {
        const std::size_t frameBytes = static_cast<std::size_t>(m_info.channels) * 2;
        const auto frames = static_cast<sf_count_t>(max / frameBytes);
        if (frames == 0)
            return 0;
        // A decoding error midway ends the sound where it happened.
        const sf_count_t got =
            m_sf.readfShort(m_file.get(), reinterpret_cast<short*>(data), frames);
        return got > 0 ? static_cast<std::size_t>(got) * frameBytes : 0;
    }

private:
    const SndfileApi& m_sf;
    std::unique_ptr<SNDFILE, SndFileClose> m_file;
    SF_INFO m_info;
};

} // namespace

std::unique_ptr<PcmSource> makeSoundFileSource(const std::string& path) {
    // libsndfile is opened when the first file is asked for.
    const SndfileApi* sf = sndfileApi();
    if (sf == nullptr)
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return nullptr;
    auto source = std::make_unique<SoundFileSource>(*sf, file, info);
    if (!source->format().valid())
        return nullptr;
    return source;
}

} // namespace platform::sound
