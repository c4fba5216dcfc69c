#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

class RegistryTest : public ::testing::Test {
protected:
    test_support::TempDir dir_{"reg-test"};
    test_support::ScopedEnv registry_{"VALTO_REGISTRY_DIR", dir_.path()};
};

TEST_F(RegistryTest, KeysValuesAndEnumeration) {
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto").has_value());
    auto key = RegistryKey::create(Hive::CurrentUser, "Software\\Valto\\Settings");
    ASSERT_TRUE(key);
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "software\\valto").has_value());
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Valto").has_value());

    EXPECT_TRUE(key->writeText("ProxyServer", "proxyhost:3128"));
    EXPECT_TRUE(key->writeDword("ProxyEnable", 1));
    EXPECT_TRUE(key->writeText(sjis("名前"), sjis("表示")));
    EXPECT_EQ(key->readText("proxyserver"), "proxyhost:3128");
    EXPECT_EQ(key->readText("ProxyEnable"), "1"); // text whatever its type
    EXPECT_EQ(key->readDword("ProxyEnable"), 1u);
    EXPECT_EQ(key->readText(sjis("名前")), sjis("表示"));
    EXPECT_EQ(key->read("ProxyEnable")->type, ValueType::Dword);
    EXPECT_FALSE(key->readText("Missing").has_value());
    EXPECT_EQ(key->values().size(), 3u);

    EXPECT_TRUE(key->writeText("ProxyServer", "other:80"));
    EXPECT_EQ(key->readText("ProxyServer"), "other:80");
    EXPECT_TRUE(key->deleteValue("ProxyServer"));
    EXPECT_FALSE(key->deleteValue("ProxyServer"));

    RegistryKey::create(Hive::CurrentUser, "Software\\Valto\\Other\\Deep");
    RegistryKey::create(Hive::CurrentUser, "Software\\Valto_x");
    auto parent = RegistryKey::open(Hive::CurrentUser, "Software\\Valto");
    EXPECT_EQ(parent->subkeys(), (std::vector<std::string>{"Other", "Settings"}));

    EXPECT_TRUE(RegistryKey::deleteTree(Hive::CurrentUser, "Software\\Valto"));
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto\\Other\\Deep"));
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "Software\\Valto_x")); // '_' is no wildcard
}

// The second byte of a double-byte character may be 0x5C ("ソ" 83 5C,
// "表" 95 5C): it belongs to the name and never splits the path.
TEST_F(RegistryTest, DoubleByteNamesAreOneKeyEach) {
    const std::string parent = "SOFTWARE\\Uninstall";
    const struct {
        const char* path;  // below the parent (UTF-8), with a separator at its end
        const char* child; // the parent's one child
    } cases[] = {
        {"ヴァルトカルミナソレイユ_is1\\", "ヴァルトカルミナソレイユ_is1"},
        {"ソ\\", "ソ"},
        {"表示/", "表示"},
        {"能力\\ソ\\", "能力"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = parent + "\\" + sjis(c.path);
        ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, path));
        const auto key = RegistryKey::open(Hive::LocalMachine, path);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->path(), path.substr(0, path.size() - 1));
        EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, parent)->subkeys(),
                  std::vector<std::string>{sjis(c.child)});
        EXPECT_TRUE(RegistryKey::deleteTree(Hive::LocalMachine, parent + "\\" + sjis(c.child)));
        EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, parent)->subkeys(),
                  std::vector<std::string>{});
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Shared"));
    constexpr int kPerProcess = 100;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto key = RegistryKey::open(Hive::LocalMachine, "Shared");
            bool ok = key.has_value();
            for (int i = 0; i < kPerProcess && ok; ++i)
                ok = key->writeDword("p" + std::to_string(p) + "_" + std::to_string(i),
                                     static_cast<std::uint32_t>(i));
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "Shared")->values().size(),
              static_cast<std::size_t>(2 * kPerProcess));
}

TEST_F(RegistryTest, ConcurrentFirstOpeningsOfAFreshHiveAllSucceed) {
    // 6 processes of 60 threads each open the same two hives that do not
    // exist yet, all released at once.
    constexpr int kProcesses = 6;
    constexpr int kThreads = 60;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            std::atomic<bool> start{false};
            std::atomic<int> failed{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&, t] {
                    while (!start)
                        std::this_thread::yield();
                    const std::string name = std::to_string(p) + "_" + std::to_string(t);
                    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
                        auto key = RegistryKey::create(hive, "First\\" + name);
                        if (!key || !key->writeText("v", name))
                            ++failed;
                    }
                });
            }
            char byte = 0;
            (void)!::read(go[0], &byte, 1); // end of file: every process is ready
            start = true;
            for (std::thread& th : threads)
                th.join();
            ::_exit(std::min(failed.load(), 2 * kThreads));
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    int failures = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        failures += WIFEXITED(status) ? WEXITSTATUS(status) : 2 * kThreads;
    }
    EXPECT_EQ(failures, 0);
    for (const Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        EXPECT_EQ(RegistryKey::open(hive, "First")->subkeys().size(),
                  static_cast<std::size_t>(kProcesses * kThreads));
    }
}

// A thread keeps its connection to a hive between operations: a hive that
// was deleted or replaced by another file since is the one the next
// operation finds.
TEST_F(RegistryTest, TheNextOperationFindsTheHiveAsTheFilesNowAre) {
    const std::string hive = dir_.file("current_user.db");
    ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, "Kept")->writeText("v", "first"));

    // Replaced: a copy of another hive moved into its place.
    {
        test_support::TempDir other{"reg-other"};
        const test_support::ScopedEnv elsewhere{"VALTO_REGISTRY_DIR", other.path()};
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, "Kept")->writeText("v", "other"));
        ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, "Elsewhere"));
        sqlite3* copier = nullptr;
        ASSERT_EQ(sqlite3_open(other.file("current_user.db").c_str(), &copier), SQLITE_OK);
        const std::string copy = "VACUUM INTO '" + other.file("copy.db") + "'";
        EXPECT_EQ(sqlite3_exec(copier, copy.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(copier);
        for (const char* end : {"", "-wal", "-shm"})
            std::remove((hive + end).c_str());
        ASSERT_EQ(std::rename(other.file("copy.db").c_str(), hive.c_str()), 0);
    }
    EXPECT_EQ(RegistryKey::open(Hive::CurrentUser, "Kept")->readText("v"), "other");
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "Elsewhere"));

    // Deleted: the next write makes a new hive, which holds only it.
    for (const char* end : {"", "-wal", "-shm"})
        std::remove((hive + end).c_str());
    ASSERT_TRUE(RegistryKey::create(Hive::CurrentUser, "Fresh"));
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Kept"));
    EXPECT_FALSE(RegistryKey::open(Hive::CurrentUser, "Elsewhere"));
}

// While another connection holds the hive for writing, a write waits for
// it and gives up at its deadline, saying so; reading goes on; once the
// hive is free again, writes go through.
TEST_F(RegistryTest, AWriteGivesUpOnAHiveBusyPastItsDeadlineAndSaysSo) {
    auto key = RegistryKey::create(Hive::CurrentUser, "Busy");
    ASSERT_TRUE(key && key->writeText("before", "1"));
    const std::string hive = dir_.file("current_user.db");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(hive.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto deadline = registryBusyDeadline();
    setRegistryBusyDeadline(std::chrono::milliseconds(300));
    ::testing::internal::CaptureStderr();
    const bool written = key->writeText("during", "2");
    const bool created = RegistryKey::create(Hive::CurrentUser, "Busy\\Child").has_value();
    const std::string told = ::testing::internal::GetCapturedStderr();
    setRegistryBusyDeadline(deadline);
    EXPECT_FALSE(written);
    EXPECT_FALSE(created);
    EXPECT_THAT(told,
                ::testing::HasSubstr("registry: writing value \"during\" of key \"Busy\" in " +
                                     hive + " failed: the hive stayed busy for 0.3 s\n"));
    EXPECT_THAT(told, ::testing::HasSubstr("registry: creating key \"Busy\\Child\" in " + hive +
                                           " failed: the hive stayed busy for 0.3 s\n"));
    EXPECT_EQ(key->readText("before"), "1") << "readers go on";

    EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    EXPECT_TRUE(key->writeText("after", "3"));
    EXPECT_FALSE(key->readText("during"));
    EXPECT_EQ(key->readText("after"), "3");
}

// The machine's hive as an installed copy has it: written by root (here,
// by this process), read by every user. A user who may not write its file
// or folder reads every key and value, and each change fails, told as
// access denied, leaving the hive as it was and no file beside it. A hive
// made with a write-ahead log (whose readers must write its shared memory)
// is read so too, once its writer has been at it.
TEST(RegistryMachineHive, AUserWhoMayOnlyReadItReadsItAndChangesNothing) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        bool madeWithLog;
    } cases[] = {{"fresh hive", false}, {"hive made with a write-ahead log", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir shared{"reg-machine"};
        ASSERT_EQ(::chmod(shared.path().c_str(), 0755), 0);
        const std::string hive = shared.file("local_machine.db");
        const test_support::ScopedEnv moved{"VALTO_REGISTRY_DIR", shared.path()};
        if (c.madeWithLog) {
            sqlite3* maker = nullptr;
            ASSERT_EQ(sqlite3_open(hive.c_str(), &maker), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(maker, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(maker);
        }
        const std::string cipherKey = "SOFTWARE\\OrbenValto\\ValtoCrypt";
        ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, cipherKey)->writeText("Path", "/a.so"));
        ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Software\\Classes\\.ksrkdb")
                        ->writeText("", "kdbfile"));
        if (!test_support::runsAsRoot()) { // as root's files are to everyone else
            ASSERT_EQ(::chmod(hive.c_str(), 0444), 0);
            ASSERT_EQ(::chmod(shared.path().c_str(), 0555), 0);
        }

        test_support::runUnprivileged([&](const std::string&) {
            const test_support::ScopedEnv machine{"VALTO_REGISTRY_DIR", shared.path()};
            EXPECT_FALSE(mayWriteHive(Hive::LocalMachine));
            auto key = RegistryKey::open(Hive::LocalMachine, cipherKey);
            ASSERT_TRUE(key);
            EXPECT_EQ(key->readText("Path"), "/a.so");
            EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "software\\classes")->subkeys(),
                      std::vector<std::string>{".ksrkdb"});

            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(key->writeText("Path", "/home/pupil/own.so"));
            EXPECT_FALSE(key->deleteValue("Path"));
            EXPECT_FALSE(RegistryKey::create(Hive::LocalMachine, "Software\\Classes\\.ksrfvw"));
            EXPECT_FALSE(RegistryKey::deleteTree(Hive::LocalMachine, "SOFTWARE\\OrbenValto"));
            const std::string told = ::testing::internal::GetCapturedStderr();
            EXPECT_THAT(told, ::testing::HasSubstr("registry: writing value \"Path\" of key \"" +
                                                   cipherKey + "\" in " + hive +
                                                   " failed: access denied"));
            EXPECT_THAT(told, ::testing::HasSubstr(
                                  "registry: creating key \"Software\\Classes\\.ksrfvw\" in " +
                                  hive + " failed: access denied"));
            EXPECT_EQ(key->readText("Path"), "/a.so");
        });

        EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, cipherKey)->readText("Path"), "/a.so");
        EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Software\\Classes\\.ksrfvw"));
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(shared.path()))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"local_machine.db"});
    }
}

// The machine's registry folder of an installed copy, below a folder of
// the test's that every user may pass through: a set-up as root leaves it,
// and a pupil reads it, with no VALTO_REGISTRY_DIR.
class MachineRegistry {
public:
    MachineRegistry() : installed_(registryDir(Hive::LocalMachine)) {
        ::chmod(root_.path().c_str(), 0755);
        setMachineRegistryDir(dir);
    }
    ~MachineRegistry() { setMachineRegistryDir(installed_); }
    MachineRegistry(const MachineRegistry&) = delete;
    MachineRegistry& operator=(const MachineRegistry&) = delete;

    // Runs the body as a user who may only read the hive (a forked child,
    // under root, whose findings cross back as its test results); the
    // reading tells no failure on stderr.
    static void AsAUser(const std::function<void()>& body) {
        ::testing::internal::CaptureStderr();
        test_support::runUnprivileged([&](const std::string&) {
            const test_support::ScopedEnv machine{"VALTO_REGISTRY_DIR", std::nullopt};
            EXPECT_FALSE(mayWriteHive(Hive::LocalMachine));
            body();
        });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "reading failed";
    }

private:
    test_support::TempDir root_{"reg-installed"};
    const test_support::ScopedEnv unset_{"VALTO_REGISTRY_DIR", std::nullopt};
    const std::string installed_; // the build's machine folder

public:
    const std::string dir = root_.path() + "/var/lib/valto/registry";
    const std::string hive = dir + "/local_machine.db";
};

// Whatever root's umask, and also where an earlier set-up left the folders
// and the hive closed to others, a write of root's leaves them readable by
// every user.
TEST(RegistryMachineHive, ASetUpUnderAnyUmaskLeavesItReadableByEveryUser) {
    const std::string cipherKey = "SOFTWARE\\OrbenValto\\ValtoCrypt";
    const std::string library = "/usr/lib/valto/lib/libValtoCrypt.so";
    const struct {
        const char* name;
        bool leftClosed;
    } cases[] = {{"made under umask 077", false}, {"left closed by an earlier set-up", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MachineRegistry machine;
        const std::string folders[] = {machine.dir, machine.dir.substr(0, machine.dir.rfind('/'))};
        const mode_t umask = ::umask(077);
        if (c.leftClosed) {
            ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Earlier"));
            for (const std::string& folder : folders)
                ::chmod(folder.c_str(), 0700);
            ::chmod(machine.hive.c_str(), 0600);
        }
        auto key = RegistryKey::create(Hive::LocalMachine, cipherKey);
        const bool written = key && key->writeText("Path", library);
        ::umask(umask);
        ASSERT_TRUE(written);
        struct stat st {};
        ASSERT_EQ(::stat(machine.hive.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        for (const std::string& folder : folders) {
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0555, 0555u) << folder;
        }
        MachineRegistry::AsAUser([&] {
            const auto k = RegistryKey::open(Hive::LocalMachine, cipherKey);
            ASSERT_TRUE(k);
            EXPECT_EQ(k->readText("Path"), library);
        });
    }
}

// A root write killed at any point leaves the hive as the last finished
// write left it, read at once by a user who may not write it (and so could
// mend nothing): each write the killed writer finished is there, the one it
// was in the middle of is there whole or not at all. What killed writers
// leave beside the hive goes with the next write.
TEST(RegistryMachineHive, AWriterKilledAnywhereLeavesTheLastWriteReadable) {
    const MachineRegistry machine;
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Before")->writeText("v", "kept"));
    // The value of write i: long enough that the hive grows page by page.
    const auto value = [](int i) { return std::string(700, static_cast<char>('a' + i % 26)); };
    std::minstd_rand random(82);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string key = "Round" + std::to_string(round);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(done[0]);
            for (int i = 0;; ++i) {
                auto k = RegistryKey::create(Hive::LocalMachine, key + "\\" + std::to_string(i));
                if (!k || !k->writeText("v", value(i)) || ::write(done[1], "+", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(done[1]);
        // After a few finished writes, somewhere in one of the next ones.
        char mark = 0;
        int finished = 0;
        while (finished < 1 + round % 4 && ::read(done[0], &mark, 1) == 1)
            ++finished;
        for (volatile unsigned spin = random() % 400000; spin > 0;)
            spin = spin - 1u;
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        while (::read(done[0], &mark, 1) == 1)
            ++finished;
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";

        MachineRegistry::AsAUser([&] {
            EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "Before")->readText("v"), "kept");
            const auto k = RegistryKey::open(Hive::LocalMachine, key);
            ASSERT_TRUE(k);
            const std::vector<std::string> written = k->subkeys();
            EXPECT_GE(written.size(), static_cast<std::size_t>(finished));
            EXPECT_LE(written.size(), static_cast<std::size_t>(finished) + 2)
                << "a key and its value are two writes";
            for (int i = 0; i < finished; ++i) {
                const auto v =
                    RegistryKey::open(Hive::LocalMachine, key + "\\" + std::to_string(i));
                ASSERT_TRUE(v) << i;
                EXPECT_EQ(v->readText("v"), value(i)) << i;
            }
        });
    }
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "After"));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(machine.dir))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"local_machine.db"});
}

// A hive that an earlier version wrote in place, left with the journal of
// a write cut off there, is whole again after root's next write, and read
// by every user.
TEST(RegistryMachineHive, TheJournalOfAnEarlierInPlaceWriteIsRolledBackByTheNextWrite) {
    const MachineRegistry machine;
    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Kept")->writeText("v", "1"));
    const pid_t earlier = ::fork();
    if (earlier == 0) {
        // A write in place with a rollback journal, cut off with part of its
        // pages in the file.
        sqlite3* db = nullptr;
        const bool begun =
            sqlite3_open(machine.hive.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
                         "DELETE FROM vals; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO keys "
                         "SELECT 'Cut\\' || i FROM n;",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        ::_exit(begun ? 0 : 1); // neither committed nor rolled back
    }
    int status = 0;
    ::waitpid(earlier, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(machine.hive + "-journal"));

    ASSERT_TRUE(RegistryKey::create(Hive::LocalMachine, "Next"));
    EXPECT_FALSE(std::filesystem::exists(machine.hive + "-journal"));
    MachineRegistry::AsAUser([] {
        EXPECT_EQ(RegistryKey::open(Hive::LocalMachine, "Kept")->readText("v"), "1");
        EXPECT_TRUE(RegistryKey::open(Hive::LocalMachine, "Next"));
        EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "Cut"));
    });
}

// A reader does not make a hive that is not there: it finds no key, says
// nothing, and leaves no file behind.
TEST_F(RegistryTest, ReadingAHiveThatIsNotThereMakesNoFile) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(RegistryKey::open(Hive::LocalMachine, "SOFTWARE\\OrbenValto"));
    EXPECT_TRUE(RegistryKey::open(Hive::CurrentUser, "")) << "the root is there in every hive";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    EXPECT_TRUE(mayWriteHive(Hive::LocalMachine));
}

} // namespace platform
