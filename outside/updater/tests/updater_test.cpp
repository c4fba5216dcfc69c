// The updater stand-in with a list it should not follow all the way: it puts
// data in place, but no program its publisher did not sign and none of the
// client's own files.

#include "outside/installer/installer_signing.h"
#include "platform/registry.h"
#include "platform/testing/process_end.h"
#include "platform/testing/temp_dir.h"
#include "service/install/installer_signature.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace outside {
namespace {

namespace fs = std::filesystem;
using platform::test_support::readFile;
using platform::test_support::TempDir;

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Updater, CopiesDataAndSignedProgramsOnly) {
    // A fresh key pair for this run: the public half has to be in the registry before the updater
    // starts, the private half stays here to sign the one program that may pass.
    const PublisherKeys publisher = MakePublisherKeys();
    platform::RegistryKey::create(platform::Hive::LocalMachine, service::install::kPublisherKeyKey)
        ->writeText(service::install::kPublisherKeyValue, publisher.publicKeyPem);

    const TempDir dir;
    const std::string program = dir.file("program");
    const std::string fetched = dir.file("fetched");
    fs::create_directories(program);
    fs::create_directories(fetched);
    // The updater takes its list and log from its own program folder, so a copy has to run from
    // inside the temporary one.
    fs::copy_file(PONTEL_STANDIN, program + "/Pontel");
    const std::string client = program + "/client";
    // A real program that ends at once with 0: the updater finds no running client to wait for,
    // and its restart at the end succeeds.
    fs::copy_file("/bin/true", client);
    const std::string kick = program + "/Kick_kSR3kdb.kSRkdb";
    Write(kick, "the client's start values");
    const std::string elf = readFile("/bin/true");
    const std::string signedElf =
        service::install::SignInstaller(elf, publisher.privateKeyPem).value();

    // `copied` tells whether the target must end up with the source's bytes. The refused ones
    // cover unsigned programs over the updater, over the client and under a new name, then the two
    // targets refused by path or name: the kick file and the log.
    const struct {
        const char* source;
        std::string bytes;
        std::string target;
        bool copied;
    } pairs[] = {
        {"a.dat", "new a", program + "/a.dat", true},
        {"tool", signedElf, program + "/tool", true},
        {"evil", elf, program + "/Pontel", false},
        {"evil2", "#!/bin/sh\necho\n", program + "/client", false},
        {"setup.sh", "#!/bin/sh\necho\n", program + "/setup.sh", false},
        {"kick", "hostile", kick, false},
        {"log", "hostile", program + "/Pontel.log", false},
        {"Version.txt", "a.dat=1002\n", program + "/Version.txt", true},
    };
    // Client and kick file come first, then the pairs: 2 + 8 * 2 = 18 lines, an even number of at
    // least 4, as the updater demands.
    std::string list = client + "\n" + kick + "\n";
    for (const auto& pair : pairs) {
        Write(fetched + "/" + pair.source, pair.bytes);
        list += fetched + "/" + pair.source + "\n" + pair.target + "\n";
    }
    Write(program + "/Pontel.txt", list);

    QProcess updater;
    updater.start(QString::fromStdString(program + "/Pontel"), {});
    ASSERT_TRUE(platform::test_support::waitForEnd(updater, 30000));
    EXPECT_EQ(updater.exitCode(), 0) << readFile(program + "/Pontel.log");

    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.source);
        // A signed program goes in place without its signature.
        const std::string installed = pair.bytes == signedElf ? elf : pair.bytes;
        // For a refused pair this holds when the target is missing (setup.sh) or has other content
        // (the log, which the updater itself writes).
        EXPECT_EQ(fs::exists(pair.target) && readFile(pair.target) == installed, pair.copied);
    }
    // The loop only shows that the offered bytes did not arrive; these three show that the old
    // content is untouched.
    EXPECT_TRUE(readFile(program + "/Pontel") == readFile(PONTEL_STANDIN));
    EXPECT_TRUE(readFile(client) == elf);
    EXPECT_EQ(readFile(kick), "the client's start values");
    // QProcess::execute gives a negative value when a program cannot start, so 0 also shows that
    // the installed file is executable.
    EXPECT_EQ(QProcess::execute(QString::fromStdString(program + "/tool"), {}), 0);
    EXPECT_FALSE(fs::exists(program + "/Pontel.txt"));
}

} // namespace
} // namespace outside
