/*
 * Checks what a simulation decides at startup: the window switches from its INI file, the /TOP
 * switch on the command line, and whether another simulation already runs. The first two are
 * tables of inputs and expected results. The mutex tests work in a runtime folder of their own and
 * use a forked child to stand for a program that is killed.
 */
#include "simulations/common/startup.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace simulations::common {
namespace {

using platform::test_support::ScopedEnv;
using platform::test_support::TempDir;

// The stream is a temporary, so the file is flushed and closed before the function returns. Binary
// mode keeps the line ends exactly as the cases spell them.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(WindowSwitches, IniKeysAreIntegersWithDefaultZero) {
    struct Case {
        const char* name;
        const char* ini; // nullptr: no file
        AllowDupSection section;
        WindowSwitches expected;
    };
    // A switch is on for every nonzero integer, including 2 and -1. Text without leading digits
    // counts as 0, and 7x reads as 7.
    const Case cases[] = {
        {"no file", nullptr, AllowDupSection::Init, {false, false, false}},
        {"all on",
         "[WINDOW]\r\nTOPMOST=1\r\nMINIMIZE=2\r\n[INIT]\r\nALLOW_DUP=-1\r\n",
         AllowDupSection::Init,
         {true, true, true}},
        {"zero and text",
         "[WINDOW]\nTOPMOST=0\nMINIMIZE=yes\n[INIT]\nALLOW_DUP=0\n",
         AllowDupSection::Init,
         {false, false, false}},
        {"leading digits", "[window]\ntopmost=7x\n", AllowDupSection::Init, {true, false, false}},
        {"ALLOW_DUP in [WINDOW] is not read from [INIT]",
         "[WINDOW]\nALLOW_DUP=1\n",
         AllowDupSection::Init,
         {false, false, false}},
        {"the two programs that keep it in [WINDOW]",
         "[WINDOW]\nALLOW_DUP=1\n[INIT]\nALLOW_DUP=0\n",
         AllowDupSection::Window,
         {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps an INI file of an earlier one from being found.
        TempDir dir;
        const std::string path = dir.file("Solvend.ini");
        if (c.ini)
            writeFile(path, c.ini);
        const WindowSwitches s = ReadWindowSwitches(path, c.section);
        EXPECT_EQ(s.topMost, c.expected.topMost);
        EXPECT_EQ(s.minimizeBox, c.expected.minimizeBox);
        EXPECT_EQ(s.allowDup, c.expected.allowDup);
    }
}

TEST(WindowSwitches, IniIsFoundInTheCurrentFolderWhateverTheCaseOfItsName) {
    TempDir dir;
    // Two names that differ only in case are used here, so the test needs a file system that tells
    // them apart.
    writeFile(dir.file("solvend.ini"), "[WINDOW]\nTOPMOST=1\n");
    EXPECT_EQ(ResolveIniPath(".\\Solvend.ini", dir.path()), dir.file("solvend.ini"));
    EXPECT_TRUE(ReadWindowSwitches(ResolveIniPath(".\\Solvend.ini", dir.path())).topMost);
    // An exact name wins over one differing in case.
    writeFile(dir.file("Solvend.ini"), "");
    EXPECT_EQ(ResolveIniPath(".\\Solvend.ini", dir.path()), dir.file("Solvend.ini"));
    // Missing: the exact path, read as defaults.
    EXPECT_EQ(ResolveIniPath(".\\veder.ini", dir.path()), dir.file("veder.ini"));

    // Relative to the current folder, not the program's.
    std::filesystem::remove(dir.file("Solvend.ini"));
    // The current folder belongs to the whole process, so it is restored for the tests that
    // follow. The checks in between are EXPECTs, which do not leave the test early.
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(std::filesystem::path(ResolveIniPath(".\\SOLVEND.INI")).filename(), "solvend.ini");
    std::filesystem::current_path(before);
}

TEST(TopSwitch, ExactCaseAnywhereInTheArguments) {
    struct Case {
        std::vector<const char*> argv;
        bool top;
    };
    // The arguments are joined with spaces before the search, so "/T" and "OP" become "/T OP" and
    // do not match, while "a/TOPMOST" contains "/TOP" and does.
    const Case cases[] = {
        {{"/opt/TOP/solvend"}, false}, // the program's own path is no argument
        {{"solvend", "/TOP"}, true},           {{"solvend", "/top"}, false},
        {{"solvend", "x", "a/TOPMOST"}, true}, {{"solvend", "/T", "OP"}, false},
        {{"solvend", "/TO", "P"}, false},
    };
    for (const Case& c : cases) {
        const std::string text = CommandLineText(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(HasTopSwitch(text), c.top) << text;
    }
    EXPECT_EQ(CommandLineText(3, std::vector<const char*>{"p", "a b", "c"}.data()), "a b c");
}

class SimulationMutexTest : public ::testing::Test {
protected:
    // Must be declared before env, whose initializer reads its path. Destruction runs the other
    // way, so the variable is restored before the folder goes.
    TempDir runtime;
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};
};

// Claim has three outcomes: a holder, an object that holds nothing when duplicates are allowed,
// and nullopt when the mutex is taken. Both claims come from one process, so the mutex must refuse
// a second claim even there.
TEST_F(SimulationMutexTest, OneSimulationAtATimeUnlessAllowDup) {
    std::optional<SimulationMutex> first = SimulationMutex::Claim(false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->holds());
    EXPECT_FALSE(SimulationMutex::Claim(false)) << "a second simulation must end";

    // ALLOW_DUP starts anyway and holds nothing.
    std::optional<SimulationMutex> dup = SimulationMutex::Claim(true);
    ASSERT_TRUE(dup);
    EXPECT_FALSE(dup->holds());

    // dup is still alive here, which shows that only the real holder's release matters.
    first->Release();
    std::optional<SimulationMutex> next = SimulationMutex::Claim(false);
    ASSERT_TRUE(next) << "an ALLOW_DUP simulation that runs blocks nobody";
    EXPECT_TRUE(next->holds());
}

TEST_F(SimulationMutexTest, AKilledHolderLeavesNoStaleMutex) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child keeps its claim in a local and never leaves the loop below, so it cannot run
        // on into the test framework. SIGKILL ends it without running the destructor.
        std::optional<SimulationMutex> held = SimulationMutex::Claim(false);
        const char byte = held ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child has tried its claim, so the checks below cannot run too early. With
    // the parent's write end closed, a child that dies first gives 0 bytes instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, '1');
    EXPECT_FALSE(SimulationMutex::Claim(false));
    ::kill(child, SIGKILL);
    // Waiting for the child ensures it has ended, and its descriptors are closed, before the mutex
    // is claimed again.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(SimulationMutex::Claim(false)) << "the kernel released the killed holder's lock";
}

} // namespace
} // namespace simulations::common
