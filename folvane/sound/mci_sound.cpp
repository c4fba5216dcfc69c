/*
 * Carries out command strings against a table of open aliases and one output. SendCommand splits
 * off the verb; open checks the command and the file's first bytes before it records a device, and
 * play, stop and close look that device up. An alias must therefore be opened before it is played.
 * The playing flag pairs each start with at most one stop, and a refused command changes neither
 * the table nor the output.
 */
#include "folvane/sound/mci_sound.h"

#include <fstream>

namespace folvane {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The first word and what follows it.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
    text = trim(text);
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, space), trim(text.substr(space + 1))};
}

} // namespace

bool SniffSoundFile(const std::string& path, SoundFileKind& kind) {
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    // A short or unreadable file gives fewer bytes, possibly none; the view covers just those, so
    // the zero padding of head is never compared.
    const std::string_view bytes(head, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") {
        kind = SoundFileKind::Wave;
        return true;
    }
    if (bytes.substr(0, 4) == "MThd") {
        kind = SoundFileKind::Midi;
        return true;
    }
    // An ID3 tag or an MPEG audio frame header.
    if (bytes.substr(0, 3) == "ID3" ||
        (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0)) {
        kind = SoundFileKind::Mp3;
        return true;
    }
    return false;
}

MciSound::MciSound(std::unique_ptr<SoundOutput> output)
    : output_(output ? std::move(output) : std::make_unique<SilentSoundOutput>()) {}

// Tells what was commanded, not what is heard: a sound that runs out by itself counts as playing
// until it is stopped, closed or its alias is opened anew.
bool MciSound::IsPlaying(const std::string& alias) const {
    const auto it = open_.find(alias);
    return it != open_.end() && it->second.playing;
}

int MciSound::open(std::string_view rest) {
    std::string path;
    std::string_view tail;
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            return MCI_BAD_COMMAND;
        }
        path = std::string(rest.substr(1, close - 1));
        tail = trim(rest.substr(close + 1));
    } else {
        // An unquoted path may hold blanks: the alias is the last word pair.
        const std::size_t at = rest.rfind(" alias ");
        if (at == std::string_view::npos) {
            return MCI_BAD_COMMAND;
        }
        path = std::string(trim(rest.substr(0, at)));
        // Skipping one blank leaves the word alias in front, as after a quoted path: /a b.wav
        // alias music gives the path /a b.wav and the tail alias music.
        tail = trim(rest.substr(at + 1));
    }
    const auto [keyword, alias] = splitWord(tail);
    if (keyword != "alias" || alias.empty() || alias.find(' ') != std::string_view::npos ||
        path.empty()) {
        return MCI_BAD_COMMAND;
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        return MCI_FILE_NOT_FOUND;
    }
    SoundFileKind kind = SoundFileKind::Wave;
    if (!SniffSoundFile(path, kind)) {
        return MCI_BAD_FILE;
    }
    const std::string name(alias);
    // The old sound must stop while its entry still says it plays; the new entry starts as not
    // playing, so a later stop or close would not reach the output.
    if (IsPlaying(name)) {
        output_->Stop(name);
    }
    open_[name] = {path, kind, false};
    return MCI_OK;
}

int MciSound::SendCommand(std::string_view command) {
    const auto [verb, rest] = splitWord(command);
    if (verb == "open") {
        return open(rest);
    }
    const auto [alias, options] = splitWord(rest);
    if ((verb != "play" && verb != "stop" && verb != "close") || alias.empty()) {
        return MCI_BAD_COMMAND;
    }
    const auto it = open_.find(std::string(alias));
    if (it == open_.end()) {
        return MCI_UNKNOWN_ALIAS;
    }
    Device& device = it->second;
    if (verb == "play") {
        // "from 0" starts over, which a new start does anyway.
        if (!options.empty() && options != "from 0") {
            return MCI_BAD_COMMAND;
        }
        if (device.playing) {
            output_->Stop(it->first);
        }
        output_->Start(it->first, device.path, device.kind);
        device.playing = true;
        return MCI_OK;
    }
    if (device.playing) {
        output_->Stop(it->first);
        device.playing = false;
    }
    // Erasing comes last, because it ends the life of both device and the iterator.
    if (verb == "close") {
        open_.erase(it);
    }
    return MCI_OK;
}

} // namespace folvane
