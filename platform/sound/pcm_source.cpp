#include "platform/sound/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace platform::sound {

namespace {

class ClipSource final : public PcmSource {
public:
    ClipSource(PcmFormat format, QByteArray samples, bool loop)
        : m_format(format), m_samples(std::move(samples)), m_loop(loop) {
        const int frame = std::max(1, m_format.bytesPerFrame());
        m_samples.truncate(m_samples.size() - m_samples.size() % frame);
    }

    PcmFormat format() const override { return m_format; }

    std::size_t read(char* data, std::size_t max) override {
        const auto size = static_cast<std::size_t>(m_samples.size());
        const std::size_t frame = static_cast<std::size_t>(std::max(1, m_format.bytesPerFrame()));
        max -= max % frame;
        std::size_t done = 0;
        while (done < max && size > 0) {
            if (m_pos == size) {
                if (!m_loop)
                    break;
                m_pos = 0;
            }
            const std::size_t n = std::min(max - done, size - m_pos);
            std::memcpy(data + done, m_samples.constData() + m_pos, n);
            m_pos += n;
            done += n;
        }
        return done;
    }

private:
    PcmFormat m_format;
    QByteArray m_samples;
    bool m_loop;
    std::size_t m_pos = 0;
};

} // namespace

std::unique_ptr<PcmSource> makeClipSource(PcmFormat format, QByteArray samples, bool loop) {
    return std::make_unique<ClipSource>(format, std::move(samples), loop);
}

} // namespace platform::sound
