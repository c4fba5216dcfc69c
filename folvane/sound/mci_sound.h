#pragma once
// The binder's sound player: the multimedia command strings the document
// sends for attached sounds ("open <file> alias music", "play bgm from 0",
// "stop music", "close bgm") carried out on one output. WAV and MP3 files
// play under the alias "music", MIDI files under "bgm". Where no audio
// device is there (CI, tests) the output is silent; a RecordingSoundOutput
// shows every start and stop.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

enum class SoundFileKind { Wave, Midi, Mp3 };

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // path is UTF-8; the file was found and is of kind.
    virtual void Start(const std::string& alias, const std::string& path, SoundFileKind kind) = 0;
    virtual void Stop(const std::string& alias) = 0;
};

// Plays nothing.
class SilentSoundOutput : public SoundOutput {
public:
    void Start(const std::string&, const std::string&, SoundFileKind) override {}
    void Stop(const std::string&) override {}
};

struct SoundEvent {
    bool start = false; // else a stop
    std::string alias;
    std::string path;
    SoundFileKind kind = SoundFileKind::Wave;
    friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

class RecordingSoundOutput : public SoundOutput {
public:
    void Start(const std::string& alias, const std::string& path, SoundFileKind kind) override {
        events.push_back({true, alias, path, kind});
    }
    void Stop(const std::string& alias) override { events.push_back({false, alias, {}, {}}); }
    std::vector<SoundEvent> events;
};

class MciSound {
public:
    // The error codes of a refused command.
    enum Error {
        MCI_OK = 0,
        MCI_BAD_COMMAND = 1, // not a command of the vocabulary
        MCI_FILE_NOT_FOUND = 2,
        MCI_BAD_FILE = 3,      // not a sound file the player takes
        MCI_UNKNOWN_ALIAS = 4, // no device open under that alias
    };

    // output null: silent.
    explicit MciSound(std::unique_ptr<SoundOutput> output = nullptr);

    int SendCommand(std::string_view command);
    bool IsOpen(const std::string& alias) const { return open_.count(alias) != 0; }
    bool IsPlaying(const std::string& alias) const;
    SoundOutput& output() { return *output_; }

private:
    struct Device {
        std::string path;
        SoundFileKind kind;
        bool playing = false;
    };
    int open(std::string_view rest);

    std::unique_ptr<SoundOutput> output_;
    std::map<std::string, Device> open_;
};

// What the file's first bytes say it is; false when none of the three.
bool SniffSoundFile(const std::string& path, SoundFileKind& kind);

} // namespace folvane
