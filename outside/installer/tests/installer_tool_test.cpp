// valto-installer as the school's IT helper runs it: the installation's
// record and its removal, the deployment settings from a small file, and a
// signed installer.

#include "outside/installer/installer_signing.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"
#include "service/install/installation_values.h"
#include "service/install/installer_signature.h"

#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace outside {
namespace {

namespace fs = std::filesystem;
using platform::Hive;
using platform::RegistryKey;
using platform::test_support::readFile;
using platform::test_support::TempDir;

// What one run of the tool left behind: its exit status and both output streams in full.
struct ToolRun {
    // No ended process reports -1 as its status, so it marks a run that gave none.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with the arguments handed over one by one, no shell between, so spaces and
// Japanese text need no quoting. A tool that cannot be started, crashes or takes longer than 30
// seconds gives the default ToolRun: -1 and no text.
ToolRun Installer(const QStringList& arguments) {
    QProcess tool;
    tool.start(VALTO_INSTALLER, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput().toStdString(),
            tool.readAllStandardError().toStdString()};
}

// Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
// statement, so a tool started next reads the whole file.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::string& UninstallFolder() {
    static const std::string folder = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    return folder;
}

// The key's name holds "ソ" (83 5C): recorded and removed as one key.
TEST(InstallerTool, RecordAndRemoveAgreeOnTheUninstallKey) {
    ASSERT_EQ(Installer({"record", "--access-site", "srv.school.local", "--install-location",
                         "/opt/ヴァルト"})
                  .exitCode,
              0);
    // The whole list is compared. 5C is also the backslash that separates registry keys, so a name
    // split inside "ソ" would show up here as a different subkey.
    EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, UninstallFolder())->subkeys(),
              std::vector<std::string>{platform::sjis("ヴァルトカルミナソレイユ_is1")});
    // The path is given as Unicode text and expected back in Shift_JIS, the form in which the
    // registry's text is compared throughout these tests.
    EXPECT_EQ(service::install::ReadInstallationValue(service::install::kInstallLocation, 260),
              platform::sjis("/opt/ヴァルト"));
    ASSERT_EQ(Installer({"remove"}).exitCode, 0);
    EXPECT_FALSE(service::install::IsServiceInstalled());
    // The result of open is used unchecked: the removal has to empty the Uninstall folder of this
    // key and leave the folder itself standing.
    EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, UninstallFolder())->subkeys(),
              std::vector<std::string>{});
}

// A user who may not write the machine's registry is told so, with the
// installation's key named as its Japanese name is written, in UTF-8 as the
// terminal shows it.
TEST(InstallerTool, ARefusedWriteNamesTheKeyInJapanese) {
    // Under root, mode 0755 is enough, as the tool then runs as another user. Otherwise the tool's
    // user owns the folder, so the owner's write bit must go too: 0555. The 0700 at the end gives
    // it back, which deleting the folder's contents would need.
    const TempDir registry{"installer-root"};
    // As root's folder is to others: readable, not writable.
    ASSERT_EQ(::chmod(registry.path().c_str(), platform::test_support::runsAsRoot() ? 0755 : 0555),
              0);
    platform::test_support::runUnprivileged([&](const std::string& folder) {
        // The started tool inherits this variable, which points its registry at the folder it
        // cannot write to; it holds for this block only.
        const platform::test_support::ScopedEnv machine{"VALTO_REGISTRY_DIR", registry.path()};
        const std::string told = folder + "/told";
        // Goes through the shell, unlike Installer(), to send standard error to a file. That file
        // lies in the callback's own folder, since the registry's folder takes no new files.
        const std::string command =
            std::string(VALTO_INSTALLER) + " record --access-site srv.school.local 2>" + told;
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_THAT(readFile(told),
                    ::testing::HasSubstr("registry: creating key \"" + UninstallFolder() +
                                         "\\ヴァルトカルミナソレイユ_is1\" in " + registry.path() +
                                         "/local_machine.db failed: access denied"));
    });
    ::chmod(registry.path().c_str(), 0700);
}

// The binder opens viewer start files: the command the folder client looks
// up names the program and then the file.
TEST(InstallerTool, AssociatesAnExtensionWithAProgram) {
    // An association is two keys: the extension's, whose unnamed value names a class ("Valto" +
    // ".ksrfvw"), and the class's, which holds the open command. Looking a program up follows them
    // in that order.
    ASSERT_EQ(Installer({"associate", ".ksrfvw", "/opt/valto/folvane"}).exitCode, 0);
    const auto ext = RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrfvw");
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->readText(""), "Valto.ksrfvw");
    const auto command = RegistryKey::open(Hive::LocalMachine,
                                           "Software\\Classes\\Valto.ksrfvw\\shell\\open\\command");
    ASSERT_TRUE(command);
    // "%1" is where the file's path goes; the quotes keep a path with spaces in one argument.
    EXPECT_EQ(command->readText(""), "/opt/valto/folvane \"%1\"");
    // An extension without its leading dot is refused.
    EXPECT_NE(Installer({"associate", "ksrfvw", "/opt/valto/folvane"}).exitCode, 0);

    ASSERT_EQ(Installer({"dissociate", ".ksrfvw"}).exitCode, 0);
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrfvw"));
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\Valto.ksrfvw"));
    EXPECT_EQ(Installer({"dissociate", ".ksrfvw"}).exitCode, 0) << "nothing left to take out";
}

// Taking an association out leaves an extension that another program has
// taken since with that program.
TEST(InstallerTool, DissociatingLeavesAnExtensionTakenSinceAlone) {
    ASSERT_EQ(Installer({"associate", ".ksrkdb", "/opt/valto/dokubox"}).exitCode, 0);
    // Plays the other program: the extension now points to Other.ksrkdb while the class key
    // Valto.ksrkdb is still there.
    ASSERT_TRUE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrkdb")
                    ->writeText("", "Other.ksrkdb"));
    ASSERT_EQ(Installer({"dissociate", ".ksrkdb"}).exitCode, 0);
    EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrkdb")->readText(""),
              "Other.ksrkdb");
    // The class key is the tool's own and goes even though the extension's key stays.
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\Valto.ksrkdb"));
}

// The package's set-up and removal (--unless-associated, --program) leave
// an association the IT helper chose alone, and take care of their own.
TEST(InstallerTool, ThePackagesOwnAssociationsGiveWayToTheITHelpers) {
    // The open command of the tool's own class for an extension. "-" stands for a missing key and
    // "" for a key without a command, so a failed check tells the two apart.
    const auto opener = [](const std::string& extension) {
        const auto command = RegistryKey::open(
            Hive::LocalMachine, "Software\\Classes\\Valto" + extension + "\\shell\\open\\command");
        return command ? command->readText("").value_or("") : std::string("-");
    };
    // Made before the package's set-up, so that .ksrkdb is taken and .ksrfvw still free when the
    // loop below runs.
    ASSERT_EQ(Installer({"associate", ".ksrkdb", "/opt/school/dokubox"}).exitCode, 0);
    const std::pair<QString, QString> packaged[] = {{".ksrkdb", "/usr/lib/valto/bin/dokubox"},
                                                    {".ksrfvw", "/usr/lib/valto/bin/folvane"}};
    // Leaving an existing association alone also counts as success: the status is 0 for both
    // extensions, though only .ksrfvw is written.
    for (const auto& [extension, program] : packaged)
        ASSERT_EQ(Installer({"associate", "--unless-associated", extension, program}).exitCode, 0);
    EXPECT_EQ(opener(".ksrkdb"), "/opt/school/dokubox \"%1\"") << "the IT helper's choice";
    EXPECT_EQ(opener(".ksrfvw"), "/usr/lib/valto/bin/folvane \"%1\"") << "none was there";

    // With --program, an association is taken out only if it names that program. The command for
    // .ksrkdb names /opt/school/dokubox, not /usr/lib/valto/bin/dokubox, so it stays; .ksrfvw
    // matches and goes.
    for (const auto& [extension, program] : packaged)
        ASSERT_EQ(Installer({"dissociate", "--program", program, extension}).exitCode, 0);
    EXPECT_EQ(opener(".ksrkdb"), "/opt/school/dokubox \"%1\"");
    EXPECT_EQ(opener(".ksrfvw"), "-");
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrfvw"));
    // Here --program takes ".ksrkdb" as its value and no extension is left. A wrong command line
    // ends with 2, while work that fails ends with 1.
    EXPECT_EQ(Installer({"dissociate", "--program", ".ksrkdb"}).exitCode, 2);
}

// Gives each test a new folder holding a new key pair, the public half in publisher.pub.pem and
// the private half in publisher.pem. The members are made before SetUp runs, so it can write the
// keys out.
class DeploymentSettingsTool : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir.file("publisher.pub.pem"), keys.publicKeyPem);
        Write(dir.file("publisher.pem"), keys.privateKeyPem);
    }
    // A setting as the registry holds it; nullopt both when the key is missing and when the key
    // has no such value.
    std::optional<std::string> Value(const char* key, const char* name) {
        const auto k = RegistryKey::open(Hive::LocalMachine, key);
        return k ? k->readText(name) : std::nullopt;
    }

    TempDir dir;
    PublisherKeys keys = MakePublisherKeys();
};

TEST_F(DeploymentSettingsTool, WritesTheFilesSettingsAndRemovesThem) {
    // Mixes the forms the reader has to take: a comment, an empty line, and the equals sign with
    // and without spaces around it.
    Write(dir.file("deployment.ini"), "# the school's settings\n"
                                      "[Pellion]\n"
                                      "DefaultUser = dav-test\n"
                                      "DefaultServer=dav.school.example\n"
                                      "InitPassword = 初期化\n"
                                      "\n"
                                      "[ValtoUtility]\n"
                                      "UpdateServers = upd.example;backup.example:8080\n"
                                      "InstallerPublisherKey = publisher.pub.pem\n");
    const ToolRun run = Installer({"settings", QString::fromStdString(dir.file("deployment.ini"))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Three settings of [Pellion] and two of [ValtoUtility]; section lines, the comment and the
    // empty line do not count.
    EXPECT_EQ(run.out, "5 settings written\n");
    EXPECT_EQ(Value("SOFTWARE\\OrbenValto\\Pellion", "DefaultUser"), "dav-test");
    EXPECT_EQ(Value("SOFTWARE\\OrbenValto\\Pellion", "DefaultServer"), "dav.school.example");
    // The settings file is UTF-8, the stored value Shift_JIS.
    EXPECT_EQ(Value("SOFTWARE\\OrbenValto\\Pellion", "InitPassword"), platform::sjis("初期化"));
    EXPECT_EQ(Value("SOFTWARE\\OrbenValto\\ValtoUtility", "UpdateServers"),
              "upd.example;backup.example:8080");
    // The setting names a file, but what is read back is that file's PEM text. The name has no
    // folder, and the file lies beside deployment.ini.
    EXPECT_EQ(service::install::ReadPublisherKey(), keys.publicKeyPem);

    ASSERT_EQ(Installer({"remove-settings"}).exitCode, 0);
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\OrbenValto\\Pellion"));
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\OrbenValto\\ValtoUtility"));
    EXPECT_EQ(Installer({"remove-settings"}).exitCode, 0) << "nothing to remove is no failure";
}

// A file it cannot take entirely writes nothing.
TEST_F(DeploymentSettingsTool, AFileWithAMistakeWritesNothing) {
    // Each case pairs a file with a part of the error it must give; lines count from 1. The first
    // two put a valid DefaultUser before the mistake, so writing while still reading would leave a
    // [Pellion] key behind. The key cases name a file with only the private half and one that does
    // not exist. The last value is an emoji, which code page 932 has no character for.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[Pellion]\nDefaultUser = a\nDefaultUsr = b\n",
         "line 3: unknown setting DefaultUsr in [Pellion]"},
        {"[Pellion]\nDefaultUser = a\n[Utility]\n", "line 3: unknown section [Utility]"},
        {"DefaultUser = a\n", "line 1: a setting before the first section"},
        {"[ValtoUtility]\nReportHost\n", "line 2: a setting is written name = value"},
        {"[ValtoUtility]\nInstallerPublisherKey = publisher.pem\n", "holds no public key"},
        {"[ValtoUtility]\nInstallerPublisherKey = missing.pem\n", "holds no public key"},
        {"[Pellion]\nDefaultUser = \xF0\x9F\x98\x80\n", "line 2: a character code page 932"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(dir.file("deployment.ini"), c.text);
        const ToolRun run =
            Installer({"settings", QString::fromStdString(dir.file("deployment.ini"))});
        // 1 and not 2: the command line is right, the file's content is not.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        // Neither section's key may exist, whichever section the mistake was in.
        EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\OrbenValto\\Pellion"));
        EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\OrbenValto\\ValtoUtility"));
    }
}

TEST_F(DeploymentSettingsTool, SignsAnInstallerWithThePublishersKey) {
    const std::string signedPath = dir.file("setup-signed");
    ASSERT_EQ(Installer({"sign", "--key", QString::fromStdString(dir.file("publisher.pem")),
                         QString::fromStdString(InstallerStandInPath()),
                         QString::fromStdString(signedPath)})
                  .exitCode,
              0);
    EXPECT_TRUE(service::install::VerifyInstallerSignature(signedPath, keys.publicKeyPem));
    // A second, unrelated key pair must not verify the file; otherwise the check would say nothing
    // about who signed it.
    EXPECT_FALSE(
        service::install::VerifyInstallerSignature(signedPath, MakePublisherKeys().publicKeyPem));
    // Starting the signed copy also shows that it is still an executable file, as execute gives a
    // negative number for a program that cannot be started.
    EXPECT_EQ(QProcess::execute(QString::fromStdString(signedPath), {}), 0) << "runs as it did";

    // The public key cannot sign; nothing is written then.
    const ToolRun wrong =
        Installer({"sign", "--key", QString::fromStdString(dir.file("publisher.pub.pem")),
                   QString::fromStdString(InstallerStandInPath()),
                   QString::fromStdString(dir.file("other"))});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("holds no private RSA or EC key"), std::string::npos) << wrong.err;
    // A refused key must not leave an empty or half-written output file.
    EXPECT_FALSE(fs::exists(dir.file("other")));
    // The input and output paths are missing, so this is a wrong command line (2), not a failure
    // to read the key (1).
    EXPECT_EQ(Installer({"sign", "--key", "x"}).exitCode, 2);
}

} // namespace
} // namespace outside
