/*
 * Checks the parameter file both as bytes on disk and as entries read back. Expected files are put
 * together by hand from the magic, the byte 0x01 and lines enciphered through CipherComponent, so
 * the layout is tested apart from Write. The fixture registers the component in a private registry
 * whose folder also holds the files. The later tests take away the digest or the registration and
 * check that nothing new is written and an earlier file stays.
 */
#include "service/cipher/enciphered_parameter_file.h"

#include "outside/cipher/testing/cipher_registration.h"
#include "platform/testing/fresh_process.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Map = std::map<std::string, std::string>;
using CValtoCrypt = service::EncipheredParameterFile;
using outside::test_support::ScopedPrivateRegistry;

// A file that cannot be opened gives an empty string, not a failure.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The component's cipher text (the component must be registered).
std::string encipher(const std::string& plain) {
    std::string cipher;
    EXPECT_TRUE(service::CipherComponent().Encrypt(plain, cipher));
    return cipher;
}

// One entry line as the file holds it. Cases that need another line end, or none, call encipher
// directly.
std::string line(const std::string& plain) {
    return encipher(plain) + "\r\n";
}

class ParameterFile : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test goes on without the
    // component.
    void SetUp() override { ASSERT_TRUE(outside::test_support::registerCipherComponentForTests()); }

    std::string path(const std::string& name) const { return registry.dir() + "/" + name; }

    // Writes values with one object and reads them with another.
    std::optional<Map> roundTrip(const Map& values, const char* magic = "kSR3kdb") {
        // Nullopt means that the write or the read reported failure; an empty map means that both
        // succeeded without entries.
        CValtoCrypt writer(magic);
        writer.values = values;
        std::string file = path("round.kSR3kdb");
        if (!writer.Write(file))
            return std::nullopt;
        CValtoCrypt reader(magic);
        if (!reader.Read(file))
            return std::nullopt;
        return reader.values;
    }

    // Reads hand-made bytes through a file that each call overwrites. Nullopt is a refused file,
    // an empty map an accepted one without usable entries.
    std::optional<Map> readWith(const std::string& bytes, const char* magic = "kSR3kdb") {
        std::string file = path("input");
        writeBytes(file, bytes);
        CValtoCrypt reader(magic);
        if (!reader.Read(file))
            return std::nullopt;
        return reader.values;
    }

    // Constructed with the fixture, hence before SetUp registers the component in it, and anew for
    // each test.
    const ScopedPrivateRegistry registry; // holds the test's files too
};

TEST_F(ParameterFile, LayoutIsMagicOneByteThenOneCrLfLinePerKeyInByteOrder) {
    CValtoCrypt writer("kSR3kdb");
    // Given out of order on purpose: the map sorts by byte value, so A (0x41) comes before a
    // (0x61) and b (0x62).
    writer.values = {{"b", "2"}, {"a", "1"}, {"A", "x"}};
    const std::string file = path("start.kSR3kdb");
    ASSERT_TRUE(writer.Write(file));
    const std::string bytes = readBytes(file);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x6B\x53\x52\x33\x6B\x64\x62\x01", 8));
    EXPECT_EQ(bytes,
              std::string("kSR3kdb\x01") + line("A=\"x\",") + line("a=\"1\",") + line("b=\"2\","));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds passwords";

    CValtoCrypt reader("kSR3kdb");
    std::string readPath = file;
    ASSERT_TRUE(reader.Read(readPath));
    EXPECT_EQ(reader.values, writer.values);

    // Written over the file from above, so this also shows that the old entries do not remain
    // behind the shorter content.
    CValtoCrypt empty("kSR3fvw");
    ASSERT_TRUE(empty.Write(file));
    EXPECT_EQ(readBytes(file), std::string("kSR3fvw\x01"));
}

TEST_F(ParameterFile, AwkwardValuesSurvive) {
    // Most values contain the marks that delimit an entry, and they survive because reading
    // removes only one of each. The last one fills a line: key and marks take 11 bytes, which
    // makes 765 in all, and 765 / 3 * 4 gives 1020 characters, within the limit of 1022 with the
    // line feed.
    const Map values = {
        {"empty", ""},
        {"quote", "\""},
        {"quotes", "\"\""},
        {"quoted", "\"inside\""},
        {"comma", ","},
        {"commaQuote", ",\""},
        {"equals", "="},
        {"mixed", "a=\"b\",c"},
        {"url", "dr=http://h/dr.php,user=http://h/u.php"},
        {platform::sjis("キー"), platform::sjis("ソ表示")}, // trail bytes 0x5C
        {"longest", std::string(765 - 11, 'v')},            // cipher text of 1020 characters
    };
    EXPECT_EQ(roundTrip(values), values);
}

TEST_F(ParameterFile, ReaderRulesForHandWrittenFiles) {
    const std::string head = std::string("kSR3kdb\x01");
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Map> expected;
    };
    // Nullopt stands for a refused magic; any other odd input costs only the lines concerned. In
    // the last case 768 bytes become 1024 characters. The first read takes 1022 and drops the last
    // of them, leaving 1021, and the second gets the remaining 2, so neither piece yields an
    // entry, while the line after them is still read.
    const Case cases[] = {
        {"other magic", std::string("kSR3fvw\x01") + line("a=\"1\","), std::nullopt},
        {"shorter than the magic", "kSR3", std::nullopt},
        {"magic only", "kSR3kdb", Map{}},
        {"any byte after the magic", std::string("kSR3kdbZ") + line("a=\"1\","), Map{{"a", "1"}}},
        {"first of two equal keys", head + line("k=\"first\",") + line("k=\"second\","),
         Map{{"k", "first"}}},
        {"last line without line end", head + line("a=\"1\",") + encipher("b=\"2\","),
         Map{{"a", "1"}}},
        {"LF line ends", head + encipher("a=\"1\",") + "\n", Map{{"a", "1"}}},
        {"empty and undecipherable lines skipped",
         head + "\r\n" + "%%%%\r\n" + line("") + line("a=\"1\","), Map{{"a", "1"}}},
        {"no equals sign", head + line("plain"), Map{{"plain", "plain"}}},
        {"0x1A ends the input", head + line("a=\"1\",") + "\x1A" + line("b=\"2\","),
         Map{{"a", "1"}}},
        {"cipher text of 1020 characters", head + line("k=\"" + std::string(765 - 6, 'v') + "\","),
         Map{{"k", std::string(765 - 6, 'v')}}},
        {"cipher text too long to be read whole",
         head + line("k=\"" + std::string(768 - 6, 'v') + "\",") + line("a=\"1\","),
         Map{{"a", "1"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readWith(c.bytes), c.expected) << c.name;
}

// Cuts a file at every length from nothing to the whole, as a broken-off copy would be. One value
// looks like an entry itself, so a wrongly split line would show.
TEST_F(ParameterFile, EveryPrefixOfAFileReadsAsTheEntriesItHoldsWhole) {
    const Map values = {{"A", "x"}, {"LoginPass", "p=\"w\","}, {"Mode", "3"}};
    std::string whole = "kSR3kdb\x01";
    for (const auto& [k, v] : values)
        whole += line(k + "=\"" + v + "\",");
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const std::optional<Map> got = readWith(whole.substr(0, n));
        // The magic has 7 characters, and from there on Read succeeds even when the byte after it
        // is missing.
        ASSERT_EQ(got.has_value(), n >= 7) << n;
        if (!got)
            continue;
        std::size_t complete = 0; // entries whose CR LF lies inside the prefix
        // An entry counts once its line feed is inside the prefix. A cut between CR and LF leaves
        // a lone CR followed by the end of the input, and that line is not used.
        for (std::size_t pos = whole.find("\r\n"); pos != std::string::npos && pos + 2 <= n;
             pos = whole.find("\r\n", pos + 2))
            ++complete;
        EXPECT_EQ(got->size(), complete) << n;
        // at throws for a key that was never written, so an invented entry fails the test too.
        for (const auto& [k, v] : *got)
            EXPECT_EQ(values.at(k), v) << n;
    }
}

TEST_F(ParameterFile, QuotedPathIsOpenedAndUnquotedInPlace) {
    CValtoCrypt writer("kSR3kdb");
    writer.values = {{"Mode", "3"}};
    const std::string file = path("quoted file.kSR3kdb");
    ASSERT_TRUE(writer.Write(file));
    // Quotation marks on both sides, only at the end and only at the start: each is removed
    // independently of the other.
    for (const std::string& given : {"\"" + file + "\"", file + "\"", "\"" + file}) {
        CValtoCrypt reader("kSR3kdb");
        // A copy, because Read changes the string it is given; the comparison with file below
        // checks that change.
        std::string arg = given;
        EXPECT_TRUE(reader.Read(arg)) << given;
        EXPECT_EQ(arg, file);
        EXPECT_EQ(reader.values, writer.values);
    }
}

TEST_F(ParameterFile, BadInputGivesTheDocumentedResultsWithoutHarm) {
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(4711);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    EXPECT_TRUE(readWith("kSR3kdb\x01" + noise).has_value()) << "random bytes after the magic";

    // The long line is read as four pieces of 1022 and one of 912 characters. The last has a
    // length that Base64 allows and may decipher to something, so only the entry after it is
    // checked, not the whole map.
    const std::optional<Map> afterLongLine =
        readWith("kSR3kdb\x01" + std::string(5000, 'Q') + "\r\n" + line("a=\"1\","));
    ASSERT_TRUE(afterLongLine.has_value()) << "a line of 5000 bytes";
    EXPECT_EQ(afterLongLine->count("a"), 1u);

    // Files that cannot be opened leave the entries as they were.
    for (std::string bad : {path("missing"), registry.dir(), std::string(), std::string("\""),
                            std::string("/dev/zero")}) {
        // The lone quotation mark becomes an empty path once Read has stripped it. The folder and
        // /dev/zero exist but are not regular files. All of them fail before Read clears the
        // values.
        CValtoCrypt reader("kSR3kdb");
        reader.values = {{"kept", "1"}};
        EXPECT_FALSE(reader.Read(bad)) << bad;
        EXPECT_EQ(reader.values, (Map{{"kept", "1"}})) << bad;
    }

    CValtoCrypt writer("kSR3kdb");
    writer.values = {{"a", "1"}};
    EXPECT_FALSE(writer.Write(registry.dir())) << "a folder as path";
    EXPECT_TRUE(fs::is_directory(registry.dir()));
    EXPECT_FALSE(writer.Write(path("no/such/folder/file")));
    EXPECT_FALSE(writer.Write(""));
}

// A cipher line past what the reader takes in one piece used to be written,
// and the value was silently gone at the next read.
TEST_F(ParameterFile, AValueTooLongForTheReaderIsRefusedAndTheOldFileKept) {
    const std::string file = path("long.kSR3kdb");
    // The key and its marks add 5 bytes, so 760 makes 765 bytes and 1020 characters, which still
    // fits. One more byte starts a new group of three and gives 1024, which does not.
    ASSERT_EQ(roundTrip({{"k", std::string(760, 'v')}}), (Map{{"k", std::string(760, 'v')}}));
    CValtoCrypt fits("kSR3kdb");
    fits.values = {{"k", "short"}};
    ASSERT_TRUE(fits.Write(file));
    const std::string before = readBytes(file);

    CValtoCrypt tooLong("kSR3kdb");
    // The entry a sorts first and is already enciphered when k fails, so this also shows that
    // content collected so far does not reach the file.
    tooLong.values = {{"a", "1"}, {"k", std::string(761, 'v')}};
    EXPECT_FALSE(tooLong.Write(file));
    EXPECT_EQ(readBytes(file), before);
}

// Without MD5 (an OpenSSL configuration can disable it) the cipher used to
// give the text back as plain Base64 and report success: the file carried
// the password readable.
TEST_F(ParameterFile, WithoutTheCipherKeyNothingIsWritten) {
    // The rest runs only where inFreshProcess returns true. A process of its own is needed because
    // OpenSSL reads its configuration once, and earlier tests may already have used the digest.
    if (!platform::test_support::inFreshProcess(
            {{"OPENSSL_CONF", platform::test_support::opensslConfigWithoutMd5()}})) {
        return;
    }
    std::string cipher;
    // Checked on the component first, so that a failing write below can be put down to the cipher.
    EXPECT_FALSE(service::CipherComponent().Encrypt("LoginPass=\"secret\",", cipher));
    CValtoCrypt writer("kSR3kdb");
    writer.values = {{"LoginPass", "secret"}};
    EXPECT_FALSE(writer.Write(path("start.kSR3kdb")));
    EXPECT_FALSE(fs::exists(path("start.kSR3kdb")));
}

TEST_F(ParameterFile, WithoutTheComponentNothingIsReadAndNothingWritten) {
    const std::string file = path("start.kSR3kdb");
    {
        CValtoCrypt writer("kSR3kdb");
        writer.values = {{"LoginPass", "secret"}, {"Mode", "3"}};
        ASSERT_TRUE(writer.Write(file));
    }
    const std::string before = readBytes(file);

    // Must come before the reader and the writer below, as each looks for the component when it is
    // constructed.
    const ScopedPrivateRegistry unregistered; // the component is missing here
    CValtoCrypt reader("kSR3kdb");
    reader.values = {{"old", "x"}};
    std::string readPath = file;
    // The magic is not enciphered, so it matches and Read reports true; every line then fails to
    // decipher, and the old entry is gone because values were cleared after opening.
    EXPECT_TRUE(reader.Read(readPath));
    EXPECT_TRUE(reader.values.empty());

    // A file of empty lines would be refused by the receiving program with a
    // message nobody can explain; the write fails instead and keeps the file.
    CValtoCrypt writer("kSR3kdb");
    writer.values = {{"Mode", "1"}};
    EXPECT_FALSE(writer.Write(file));
    EXPECT_EQ(readBytes(file), before);
    EXPECT_FALSE(writer.Write(path("new.kSR3kdb")));
    EXPECT_FALSE(fs::exists(path("new.kSR3kdb")));
    // No half-written file is left behind either.
    std::vector<std::string> left;
    // registry is the fixture's folder, where the files were written, not that of unregistered.
    // Matching .kSR3kdb anywhere in the name would also catch a temporary file with something
    // added, such as start.kSR3kdb.tmp, and passes over the registry's other files.
    for (const fs::directory_entry& e : fs::directory_iterator(registry.dir())) {
        if (e.path().filename().string().find(".kSR3kdb") != std::string::npos)
            left.push_back(e.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"start.kSR3kdb"});
}

} // namespace
