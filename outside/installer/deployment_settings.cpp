/*
 * Turns a text file of sections and name = value lines into registry values of the local machine,
 * and removes the modules' keys again. ReadDeploymentSettings only parses: it checks each setting
 * against a fixed table and returns either the whole list or an error without values.
 * WriteDeploymentSettings then stores such a list; a caller has to look at the error first,
 * because an empty list writes nothing and still counts as success.
 */
#include "outside/installer/deployment_settings.h"

#include "platform/registry.h"
#include "platform/text.h"
#include "service/install/installer_signature.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace outside {
namespace {

struct Known {
    std::string_view section; // the module
    std::string_view key;
    std::string_view name;
    bool keyFile = false; // the value names a file holding a public key
};

constexpr std::string_view kPellionKey = "SOFTWARE\\OrbenValto\\Pellion";
constexpr std::string_view kUtilityKey = "SOFTWARE\\OrbenValto\\ValtoUtility";

// Find and SectionKnown both search this table, with exact case, so a row is what makes a name or
// a section acceptable. The error text for an unknown section and DeploymentKeys spell out their
// own lists and have to be kept in step.
constexpr Known kKnown[] = {
    {"Pellion", kPellionKey, "DefaultUser"},
    {"Pellion", kPellionKey, "DefaultPassword"},
    {"Pellion", kPellionKey, "DefaultServer"},
    {"Pellion", kPellionKey, "InitPassword"},
    {"ValtoUtility", kUtilityKey, "UpdateUser"},
    {"ValtoUtility", kUtilityKey, "UpdatePassword"},
    {"ValtoUtility", kUtilityKey, "UpdateServers"},
    {"ValtoUtility", kUtilityKey, "ReportHost"},
    {"ValtoUtility", service::install::kPublisherKeyKey, service::install::kPublisherKeyValue,
     true},
};
// 1 << 20 is 1048576 bytes: ReadSmall takes a file of exactly that size and refuses one byte more.
// The limit holds for the settings file and for the key file it names.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

const Known* Find(std::string_view section, std::string_view name) {
    for (const Known& known : kKnown) {
        if (known.section == section && known.name == name) {
            return &known;
        }
    }
    return nullptr;
}

bool SectionKnown(std::string_view section) {
    for (const Known& known : kKnown) {
        if (known.section == section) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ReadSmall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMaxSettingsBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

DeploymentSettings ReadDeploymentSettings(const std::string& path) {
    DeploymentSettings settings;
    const auto text = ReadSmall(path);
    if (!text) {
        settings.error = "cannot read " + path;
        return settings;
    }
    std::string folder, fileName;
    service::SplitLocalPath(path, folder, fileName);
    std::istringstream lines(*text);
    std::string section;
    int number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        // Blank and comment lines are counted too, so the number in an error is the one an editor
        // shows.
        ++number;
        // Trimming the carriage return lets files with CRLF line ends through.
        const std::string line = service::TrimText(raw, " \t\r");
        const auto fail = [&](const std::string& why) {
            settings.values.clear();
            settings.error = "line " + std::to_string(number) + ": " + why;
            return settings;
        };
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // A lone "[" fails here, since its last character is itself; past this test the line
            // has two characters or more and size() - 2 cannot wrap around. "[]" gets through,
            // gives an empty name and is refused as unknown.
            if (line.back() != ']') {
                return fail("a section is written [Name]");
            }
            section = service::TrimBlanks(std::string_view(line).substr(1, line.size() - 2));
            if (!SectionKnown(section)) {
                return fail("unknown section [" + section + "] (known: [Pellion], [ValtoUtility])");
            }
            continue;
        }
        // Only the first equals sign splits the line, so "InitPassword = a=b" has the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return fail("a setting is written name = value");
        }
        const std::string name = service::TrimBlanks(std::string_view(line).substr(0, equals));
        std::string value = service::TrimBlanks(std::string_view(line).substr(equals + 1));
        // section stays empty until a header is read, and no row has an empty section, so a
        // setting above the first header finds nothing.
        const Known* known = Find(section, name);
        if (known == nullptr) {
            return fail(section.empty() ? "a setting before the first section"
                                        : "unknown setting " + name + " in [" + section + "]");
        }
        if (known->keyFile) {
            // folder and value are joined without a separator, which relies on SplitLocalPath
            // leaving the final slash on folder.
            const std::string keyPath = value.starts_with("/") ? value : folder + value;
            const auto pem = ReadSmall(keyPath);
            if (!pem || !service::install::IsPublisherKey(*pem)) {
                return fail(keyPath + " holds no public key (PEM)");
            }
            value = *pem;
        }
        std::string cp932;
        if (!platform::tryUtf8ToCp932(value, cp932)) {
            return fail("a character code page 932 cannot hold");
        }
        // A repeated name is no error but adds a second entry; the list is written in order, so
        // the later one is written last.
        settings.values.push_back({std::string(known->key), name, std::move(cp932)});
    }
    return settings;
}

// Stops at the first failure and undoes nothing: if the third of five values fails, the first two
// stay written.
bool WriteDeploymentSettings(const std::vector<DeploymentValue>& values) {
    for (const DeploymentValue& v : values) {
        auto key = platform::RegistryKey::create(platform::Hive::LocalMachine, v.key);
        if (!key || !key->writeText(v.name, v.value)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> DeploymentKeys() {
    return {std::string(kPellionKey), std::string(kUtilityKey)};
}

bool RemoveDeploymentSettings() {
    bool removed = true;
    for (const std::string& key : DeploymentKeys()) {
        if (platform::RegistryKey::open(platform::Hive::LocalMachine, key)) {
            // deleteTree stands left of the && so that it runs even when the key before it failed.
            // A key that does not exist counts as removed.
            removed =
                platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, key) && removed;
        }
    }
    return removed;
}

} // namespace outside
