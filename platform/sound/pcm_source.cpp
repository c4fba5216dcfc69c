/*
 * Serves a byte array as whole PCM frames from a read position kept between calls, so each pull
 * goes on where the last one stopped and a loop can wrap within one read.
 */
#include "platform/sound/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace platform::sound {

namespace {

class ClipSource final : public PcmSource {
public:
    ClipSource(PcmFormat format, QByteArray samples, bool loop)
        : format_(format), samples_(std::move(samples)), loop_(loop) {
        // At least 1, because a format without channels would make the remainder below divide by
        // zero. With 4-byte frames, 10 bytes of samples become 8.
        const int frame = std::max(1, format_.bytesPerFrame());
        samples_.truncate(samples_.size() - samples_.size() % frame);
    }

    PcmFormat format() const override { return format_; }

    std::size_t read(char* data, std::size_t max) override {
        const auto size = static_cast<std::size_t>(samples_.size());
        const std::size_t frame = static_cast<std::size_t>(std::max(1, format_.bytesPerFrame()));
        max -= max % frame;
        std::size_t done = 0;
        // Without the size test an empty looping clip would spin here forever, copying nothing.
        while (done < max && size > 0) {
            if (pos_ == size) {
                if (!loop_)
                    break;
                pos_ = 0;
            }
            // A looping 8-byte clip at position 4, asked for 12, gives 4 bytes, wraps and gives 8.
            const std::size_t n = std::min(max - done, size - pos_);
            std::memcpy(data + done, samples_.constData() + pos_, n);
            pos_ += n;
            done += n;
        }
        return done;
    }

private:
    PcmFormat format_;
    QByteArray samples_;
    bool loop_;
    std::size_t pos_ = 0;
};

} // namespace

std::unique_ptr<PcmSource> makeClipSource(PcmFormat format, QByteArray samples, bool loop) {
    return std::make_unique<ClipSource>(format, std::move(samples), loop);
}

} // namespace platform::sound
