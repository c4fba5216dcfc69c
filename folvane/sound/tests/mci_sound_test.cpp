// The binder's sound player: the command strings of attached sounds.

#include "folvane/sound/mci_sound.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace folvane {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct SoundFixture {
    platform::test_support::TempDir dir{"fvsound"};
    std::string wave = dir.path() + "/a b.wav";
    std::string midi = dir.path() + "/tune.mid";
    // Named like a WAV file but without its header, to show that the contents decide.
    std::string text = dir.path() + "/notes.wav";
    RecordingSoundOutput* recorder = nullptr;
    // recorder is declared before sound, so its nullptr initialiser has already run when this
    // lambda sets it; the raw pointer stays good as long as sound owns the output.
    MciSound sound{[this] {
        auto output = std::make_unique<RecordingSoundOutput>();
        recorder = output.get();
        return output;
    }()};
    SoundFixture() {
        // The length is given because the header holds zeros: a plain literal would end at the
        // first one, before the WAVE at offset 8 that the sniffing compares.
        writeFile(wave, std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
        writeFile(midi, "MThd\0\0\0\x06");
        writeFile(text, "not a sound");
    }
};

TEST(MciSoundTest, CommandsOfAttachedSounds) {
    SoundFixture f;
    // The unquoted form of WAV files: a path with a blank still opens.
    EXPECT_EQ(f.sound.SendCommand("open " + f.wave + " alias music"), MciSound::MCI_OK);
    EXPECT_EQ(f.sound.SendCommand("play music"), MciSound::MCI_OK);
    EXPECT_TRUE(f.sound.IsPlaying("music"));
    EXPECT_EQ(f.sound.SendCommand("open \"" + f.midi + "\" alias bgm"), MciSound::MCI_OK);
    EXPECT_EQ(f.sound.SendCommand("play bgm from 0"), MciSound::MCI_OK);
    EXPECT_EQ(f.sound.SendCommand("stop music"), MciSound::MCI_OK);
    EXPECT_EQ(f.sound.SendCommand("close music"), MciSound::MCI_OK);
    EXPECT_FALSE(f.sound.IsOpen("music"));
    EXPECT_EQ(f.sound.SendCommand("close bgm"), MciSound::MCI_OK);
    // Opening sends nothing to the output. music was stopped before its close, so that close adds
    // no second stop; bgm was still playing, so its close gives the last event.
    const std::vector<SoundEvent> expected = {
        {true, "music", f.wave, SoundFileKind::Wave},
        {true, "bgm", f.midi, SoundFileKind::Midi},
        {false, "music", {}, {}},
        {false, "bgm", {}, {}},
    };
    EXPECT_EQ(f.recorder->events, expected);
}

TEST(MciSoundTest, RefusedCommands) {
    SoundFixture f;
    struct Case {
        std::string command;
        int expected;
    };
    // The open with a single quotation mark and the open without an alias are refused for their
    // wording, before the file is looked for.
    const Case cases[] = {
        {"stop music", MciSound::MCI_UNKNOWN_ALIAS}, // nothing open: stopping first is harmless
        {"close bgm", MciSound::MCI_UNKNOWN_ALIAS},
        {"open " + f.dir.path() + "/missing.wav alias music", MciSound::MCI_FILE_NOT_FOUND},
        {"open " + f.text + " alias music", MciSound::MCI_BAD_FILE},
        {"open \"" + f.wave + " alias music", MciSound::MCI_BAD_COMMAND},
        {"open " + f.wave, MciSound::MCI_BAD_COMMAND},
        {"play", MciSound::MCI_BAD_COMMAND},
        {"delete music", MciSound::MCI_BAD_COMMAND},
        {"", MciSound::MCI_BAD_COMMAND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.sound.SendCommand(c.command), c.expected) << c.command;
    }
    EXPECT_TRUE(f.recorder->events.empty());
    // Opening an alias again stops what played under it.
    ASSERT_EQ(f.sound.SendCommand("open " + f.wave + " alias music"), MciSound::MCI_OK);
    ASSERT_EQ(f.sound.SendCommand("play music"), MciSound::MCI_OK);
    ASSERT_EQ(f.sound.SendCommand("open \"" + f.midi + "\" alias music"), MciSound::MCI_OK);
    EXPECT_FALSE(f.sound.IsPlaying("music"));
    // One start from play and one stop from the second open; opening by itself starts nothing.
    EXPECT_EQ(f.recorder->events.size(), 2u);
    // music is open here, so it is the options that are refused: play takes none or from 0.
    EXPECT_EQ(f.sound.SendCommand("play music from 5"), MciSound::MCI_BAD_COMMAND);
}

} // namespace
} // namespace folvane
