/*
 * Carries sound requests from the callers to one process-wide output. PlaySoundResource looks the
 * bytes up, PlaySoundData has ParseWave check them, and dispatch tells recorders and log before
 * the output acts. Data that does not parse is turned away before dispatch, so it is neither
 * recorded nor logged. Output and recorder list share one lock, which is held for the whole of a
 * dispatch.
 */
#include "simulations/common/sound.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace simulations::common {

namespace {

class SilentOutput : public SoundOutput {
public:
    void Play(const WaveFormat&, unsigned) override {}
    void Stop() override {}
};

// The lock guards both other members. Recorders are borrowed pointers into live
// ScopedSoundRecorder objects, which take themselves out again. The output is never null, so
// dispatch calls it unchecked.
struct SoundState {
    std::mutex lock;
    std::unique_ptr<SoundOutput> output = std::make_unique<SilentOutput>();
    std::vector<std::vector<SoundRequest>*> recorders;
};

SoundState& state() {
    static SoundState s;
    return s;
}

// Read through unsigned char, as a signed char of 0x80 or more would spread its sign over the
// higher bytes. The bytes 44 AC 00 00 give 0xAC44 = 44100.
std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

// Runs under dispatch's lock, so lines of two threads keep the order of their requests.
void logRequest(const SoundRequest& request) {
    const char* path = std::getenv("VALTO_SOUND_LOG");
    if (!path || !*path)
        return;
    QFile log(QString::fromLocal8Bit(path));
    if (!log.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QByteArray line = request.stop
                                ? QByteArray("{\"stop\":true}\n")
                                : "{\"sound\":" + QByteArray::number(request.id) +
                                      ",\"flags\":" + QByteArray::number(request.flags) + "}\n";
    log.write(line);
}

// The wave may be null only for a stop, the one branch that does not read it.
void dispatch(const SoundRequest& request, const WaveFormat* wave) {
    SoundState& s = state();
    std::lock_guard guard(s.lock);
    for (auto* recorder : s.recorders)
        recorder->push_back(request);
    logRequest(request);
    if (request.stop)
        s.output->Stop();
    else
        s.output->Play(*wave, request.flags);
}

} // namespace

std::optional<WaveFormat> ParseWave(const QByteArray& bytes) {
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    if (n < 12 || std::string_view(d, 4) != "RIFF" || std::string_view(d + 8, 4) != "WAVE")
        return std::nullopt;
    WaveFormat wave;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const std::string_view id(d + pos, 4);
        const std::uint32_t size = le32(d + pos + 4);
        const qsizetype body = pos + 8;
        // Compared as 64 bits against the bytes left, so a huge size cannot wrap round and pass.
        if (size > static_cast<std::uint64_t>(n - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || le16(d + body) != 1) // PCM only
                return std::nullopt;
            wave.channels = le16(d + body + 2);
            wave.sampleRate = static_cast<int>(le32(d + body + 4));
            wave.bitsPerSample = le16(d + body + 14);
            haveFormat = wave.channels > 0 && wave.sampleRate > 0 &&
                         (wave.bitsPerSample == 8 || wave.bitsPerSample == 16);
            if (!haveFormat)
                return std::nullopt;
        } else if (id == "data") {
            // The format has to come before the samples: a "data" chunk met first fails the whole
            // parse.
            if (!haveFormat)
                return std::nullopt;
            wave.samples = bytes.mid(body, size);
            return wave;
        }
        // Chunks start on even offsets: a body at 20 with size 5 ends at 25, and the next chunk is
        // read from 26.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

std::unique_ptr<SoundOutput> SetSoundOutput(std::unique_ptr<SoundOutput> output) {
    SoundState& s = state();
    std::lock_guard guard(s.lock);
    if (!output)
        output = std::make_unique<SilentOutput>();
    // After the swap the parameter holds the former output, which goes to the caller and so is not
    // destroyed under the lock.
    s.output.swap(output);
    return output;
}

bool PlaySoundData(const QByteArray& wav, unsigned flags, int id) {
    const std::optional<WaveFormat> wave = ParseWave(wav);
    if (!wave)
        return false;
    dispatch({id, flags | SND_MEMORY, false}, &*wave);
    return true;
}

bool PlaySoundResource(const ResourceModule& module, int id, unsigned flags) {
    const std::optional<QByteArray> data = module.Find("sound", id);
    return data && PlaySoundData(*data, flags, id);
}

void StopSound() {
    dispatch({-1, 0, true}, nullptr);
}

ScopedSoundRecorder::ScopedSoundRecorder() {
    SoundState& s = state();
    std::lock_guard guard(s.lock);
    s.recorders.push_back(&m_requests);
}

ScopedSoundRecorder::~ScopedSoundRecorder() {
    SoundState& s = state();
    std::lock_guard guard(s.lock);
    std::erase(s.recorders, &m_requests);
}

std::vector<int> ScopedSoundRecorder::playedIds() const {
    std::vector<int> ids;
    for (const SoundRequest& r : m_requests)
        if (!r.stop)
            ids.push_back(r.id);
    return ids;
}

} // namespace simulations::common
