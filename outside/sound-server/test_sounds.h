#pragma once
// Sounds the tests make for themselves: a sine tone as PCM and as a WAV
// file image, the same tone as an MP3 file (LAME), and a short tune as a
// Standard MIDI File.

#include <cstdint>
#include <string>
#include <vector>

namespace outside {

struct ToneSpec {
    double seconds = 0.5;
    double frequency = 440;
    int rate = 22050;
    int channels = 1;
    int bits = 16;      // 8 (unsigned) or 16
    double level = 0.3; // of full scale
};

// Interleaved PCM of the tone, every channel alike.
std::vector<char> TonePcm(const ToneSpec& tone);
// A RIFF "WAVE" file image with a PCM "fmt " and a "data" chunk.
std::vector<char> ToneWave(const ToneSpec& tone);
// The tone as MPEG-1 layer III (mono, 64 kbit/s, 44100 Hz).
std::vector<char> ToneMp3(double seconds, double frequency = 440);

// A format-0 MIDI file: a square lead (program 81, 80 on the wire), 120 beats a minute, playing
// `notes` quarter notes of half a second each, one after the other, C major
// upwards from middle C.
std::vector<char> MidiTune(int notes);
// Seconds from the first note-on to the last note-off of MidiTune(notes).
inline double MidiTuneSeconds(int notes) {
    return notes * 0.5;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes);

} // namespace outside
