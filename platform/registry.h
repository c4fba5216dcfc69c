#pragma once
// The registry stand-in: one SQLite database per hive. The machine's hive
// lies in a system folder that root writes and every user reads (a user who
// may only read it fails to change it, as a limited user fails to write the
// local machine's part of the registry); the current user's lies in the
// user's data folder (see paths.h). The environment variable
// VALTO_REGISTRY_DIR moves both into the folder it names (tests, demos).
// Key paths use "\\" as separator and compare without regard to ASCII case;
// value names likewise. Writes are atomic and safe while several processes
// use the same hive. Texts are code page 932 bytes.
//
// The machine's hive is replaced whole at each change (a copy beside it,
// renamed over it), so that a write cut off at any point leaves it as the
// last finished one did, for readers who may not write; its folder and file
// are readable by every user whatever the writer's umask.
//
// An operation waits while other connections keep its hive busy (a class's
// programs writing at once on a loaded machine), up to its deadline; one
// that fails, busy or not, says so on standard error and returns false or
// nothing.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Hive { LocalMachine, CurrentUser };

enum class ValueType { String = 1, ExpandString = 2, Binary = 3, Dword = 4 };

struct RegistryValue {
    std::string name;
    ValueType type = ValueType::String;
    std::string data; // text bytes, binary bytes, or the decimal text of a DWORD
};

class RegistryKey {
public:
    // Opens an existing key; nullopt when it does not exist.
    static std::optional<RegistryKey> open(Hive hive, std::string_view path);
    // Opens the key, creating it and its parents when missing.
    static std::optional<RegistryKey> create(Hive hive, std::string_view path);
    static bool deleteTree(Hive hive, std::string_view path);

    Hive hive() const { return hive_; }
    const std::string& path() const { return path_; }

    // The value as text whatever its type: a DWORD as its decimal text.
    std::optional<std::string> readText(std::string_view name) const;
    std::optional<std::uint32_t> readDword(std::string_view name) const;
    std::optional<RegistryValue> read(std::string_view name) const;

    bool writeText(std::string_view name, std::string_view value,
                   ValueType type = ValueType::String);
    bool writeDword(std::string_view name, std::uint32_t value);
    bool writeBinary(std::string_view name, std::string_view bytes);
    bool deleteValue(std::string_view name);

    std::vector<RegistryValue> values() const;
    std::vector<std::string> subkeys() const; // names of the direct children

private:
    RegistryKey(Hive hive, std::string path) : hive_(hive), path_(std::move(path)) {}
    Hive hive_;
    std::string path_;
};

// The folder holding the hive's database, and the database itself.
std::string registryDir(Hive hive);
std::string hivePath(Hive hive);

// Whether the hive is there but this process may not read it (its folder or
// its file closed to the user): reads find nothing in it, as in a hive that
// is not there.
bool hiveUnreadable(Hive hive);

// Whether this process may change the hive (make it, when it is missing).
bool mayWriteHive(Hive hive);

// How long an operation waits for a busy hive: a minute, unless set (tests
// that wait for the end of the wait shorten it).
std::chrono::milliseconds registryBusyDeadline();
void setRegistryBusyDeadline(std::chrono::milliseconds deadline);

// The machine's registry folder in place of the build's
// (VALTO_MACHINE_REGISTRY_DIR), for tests of a set-up.
void setMachineRegistryDir(std::string dir);

} // namespace platform
