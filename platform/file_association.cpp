/*
 * Finds the command for an extension in two registry look-ups, extension to class and class to
 * command, and cuts the program out of such a command. Each look-up tries both hives by itself, so
 * a class named in the user's hive may have its command in the machine's.
 */
#include "platform/file_association.h"

#include "platform/registry.h"

namespace platform {
namespace {

std::optional<std::string> defaultValue(std::string_view key) {
    const std::string path = "Software\\Classes\\" + std::string(key);
    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        if (const auto opened = RegistryKey::open(hive, path)) {
            // An empty text counts as none, so the search goes on to the machine's hive.
            if (auto text = opened->readText(""); text && !text->empty()) {
                return text;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> findAssociatedCommand(std::string_view extension) {
    // A backslash separates key levels, so a name holding one would reach a different key; the
    // class name is checked likewise.
    if (extension.empty() || extension.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> progId = defaultValue(extension);
    if (!progId || progId->find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return defaultValue(*progId + "\\shell\\open\\command");
}

std::string programOfCommand(std::string_view command) {
    const std::size_t quote = command.find('"');
    if (quote == std::string_view::npos || quote == 0) {
        return std::string(command);
    }
    std::size_t end = quote;
    // quote is at least 1 here, so end - 1 is valid. In viewer.exe "%1" the mark is at 11 and end
    // becomes 10, leaving viewer.exe.
    if (command[end - 1] == ' ') {
        --end;
    }
    return std::string(command.substr(0, end));
}

} // namespace platform
