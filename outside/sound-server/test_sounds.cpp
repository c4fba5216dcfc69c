/*
 * Builds short test sounds in memory: a sine tone as raw samples, WAV or MP3, and a scale as a
 * MIDI file. The tone formats share one sine generator, and the WAV writer wraps the raw samples
 * in a header. The headers and 16-bit samples go through `put`, which fixes the byte order
 * whatever the machine's own. Each builder returns plain bytes, which WriteFile can store.
 */
#include "outside/sound-server/test_sounds.h"

#include <lame/lame.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace outside {

namespace {

// Writes the low `bytes` bytes of v, at most 4. For 480 (0x01E0) in two bytes, big-endian gives 01
// E0 and little-endian E0 01.
void put(std::vector<char>& out, std::uint32_t v, int bytes, bool bigEndian = false) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}
void put(std::vector<char>& out, const char* text) {
    while (*text)
        out.push_back(*text++);
}

std::vector<double> sine(double seconds, double frequency, int rate, double level) {
    const auto n = static_cast<std::size_t>(seconds * rate);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = level * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    return v;
}

} // namespace

// Channels are interleaved and all carry the same sample. Any depth other than 8 is written as 16
// bits, so `bits` must be 8 or 16 to match the WAV header.
std::vector<char> TonePcm(const ToneSpec& tone) {
    std::vector<char> pcm;
    for (const double s : sine(tone.seconds, tone.frequency, tone.rate, tone.level)) {
        for (int c = 0; c < tone.channels; ++c) {
            // WAV keeps 8-bit samples unsigned around 128, so a level of 1 spans 1 to 255; 16-bit
            // samples are signed.
            if (tone.bits == 8)
                pcm.push_back(static_cast<char>(std::lround(128 + 127 * s)));
            else
                put(pcm,
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * s))),
                    2);
        }
    }
    return pcm;
}

std::vector<char> ToneWave(const ToneSpec& tone) {
    const std::vector<char> pcm = TonePcm(tone);
    const int frame = tone.channels * tone.bits / 8;
    std::vector<char> w;
    put(w, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put(w, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    put(w, "WAVEfmt ");
    put(w, 16, 4);
    put(w, 1, 2);
    put(w, static_cast<std::uint32_t>(tone.channels), 2);
    put(w, static_cast<std::uint32_t>(tone.rate), 4);
    put(w, static_cast<std::uint32_t>(tone.rate * frame), 4);
    put(w, static_cast<std::uint32_t>(frame), 2);
    put(w, static_cast<std::uint32_t>(tone.bits), 2);
    put(w, "data");
    put(w, static_cast<std::uint32_t>(pcm.size()), 4);
    w.insert(w.end(), pcm.begin(), pcm.end());
    return w;
}

std::vector<char> ToneMp3(double seconds, double frequency) {
    constexpr int kRate = 44100;
    std::vector<short> pcm;
    for (const double s : sine(seconds, frequency, kRate, 0.3))
        pcm.push_back(static_cast<short>(std::lround(32767 * s)));
    lame_global_flags* lame = lame_init();
    if (!lame)
        throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    // Without the tag frame the stream needs no rewriting of its start after encoding.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("lame_init_params failed");
    }
    // LAME's worst case is 1.25 bytes a sample plus 7200, with another 7200 for the flush: 44100
    // samples give 69525 bytes.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                               out.data(), static_cast<int>(out.size()));
    int total = n > 0 ? n : 0;
    // The encoder holds back samples until a frame is full; the flush appends them after the bytes
    // already written.
    n = lame_encode_flush(lame, out.data() + total, static_cast<int>(out.size()) - total);
    total += n > 0 ? n : 0;
    lame_close(lame);
    return {out.begin(), out.begin() + total};
}

// Each note lasts one quarter, half a second at this tempo, so 8 notes take 4 seconds and a ninth
// starts the scale again.
std::vector<char> MidiTune(int notes) {
    constexpr int kDivision = 480; // ticks a quarter note
    static constexpr int kScale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    std::vector<char> track;
    // Tempo 500000 microseconds a quarter note: 120 beats a minute.
    track.insert(track.end(), {0, char(0xFF), 0x51, 3, 0x07, char(0xA1), 0x20});
    track.insert(track.end(), {0, char(0xC0), 80});
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(kScale[i % 8]);
        track.insert(track.end(), {0, char(0x90), key, 100});
        // A delta of 480 ticks in the variable-length form: 0x83 0x60.
        track.insert(track.end(), {char(0x83), 0x60, char(0x80), key, 0});
    }
    track.insert(track.end(), {0, char(0xFF), 0x2F, 0});
    std::vector<char> smf;
    put(smf, "MThd");
    put(smf, 6, 4, true);
    // Format 0 with a single track; MIDI headers are big-endian, unlike WAV.
    put(smf, 0, 2, true);
    put(smf, 1, 2, true);
    put(smf, kDivision, 2, true);
    put(smf, "MTrk");
    // The length precedes the events, so the track is built first.
    put(smf, static_cast<std::uint32_t>(track.size()), 4, true);
    smf.insert(smf.end(), track.begin(), track.end());
    return smf;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write fail too, so one check covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace outside
