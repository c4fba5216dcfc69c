#pragma once
// The simulations' sounds: WAV data from the program's "sound" resources,
// played through one process-wide output. Where no audio device is there
// (CI, tests) the output is silent; every request that reaches it can be
// watched: in tests with a ScopedSoundRecorder, in scripted runs through
// VALTO_SOUND_LOG (a file that receives one JSON line per request).

#include "simulations/common/resources.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace simulations::common {

// The flags the programs pass, with the values they compare.
enum SoundFlag : unsigned {
    SND_SYNC = 0x0000, // wait until the sound ends
    SND_ASYNC = 0x0001,
    SND_NODEFAULT = 0x0002,
    SND_MEMORY = 0x0004, // the data is the sound itself (always so here)
    SND_LOOP = 0x0008,   // repeat until stopped (with SND_ASYNC)
};

// A PCM WAV file image: what the output needs of it.
struct WaveFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples;
};
// nullopt unless the bytes are a RIFF "WAVE" with a PCM "fmt " chunk and a
// "data" chunk that lie inside the data.
std::optional<WaveFormat> ParseWave(const QByteArray& bytes);

struct SoundRequest {
    int id = -1; // resource number, -1 for data given directly
    unsigned flags = 0;
    bool stop = false; // a request to stop what plays
    friend bool operator==(const SoundRequest&, const SoundRequest&) = default;
};

// Where sounds go. The default one is silent.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Play(const WaveFormat& wave, unsigned flags) = 0;
    virtual void Stop() = 0;
};
// Replaces the output for the whole process; returns the previous one.
std::unique_ptr<SoundOutput> SetSoundOutput(std::unique_ptr<SoundOutput> output);

// Finds the "sound" resource and plays it; false (and silence) when it is
// missing or no PCM WAV. SND_MEMORY is implied.
bool PlaySoundResource(const ResourceModule& module, int id, unsigned flags);
bool PlaySoundData(const QByteArray& wav, unsigned flags, int id = -1);
// Stops a sound that plays (the null sound of the Windows call).
void StopSound();

// Records every request while it lives.
class ScopedSoundRecorder {
public:
    ScopedSoundRecorder();
    ~ScopedSoundRecorder();
    ScopedSoundRecorder(const ScopedSoundRecorder&) = delete;
    ScopedSoundRecorder& operator=(const ScopedSoundRecorder&) = delete;
    const std::vector<SoundRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }
    // The resource numbers played, in order.
    std::vector<int> playedIds() const;

private:
    std::vector<SoundRequest> m_requests;
};

} // namespace simulations::common
