/*
 * Keeps three kinds of installer work: the values under the uninstall key, the file associations
 * under Software\Classes, and the signing of an installer file. Registering and removing an
 * association both derive the class name and the command text through the same helpers, and
 * removal recognises its own entries by comparing with those texts. A change to either helper
 * would therefore leave associations that were registered earlier unrecognised. Signing uses no
 * registry; it reads two files whole and replaces a third.
 */
#include "outside/installer/installer.h"

#include "platform/file_replace.h"
#include "platform/registry.h"
#include "service/install/installation_values.h"
#include "service/install/installer_signature.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <string_view>
#include <utility>

namespace outside {

bool recordInstallation(const InstallationRecord& record) {
    // The key is created before the values are looked at, so a record with no value set still
    // leaves an empty uninstall key.
    auto key = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                             service::install::UninstallKeyPath());
    if (!key)
        return false;
    const std::pair<std::string_view, const std::optional<std::string>*> values[] = {
        {service::install::kAccessSite, &record.accessSite},
        {service::install::kSetupVersion, &record.setupVersion},
        {service::install::kInstallLocation, &record.installLocation},
    };
    for (const auto& [name, value] : values) {
        // The first test asks whether the optional holds a text, not whether the text is empty: an
        // empty text is written. A failed write ends the loop and leaves the earlier values in
        // place.
        if (*value && !key->writeText(name, **value))
            return false;
    }
    return true;
}

bool removeInstallation() {
    return platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                             service::install::UninstallKeyPath());
}

namespace {

// The class an association of the extension names: "Valto" and the
// extension; empty for a text that is no extension (".ksrfvw") or would
// reach another key.
std::string AssociationClass(const std::string& extension) {
    // ".ksrfvw" gives "Valto.ksrfvw". A lone "." is too short, "ksrfvw" lacks the dot, and a
    // backslash is refused because it separates keys in a registry path.
    const bool isExtension = extension.size() >= 2 && extension[0] == '.' &&
                             extension.find_first_of("\\/ ") == std::string::npos;
    return isExtension ? "Valto" + extension : std::string();
}

// The command the class opens files with; none when it has none.
std::optional<std::string> OpenCommand(const std::string& className) {
    const auto command = platform::RegistryKey::open(
        platform::Hive::LocalMachine, "Software\\Classes\\" + className + "\\shell\\open\\command");
    return command ? command->readText("") : std::nullopt;
}

// For the program /opt/viewer this gives /opt/viewer "%1". The program itself is not quoted, and
// removeAssociation compares the stored command with this exact text.
std::string CommandOf(const std::string& program) {
    return program + " \"%1\"";
}

} // namespace

bool registerAssociation(const std::string& extension, const std::string& program, bool replace) {
    const std::string className = AssociationClass(extension);
    if (className.empty()) {
        return false;
    }
    if (!replace) {
        const auto ext = platform::RegistryKey::open(platform::Hive::LocalMachine,
                                                     "Software\\Classes\\" + extension);
        const auto associated = ext ? ext->readText("") : std::nullopt;
        // Being associated takes both a class name and an open command for that class. An
        // extension whose class has no command opens with nothing, so it is overwritten even
        // without replace.
        if (associated && !associated->empty() && OpenCommand(*associated)) {
            return true;
        }
    }
    auto command = platform::RegistryKey::create(
        platform::Hive::LocalMachine, "Software\\Classes\\" + className + "\\shell\\open\\command");
    auto ext = platform::RegistryKey::create(platform::Hive::LocalMachine,
                                             "Software\\Classes\\" + extension);
    // The command is written before the extension names the class, so a failed command write does
    // not leave the extension newly pointing at a class without one.
    return command && ext && command->writeText("", CommandOf(program)) &&
           ext->writeText("", className);
}

bool removeAssociation(const std::string& extension, const std::optional<std::string>& onlyOf) {
    const std::string className = AssociationClass(extension);
    if (className.empty()) {
        return false;
    }
    const std::string extKey = "Software\\Classes\\" + extension;
    const std::string classKey = "Software\\Classes\\" + className;
    // An association that opens the files with another program than the
    // one given is someone else's choice.
    if (onlyOf) {
        // This looks at the installer's own class, not at the class the extension names now. With
        // no command stored there is nothing to compare, and the removal goes on.
        const auto command = OpenCommand(className);
        if (command && *command != CommandOf(*onlyOf)) {
            return true;
        }
    }
    // An extension another program has taken since stays its.
    if (const auto ext = platform::RegistryKey::open(platform::Hive::LocalMachine, extKey);
        ext && ext->readText("").value_or(className) == className) {
        // Reached when the extension names the installer's class or has no default value at all,
        // which value_or treats as the same case.
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, extKey);
    }
    if (platform::RegistryKey::open(platform::Hive::LocalMachine, classKey)) {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine, classKey);
    }
    // The answer comes from looking again, not from the results of deleteTree. Keys that were
    // missing from the start thus count as removed, and so does an extension that names another
    // class.
    const auto ext = platform::RegistryKey::open(platform::Hive::LocalMachine, extKey);
    return (!ext || ext->readText("").value_or("") != className) &&
           !platform::RegistryKey::open(platform::Hive::LocalMachine, classKey);
}

namespace {

std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

std::string signInstallerFile(const std::string& input, const std::string& keyFile,
                              const std::string& output) {
    // The input is held in memory before the output is touched, which is what allows both to be
    // the same file.
    const auto program = readWhole(input);
    if (!program)
        return "cannot read " + input;
    // The limit applies to the program before it is signed.
    if (program->size() > service::install::kMaxInstallerBytes)
        return input + " is larger than an installer may be";
    const auto key = readWhole(keyFile);
    if (!key)
        return "cannot read " + keyFile;
    const auto signedProgram = service::install::SignInstaller(*program, *key);
    if (!signedProgram)
        return keyFile + " holds no private RSA or EC key (PEM)";
    struct stat st {};
    platform::ReplaceOptions options;
    // One execute bit is enough: 0755 & 0111 is not zero and gives 0777, while 0644 & 0111 is zero
    // and gives 0666. A failed stat also ends at 0666.
    options.newFileMode = ::stat(input.c_str(), &st) == 0 && (st.st_mode & 0111) ? 0777 : 0666;
    if (platform::replaceFile(output, *signedProgram, options))
        return "cannot write " + output;
    return {};
}

} // namespace outside
