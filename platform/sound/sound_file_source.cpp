/*
 * Opens a file through libsndfile and hands its handle to a source that decodes on each read; the
 * handle keeps the position between reads.
 */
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
        : sf_(sf), file_(file, {&sf}), info_(info) {}

    PcmFormat format() const override { return {info_.samplerate, info_.channels, 16}; }

    std::size_t read(char* data, std::size_t max) override {
        // Two bytes for each channel's 16-bit sample: in stereo, a max of 4098 asks for 1024
        // frames and fills at most 4096 bytes.
        const std::size_t frameBytes = static_cast<std::size_t>(info_.channels) * 2;
        const auto frames = static_cast<sf_count_t>(max / frameBytes);
        if (frames == 0)
            return 0;
        // A decoding error midway ends the sound where it happened.
        const sf_count_t got = sf_.readfShort(file_.get(), reinterpret_cast<short*>(data), frames);
        return got > 0 ? static_cast<std::size_t>(got) * frameBytes : 0;
    }

private:
    // The table is a static of sndfileApi(), so it outlives the source.
    const SndfileApi& sf_;
    std::unique_ptr<SNDFILE, SndFileClose> file_;
    SF_INFO info_;
};

} // namespace

std::unique_ptr<PcmSource> makeSoundFileSource(const std::string& path) {
    // libsndfile is opened when the first file is asked for.
    const SndfileApi* sf = sndfileApi();
    if (sf == nullptr)
        return nullptr;
    // Zeroed because sf_open expects an empty format field when reading.
    SF_INFO info{};
    SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return nullptr;
    // The source owns the handle before its format is checked, so a refused file, say one of more
    // than 8 channels, is closed on return.
    auto source = std::make_unique<SoundFileSource>(*sf, file, info);
    if (!source->format().valid())
        return nullptr;
    return source;
}

} // namespace platform::sound
