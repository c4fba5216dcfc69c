// What the installer leaves besides its values: the version notes of the
// deliverables, and installer signatures.

#include "service/install/installer_signature.h"
#include "service/install/update_files.h"
#include "service/install/version_note.h"

#include "outside/installer/installer_signing.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Puts a note into this test program itself, which the tests read back through /proc/self/exe: the
// first four numbers as the file version, the last four as the product version. 65535 is the most
// a 16-bit part can hold.
VALTO_VERSION_NOTE(3, 14, 15, 92, 2, 7, 1, 65535)

namespace service::install {
namespace {

using platform::test_support::readFile;
using platform::test_support::TempDir;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// reader sees all the bytes. An existing file keeps its permission bits.
void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(VersionNote, ReadsTheNoteOfAFile) {
    const auto own = ReadVersionNote("/proc/self/exe");
    ASSERT_TRUE(own);
    EXPECT_EQ(FormatVersion(own->file), "3.14.15.92");
    EXPECT_EQ(FormatVersion(own->product), "2.7.1.65535");
    EXPECT_FALSE(ReadVersionNote("/bin/sh")); // an ELF file without one
    EXPECT_FALSE(ReadVersionNote("/nonexistent"));
    // A folder opens for reading but is no regular file, so ElfReader leaves its size at 0 and the
    // first read fails.
    EXPECT_FALSE(ReadVersionNote("/proc/self"));
}

// Files that are no ELF file or a broken one give no version, and never a
// read outside the file.
TEST(VersionNote, BrokenFilesGiveNoVersion) {
    const std::string elf = readFile("/proc/self/exe");
    ASSERT_GT(elf.size(), 64u);
    // Overwrites bytes in a copy without changing its length, so every other offset stays valid
    // and each case starts from the intact program.
    const auto patched = [&](std::size_t at, std::string_view bytes) {
        std::string copy = elf;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    std::uint64_t sectionTable = 0;
    // A 64-bit ELF header holds the file offset of its section table at byte 40.
    std::memcpy(&sectionTable, elf.data() + 40, 8); // this machine is little-endian
    const TempDir dir;
    const std::string path = dir.file("f");
    // The cases stop at different checks. The far table, 0x7FFFFFFFFFFFFFFF, passes the
    // wrap-around check and fails when the first section header is read; 0xFFFFFFFFFFFFFFF0 is
    // refused earlier, because adding the table's length would overflow 64 bits. Entries of 8
    // bytes are below the 64 a header needs, and class 7 is neither 1 nor 2.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not an executable\n"},
        {"the header alone", elf.substr(0, 64)},
        {"cut in half", elf.substr(0, elf.size() / 2)},
        {"cut after two section headers", elf.substr(0, sectionTable + 2 * 64)},
        {"section table far out", patched(40, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8))},
        {"section table at the end",
         patched(40, std::string("\xF0\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8))},
        {"entries too small", patched(58, std::string("\x08\x00", 2))},
        {"unknown class", patched(4, "\x07")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWhole(path, c.bytes);
        EXPECT_FALSE(ReadVersionNote(path));
    }
    // A note whose sizes reach past its section (the search finds the
    // bytes in this program's constants too).
    std::string broken = elf;
    // The start of the note: name size 6, descriptor size 16, type 1 and five letters of the name,
    // 12 + 5 = 17 bytes. The length is spelled out because the text holds zero bytes.
    const std::string head("\x06\0\0\0\x10\0\0\0\x01\0\0\0Valto", 17);
    int notes = 0;
    for (auto at = broken.find(head); at != std::string::npos; at = broken.find(head, at + 1)) {
        // As a little-endian name size this is 0x7FFFFFFF, more than a note section that is read
        // can hold, so FindNote gives up on the section.
        broken.replace(at, 4, std::string("\xFF\xFF\xFF\x7F", 4));
        ++notes;
    }
    ASSERT_GE(notes, 1);
    WriteWhole(path, broken);
    EXPECT_FALSE(ReadVersionNote(path));
}

// Gives each test a fresh key pair, a small script and that script signed. Verify leaves its bytes
// behind in the file "installer", which a test may go on to use.
class InstallerSignature : public ::testing::Test {
protected:
    void SetUp() override {
        keys = outside::MakePublisherKeys();
        program = "#!/bin/sh\necho installing\nexit 0\n";
        const auto signedProgram = SignInstaller(program, keys.privateKeyPem);
        ASSERT_TRUE(signedProgram);
        signedBytes = *signedProgram;
    }
    bool Verify(std::string_view bytes, const std::string& key) {
        WriteWhole(dir.file("installer"), bytes);
        return VerifyInstallerSignature(dir.file("installer"), key);
    }

    TempDir dir;
    outside::PublisherKeys keys;
    std::string program;
    std::string signedBytes;
};

TEST_F(InstallerSignature, TheProgramIsFollowedBySignatureAndTrailer) {
    ASSERT_GT(signedBytes.size(), program.size() + kInstallerTrailerBytes);
    EXPECT_EQ(signedBytes.substr(0, program.size()), program);
    EXPECT_EQ(signedBytes.substr(signedBytes.size() - 8), kInstallerSignatureMagic);
    EXPECT_TRUE(Verify(signedBytes, keys.publicKeyPem));
}

TEST_F(InstallerSignature, OnlyTheRightKeyOverTheSameBytesPasses) {
    const outside::PublisherKeys other = outside::MakePublisherKeys();
    std::string tampered = signedBytes;
    // Index 10 is the first letter of the script's second line: 'e' (0x65) becomes 'd' (0x64), and
    // the length stays the same.
    tampered[10] ^= 1;
    std::string longer = signedBytes;
    // Signature and trailer are located from the end, so both are still found; only the digest no
    // longer fits.
    longer.insert(0, "x");
    std::string hugeLength = signedBytes;
    // The length field is the first four of the last twelve bytes. 0x7FFFFFFF is over the limit of
    // 4096, so no buffer of that size is ever made.
    hugeLength.replace(hugeLength.size() - 12, 4, std::string("\x7F\xFF\xFF\xFF", 4));
    std::string zeroLength = signedBytes;
    zeroLength.replace(zeroLength.size() - 12, 4, std::string(4, '\0'));
    const struct {
        const char* name;
        std::string bytes;
        std::string key;
    } cases[] = {
        {"another publisher", signedBytes, other.publicKeyPem},
        {"a changed byte", tampered, keys.publicKeyPem},
        {"a byte more in front", longer, keys.publicKeyPem},
        {"unsigned", program, keys.publicKeyPem},
        {"trailer alone", signedBytes.substr(signedBytes.size() - 12), keys.publicKeyPem},
        {"a length past the file", hugeLength, keys.publicKeyPem},
        {"a length of zero", zeroLength, keys.publicKeyPem},
        {"empty", "", keys.publicKeyPem},
        {"no key", signedBytes, ""},
        {"a private key in place of the public one", signedBytes, keys.privateKeyPem},
        {"a broken key", signedBytes,
         "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"},
    };
    // Old content in the target shows that a refusal leaves it alone. With the changed byte, the
    // whole program has already been handed out for writing when the signature fails.
    WriteWhole(dir.file("target"), "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This call must come first: it writes the file that WriteSignedProgram reads next.
        EXPECT_FALSE(Verify(c.bytes, c.key));
        EXPECT_FALSE(WriteSignedProgram(dir.file("installer"), c.key, dir.file("target"), 0777));
        EXPECT_EQ(readFile(dir.file("target")), "old");
    }
    EXPECT_FALSE(VerifyInstallerSignature(dir.file("missing"), keys.publicKeyPem));
    EXPECT_FALSE(SignInstaller(program, keys.publicKeyPem));
}

// A script's interpreter would read a signature after it as commands: what
// is written out is the script alone, which runs as its publisher wrote it.
TEST_F(InstallerSignature, TheProgramWrittenOutIsTheSignedBytesAloneAndRuns) {
    // Called with "x" and a file name, the script writes "ran x" to that file. Signature bytes
    // left behind it would be run as further commands and could spoil the exit status.
    const std::string script = "#!/bin/sh\nprintf 'ran %s' \"$1\" >\"$2\"\n";
    WriteWhole(dir.file("setup"), *SignInstaller(script, keys.privateKeyPem));
    const std::string installed = dir.file("setup.run");
    ASSERT_TRUE(WriteSignedProgram(dir.file("setup"), keys.publicKeyPem, installed, 0700));
    EXPECT_EQ(readFile(installed), script);
    const std::string command = installed + " x " + dir.file("out");
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.file("out")), "ran x");
}

// An Ed25519 public key is well-formed PEM, so it gets through parsing and is turned away by the
// key type check in ReadKey.
TEST_F(InstallerSignature, KeysOfOtherKindsAreRefused) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ed25519(
        EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    ASSERT_TRUE(ed25519);
    const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    ASSERT_EQ(PEM_write_bio_PUBKEY(out.get(), ed25519.get()), 1);
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, with no closing zero to rely on, so the text is
    // copied by its size while the BIO still lives.
    const long size = BIO_get_mem_data(out.get(), &data);
    EXPECT_FALSE(Verify(signedBytes, std::string(data, static_cast<std::size_t>(size))));
}

// What an update may put in place: data over data; a program, by either
// file or because it is started, only signed by the publisher.
TEST_F(InstallerSignature, AnUpdateTakesAProgramOnlyWithThePublishersSignature) {
    const std::string elf = readFile("/bin/true");
    const std::string stranger = *SignInstaller(elf, outside::MakePublisherKeys().privateKeyPem);
    // Three targets: plain data, a program by its first two bytes, and a program by its execute
    // bit alone.
    WriteWhole(dir.file("data"), "old data");
    WriteWhole(dir.file("program"), "#!/bin/sh\n");
    WriteWhole(dir.file("executable"), "text");
    std::filesystem::permissions(dir.file("executable"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // With started set, even plain data over nothing counts as a program. Data needs no key, so
    // "data added" is taken with an empty one, while a properly signed file is refused without
    // one.
    const struct {
        const char* name;
        std::string fetched;
        const char* target;
        bool started;
        std::string key;
        bool taken;
    } cases[] = {
        {"data over data", "new data", "data", false, keys.publicKeyPem, true},
        {"data added", "new data", "missing", false, "", true},
        {"an ELF file", elf, "missing", false, keys.publicKeyPem, false},
        {"a script", "#!/bin/sh\nrm -rf ~\n", "data", false, keys.publicKeyPem, false},
        {"data over a script", "new data", "program", false, keys.publicKeyPem, false},
        {"data over an executable", "new data", "executable", false, keys.publicKeyPem, false},
        {"data where a program is started", "new data", "missing", true, keys.publicKeyPem, false},
        {"signed by the publisher", signedBytes, "program", true, keys.publicKeyPem, true},
        {"signed by another", stranger, "program", false, keys.publicKeyPem, false},
        {"signed, no publisher configured", signedBytes, "program", false, "", false},
    };
    namespace fs = std::filesystem;
    const std::string installed = dir.file("installed");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWhole(dir.file("fetched"), c.fetched);
        EXPECT_EQ(MayInstallUpdate(dir.file("fetched"), dir.file(c.target), c.started, c.key),
                  c.taken);
        // Installed over a copy of the target: data as it came, a program
        // without its signature; nothing where it may not go.
        fs::remove(installed);
        // The copy carries the permission bits along, so the executable target still counts as a
        // program for InstallUpdateFile. The last case's file had to go first, since copy_file
        // does not overwrite by default.
        if (fs::exists(dir.file(c.target))) {
            fs::copy_file(dir.file(c.target), installed);
        }
        // The marker keeps a missing file apart from an empty one.
        const std::string before = fs::exists(installed) ? readFile(installed) : "(none)";
        EXPECT_EQ(InstallUpdateFile(dir.file("fetched"), installed, c.started, c.key), c.taken);
        const std::string after = fs::exists(installed) ? readFile(installed) : "(none)";
        // A refused file leaves the earlier state; of those taken, only the signed one loses its
        // tail.
        EXPECT_EQ(after, !c.taken ? before : c.fetched == signedBytes ? program : c.fetched);
    }
    EXPECT_FALSE(IsProgramFile(dir.file("missing")));
    EXPECT_FALSE(IsProgramFile(dir.path())) << "a folder";
    WriteWhole(dir.file("fetched"), elf);
    // The fetched file has no execute bit of its own; its ELF bytes alone earn it the wider mode.
    EXPECT_EQ(NewUpdateFileMode(dir.file("fetched")), 0777u);
    EXPECT_EQ(NewUpdateFileMode(dir.file("data")), 0666u);
}

} // namespace
} // namespace service::install
