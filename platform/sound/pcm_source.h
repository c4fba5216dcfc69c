#pragma once
// Sounds as the player pulls them: interleaved PCM, 8-bit unsigned or 16-bit
// signed little-endian, the two kinds the programs' WAV files hold.

#include <QByteArray>

#include <cstddef>
#include <memory>

namespace platform::sound {

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // 8 or 16

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool valid() const {
        return sampleRate > 0 && sampleRate <= 384000 && channels > 0 && channels <= 8 &&
               (bitsPerSample == 8 || bitsPerSample == 16);
    }
    // The byte that is silence in this format.
    char silence() const { return bitsPerSample == 8 ? char(0x80) : char(0); }
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual PcmFormat format() const = 0;
    // Up to max bytes of whole frames into data; 0 once the sound has ended.
    virtual std::size_t read(char* data, std::size_t max) = 0;
};

// Samples held in memory, played once or over and over. A partial frame at
// the end is left out.
std::unique_ptr<PcmSource> makeClipSource(PcmFormat format, QByteArray samples, bool loop);

} // namespace platform::sound
