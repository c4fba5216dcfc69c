#include "platform/sound/pcm_player.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <future>
#include <vector>

namespace platform::sound {

namespace {

QAudioFormat toQt(const PcmFormat& f) {
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    q.setSampleFormat(f.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

// How often the server's buffer is topped up; it holds far more than this.
constexpr int kPumpMs = 10;
// Silence written after a sound: the sink reports the end of what it was
// given before the server has played its last part, so the sound's tail is
// pushed out by this much before the stream goes.
constexpr int kTailMs = 60;

} // namespace

// Everything here runs on the player's thread.
class PcmPlayer::Voice {
public:
    explicit Voice(std::atomic<bool>& playing) : m_playing(playing) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kPumpMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { pump(); });
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, [this] { end(); });
        // Connects the audio stack to the server now rather than at the
        // first sound.
        QMediaDevices::defaultAudioOutput();
    }
    ~Voice() { end(); }

    void start(std::unique_ptr<PcmSource> source, std::shared_ptr<std::promise<void>> done) {
        end();
        m_done = std::move(done);
        if (!source || !source->format().valid())
            return end();
        m_format = source->format();
        m_source = std::move(source);
        m_sourceEnded = false;
        m_padLeft = -1;
        const unsigned sound = ++m_sound;
        m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), toQt(m_format));
        QAudioSink* sink = m_sink.get();
        QObject::connect(sink, &QAudioSink::stateChanged, [this, sink, sound](QAudio::State state) {
            // Called from inside the sink: it is let go on the next turn,
            // unless another sound has begun by then.
            const bool failed = state == QAudio::StoppedState && sink->error() != QAudio::NoError;
            if (failed || (state == QAudio::IdleState && m_padLeft == 0))
                QTimer::singleShot(0, &m_timer, [this, sound] {
                    if (sound == m_sound)
                        end();
                });
        });
        m_device = m_sink->start();
        if (!m_device)
            return end();
        m_playing = true;
        pump();
        m_timer.start();
    }

    // Ends the sound at once, with what the server still holds of it.
    void end() {
        m_timer.stop();
        m_deadline.stop();
        if (m_sink) {
            m_sink->disconnect(); // its last signals are of no interest
            m_sink->reset();
            m_sink->stop();
            m_sink.release()->deleteLater(); // may be inside one of its signals
        }
        m_device = nullptr;
        m_source.reset();
        m_playing = false;
        if (m_done) {
            m_done->set_value();
            m_done.reset();
        }
    }

private:
    void pump() {
        if (!m_device)
            return;
        const qsizetype frame = m_format.bytesPerFrame();
        qint64 room = m_sink->bytesFree();
        room -= room % frame;
        while (room > 0) {
            m_chunk.resize(static_cast<std::size_t>(room));
            std::size_t n = 0;
            if (!m_sourceEnded) {
                n = m_source->read(m_chunk.data(), m_chunk.size());
                if (n == 0) {
                    m_sourceEnded = true;
                    m_padLeft =
                        m_sink->bufferSize() + toQt(m_format).bytesForDuration(kTailMs * 1000);
                    m_padLeft -= m_padLeft % frame;
                }
            }
            if (n == 0) {
                if (m_padLeft <= 0)
                    break;
                n = static_cast<std::size_t>(std::min<qint64>(room, m_padLeft));
                std::fill_n(m_chunk.data(), n, m_format.silence());
            }
            const qint64 written = m_device->write(m_chunk.data(), static_cast<qint64>(n));
            if (written <= 0)
                break;
            if (m_sourceEnded) {
                m_padLeft -= written;
                if (m_padLeft <= 0) {
                    m_padLeft = 0;
                    m_timer.stop();
                    // In case the sink never reports running dry.
                    const qint64 held = m_sink->bufferSize() + written;
                    m_deadline.start(
                        static_cast<int>(toQt(m_format).durationForBytes(held) / 1000) + 250);
                    break;
                }
            }
            room -= written;
        }
    }

    std::atomic<bool>& m_playing;
    PcmFormat m_format;
    std::unique_ptr<PcmSource> m_source;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    QTimer m_timer;
    QTimer m_deadline;
    std::vector<char> m_chunk;
    bool m_sourceEnded = false;
    qint64 m_padLeft = -1; // silence still to write after the end; -1 before it
    unsigned m_sound = 0;  // counts the sounds started
    std::shared_ptr<std::promise<void>> m_done;
};

template <typename F> void PcmPlayer::onVoiceThread(F&& f, bool wait) {
    QMetaObject::invokeMethod(m_context, std::forward<F>(f),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

PcmPlayer::PcmPlayer() {
    m_thread.setObjectName(QStringLiteral("valto-sound"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    onVoiceThread([this] { m_voice = std::make_unique<Voice>(m_playing); }, false);
}

PcmPlayer::~PcmPlayer() {
    onVoiceThread([this] { m_voice.reset(); }, true);
    m_context->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

void PcmPlayer::play(std::unique_ptr<PcmSource> source) {
    // The call is copied into the event; the source travels in a shared box.
    auto box = std::make_shared<std::unique_ptr<PcmSource>>(std::move(source));
    onVoiceThread([this, box] { m_voice->start(std::move(*box), nullptr); }, false);
}

void PcmPlayer::playToEnd(std::unique_ptr<PcmSource> source) {
    auto box = std::make_shared<std::unique_ptr<PcmSource>>(std::move(source));
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    onVoiceThread([this, box, done] { m_voice->start(std::move(*box), done); }, false);
    ended.wait();
}

void PcmPlayer::stop() {
    onVoiceThread([this] { m_voice->end(); }, true);
}

} // namespace platform::sound
