// valto-installer: what the service's installer leaves on a machine, for
// tests, demos and the school's IT helper: the record of an installation,
// the deployment settings of the self-test and the utility, and signed
// installers.

#include "outside/installer/deployment_settings.h"
#include "outside/installer/installer.h"

#include "platform/text.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside {
namespace {

// Maps the command line onto the installer functions and their results onto exit codes: 0 for
// success, 1 with a reason on stderr when the work fails, 2 with the usage text when the arguments
// do not fit. run chooses by the command's name, mostly together with the exact argument count, so
// a known command with a stray argument ends in the usage text too. Texts given for the registry
// on the command line are converted from UTF-8 to code page 932 here, before a function that
// writes is called, while the file names of settings and sign are passed on as they came.
constexpr const char* kUsage =
    "usage: valto-installer record [--access-site HOST] [--setup-version TEXT]\n"
    "                              [--install-location FOLDER]\n"
    "       valto-installer remove\n"
    "       valto-installer settings FILE\n"
    "       valto-installer remove-settings\n"
    "       valto-installer associate [--unless-associated] EXTENSION PROGRAM\n"
    "       valto-installer dissociate [--program PROGRAM] EXTENSION\n"
    "       valto-installer sign --key PRIVATE-KEY.pem INSTALLER SIGNED-INSTALLER\n"
    "record and remove write the installation's values, settings and remove-settings\n"
    "the deployment settings of Pellion and ValtoUtility (FILE: see the README), into\n"
    "the local machine's hive of VALTO_REGISTRY_DIR; associate opens files ending in\n"
    "EXTENSION (\".ksrfvw\") with PROGRAM (--unless-associated: only an extension that\n"
    "opens with nothing yet), dissociate takes that out (--program: only where files\n"
    "open with PROGRAM). Texts are UTF-8.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int failed(const std::string& why) {
    std::fprintf(stderr, "valto-installer: %s\n", why.c_str());
    return 1;
}

// Takes the options in pairs from argv[2] on. All of them are parsed before the registry is
// touched, so a bad last option writes nothing. An option given twice keeps its later value, and
// no option at all still creates the key.
int record(int argc, char** argv) {
    InstallationRecord r;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::optional<std::string>* field = option == "--access-site"        ? &r.accessSite
                                            : option == "--setup-version"    ? &r.setupVersion
                                            : option == "--install-location" ? &r.installLocation
                                                                             : nullptr;
        std::string cp932;
        // The order of the tests matters: i + 1 == argc catches an option without a value before
        // ++i steps onto that value.
        if (field == nullptr || i + 1 == argc || !platform::tryUtf8ToCp932(argv[++i], cp932))
            return usage();
        *field = std::move(cp932);
    }
    return recordInstallation(r) ? 0 : failed("cannot write the registry store");
}

// Reading and writing are separate steps, so a file with an error leaves the registry as it was. A
// failure while writing may come after some values are already stored.
int settings(const std::string& file) {
    const DeploymentSettings read = ReadDeploymentSettings(file);
    if (!read.error.empty())
        return failed(file + ": " + read.error + "; nothing written");
    // The values stay unprinted: they hold passwords.
    if (!WriteDeploymentSettings(read.values))
        return failed("cannot write the registry store");
    std::printf("%zu settings written\n", read.values.size());
    return 0;
}

int run(int argc, char** argv) {
    // Without arguments the command is an empty text, which matches no branch and falls through to
    // the usage text.
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "record")
        return record(argc, argv);
    if (command == "remove" && argc == 2)
        return removeInstallation() ? 0 : failed("cannot write the registry store");
    if (command == "settings" && argc == 3)
        return settings(argv[2]);
    if (command == "remove-settings" && argc == 2)
        return RemoveDeploymentSettings() ? 0 : failed("cannot write the registry store");
    if (command == "associate" || command == "dissociate") {
        // The option, then the extension and, to associate, the program.
        const char* option = command == "associate" ? "--unless-associated" : "--program";
        // The option is recognised only directly after the command. In "associate .ksrfvw PROGRAM
        // --unless-associated" it counts as a third text, and the size check below refuses the
        // line.
        const bool optioned = argc > 2 && std::string_view(argv[2]) == option;
        const int first = optioned ? 3 : 2;
        std::vector<std::string> texts;
        for (int i = first; i < argc; ++i) {
            std::string cp932;
            if (!platform::tryUtf8ToCp932(argv[i], cp932))
                return usage();
            texts.push_back(std::move(cp932));
        }
        if (command == "associate") {
            if (texts.size() != 2)
                return usage();
            // The option means keeping what is there, so it is negated to become the replace
            // argument.
            return registerAssociation(texts[0], texts[1], !optioned)
                       ? 0
                       : failed("cannot write the association");
        }
        // dissociate takes one text, or two with --program, as the option's value is collected in
        // the same list.
        if (texts.size() != (optioned ? 2u : 1u))
            return usage();
        const std::optional<std::string> program =
            optioned ? std::optional<std::string>(texts[0]) : std::nullopt;
        // The extension is the last text in both forms: texts[1] after a program in texts[0], or
        // texts[0] alone.
        return removeAssociation(texts.back(), program) ? 0
                                                        : failed("cannot remove the association");
    }
    // The count of 6 is the tool's name, sign, --key and three files. The key file comes first on
    // the command line but second in the call, hence argv[4] before argv[3].
    if (command == "sign" && argc == 6 && std::string_view(argv[2]) == "--key") {
        const std::string why = signInstallerFile(argv[4], argv[3], argv[5]);
        return why.empty() ? 0 : failed(why);
    }
    return usage();
}

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    return outside::run(argc, argv);
}
