/*
 * Exercises sound playback without any audio device: WAV parsing, playing numbered sounds from a
 * resource folder, swapping the output, and looking resources up. The helpers build WAV bytes in
 * memory and store them as type/id below a temporary folder, which a ResourceModule then reads.
 * What was played is checked through a recorder, a log file or a counting output.
 */
#include "simulations/common/sound.h"

#include "platform/testing/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace simulations::common {
namespace {

using platform::test_support::ScopedEnv;
using platform::test_support::TempDir;

// Writes the low bytes of v first, the order RIFF files use: le(8000, 4) gives 40 1F 00 00 in hex.
QByteArray le(std::uint32_t v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}

// The defaults make a valid mono file with 8 data bytes. Only the format and bits fields follow
// their arguments, while data size, byte rate and block size stay those of 16-bit samples, so a
// bad value differs from a good file in that one field.
QByteArray wave(int format = 1, int bits = 16, int samples = 4) {
    QByteArray fmt = le(static_cast<std::uint32_t>(format), 2) + le(1, 2) + le(8000, 4) +
                     le(16000, 4) + le(2, 2) + le(static_cast<std::uint32_t>(bits), 2);
    QByteArray data(samples * 2, '\x10');
    QByteArray body = "WAVE" + QByteArray("fmt ") + le(16, 4) + fmt + "data" +
                      le(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

void writeResource(const TempDir& dir, const char* type, int id, const QByteArray& bytes) {
    QDir().mkpath(QString::fromStdString(dir.path()) + "/" + type);
    QFile f(QString::fromStdString(dir.file(type)) + "/" + QString::number(id));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Wave, OnlyWholePcmFilesAreTaken) {
    ASSERT_TRUE(ParseWave(wave()));
    EXPECT_EQ(ParseWave(wave())->sampleRate, 8000);
    // The size counts bytes, not samples: 4 samples of 2 bytes.
    EXPECT_EQ(ParseWave(wave())->samples.size(), 8);
    QByteArray cut = wave();
    // The data chunk still announces 8 bytes but only 5 are left.
    cut.chop(3);
    QByteArray noData = wave();
    // Keeps the 12-byte RIFF header and the whole fmt chunk (8 + 16), so the file ends where the
    // data chunk would begin.
    noData.truncate(12 + 8 + 16);
    // The last entry needs its explicit length of 20, because the text holds zero bytes. Its fmt
    // chunk claims far more bytes than follow.
    const QByteArray bad[] = {QByteArray(),
                              QByteArray("RIFF"),
                              wave(3),
                              wave(1, 12),
                              cut,
                              noData,
                              QByteArray("RIFF\x04\0\0\0WAVEfmt \xff\xff\xff\x7f", 20)};
    for (const QByteArray& b : bad)
        EXPECT_FALSE(ParseWave(b)) << b.toHex().toStdString();
}

TEST(Sound, ResourcesArePlayedSilentlyAndRecorded) {
    TempDir dir;
    writeResource(dir, "sound", 103, wave());
    writeResource(dir, "sound", 105, "not a wave");
    const ResourceModule module(QString::fromStdString(dir.path()));

    TempDir logDir;
    ScopedEnv log("VALTO_SOUND_LOG", logDir.file("sounds.jsonl"));
    ScopedSoundRecorder recorder;
    EXPECT_TRUE(PlaySoundResource(module, 103, SND_ASYNC));
    EXPECT_FALSE(PlaySoundResource(module, 104, SND_ASYNC)) << "missing: silence";
    EXPECT_FALSE(PlaySoundResource(module, 105, SND_ASYNC)) << "no WAV: silence";
    EXPECT_TRUE(PlaySoundResource(module, 103, SND_SYNC));
    StopSound();

    // Requests that failed leave no entry. SND_MEMORY appears although the calls did not pass it,
    // and a stop is recorded with id -1 and no flags.
    const std::vector<SoundRequest> expected = {
        {103, SND_ASYNC | SND_MEMORY, false}, {103, SND_MEMORY, false}, {-1, 0, true}};
    EXPECT_EQ(recorder.requests(), expected);
    EXPECT_EQ(recorder.playedIds(), (std::vector<int>{103, 103}));

    QFile file(QString::fromStdString(logDir.file("sounds.jsonl")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "{\"sound\":103,\"flags\":5}\n{\"sound\":103,\"flags\":4}\n{\"stop\":true}\n");
}

TEST(Sound, TheOutputCanBeReplaced) {
    struct Counting : SoundOutput {
        int* plays;
        int* stops;
        Counting(int* p, int* s) : plays(p), stops(s) {}
        void Play(const WaveFormat& w, unsigned flags) override {
            EXPECT_EQ(w.channels, 1);
            EXPECT_TRUE(flags & SND_LOOP);
            ++*plays;
        }
        void Stop() override { ++*stops; }
    };
    int plays = 0, stops = 0;
    // The earlier output is kept and put back before the test ends, because the replacement holds
    // pointers to the local counters.
    auto previous = SetSoundOutput(std::make_unique<Counting>(&plays, &stops));
    EXPECT_TRUE(PlaySoundData(wave(), SND_ASYNC | SND_LOOP));
    StopSound();
    SetSoundOutput(std::move(previous));
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(stops, 1);
}

TEST(Resources, TypeNamesIgnoreCaseAndStayOneFolder) {
    TempDir dir;
    writeResource(dir, "rlefile", 105, "BM..");
    const ResourceModule module(QString::fromStdString(dir.path()));
    // The folder on disk is lower case, so both spellings must be matched without regard to case.
    EXPECT_EQ(module.Find("RLEFILE", 105), QByteArray("BM.."));
    EXPECT_EQ(module.Find("RleFile", 105), QByteArray("BM.."));
    EXPECT_FALSE(module.Find("RLEFILE", 106));
    EXPECT_FALSE(module.Find("../rlefile", 105));
    EXPECT_FALSE(module.Find("", 105));
    EXPECT_FALSE(module.Find("rlefile", -1));
}

} // namespace
} // namespace simulations::common
