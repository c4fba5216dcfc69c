/*
 * Checks a mutex known by name across processes. A forked child claims a name and is then killed,
 * which shows that ownership ends with the process and needs no release call. The other tests stay
 * in one process and cover a second object on the same name, names with path characters, and
 * counting numbered names.
 */
#include "platform/named_mutex.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// The process id keeps names of parallel test runs from blocking each other.
std::string uniqueName(const char* base) {
    return std::string(base) + std::to_string(::getpid());
}

// A child process that owns the name and sleeps until it is killed; the pipe
// tells the parent when the claim is made.
pid_t spawnHolder(const std::string& name) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        NamedMutex m;
        const char ok = m.tryAcquire(name) ? '1' : '0';
        (void)!::write(fds[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    // Stays 0 if the child dies before it writes: the read then meets the end of the pipe, and the
    // caller gets -1.
    char ok = 0;
    (void)!::read(fds[0], &ok, 1);
    ::close(fds[0]);
    return ok == '1' ? pid : -1;
}

} // namespace

TEST(NamedMutex, OneOwnerAtATimeAndReleasedWhenTheOwnerDies) {
    const std::string name = uniqueName("ValtoDokuboxPlugin-test");
    const pid_t holder = spawnHolder(name);
    ASSERT_GT(holder, 0);
    NamedMutex mine;
    EXPECT_FALSE(mine.tryAcquire(name));
    EXPECT_TRUE(NamedMutex::isHeld(name));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // SIGKILL gives the child no chance to clean up, and waitpid has made sure that it is gone.
    EXPECT_FALSE(NamedMutex::isHeld(name));
    EXPECT_TRUE(mine.tryAcquire(name));
    EXPECT_TRUE(NamedMutex::isHeld(name));
    NamedMutex second;
    EXPECT_FALSE(second.tryAcquire(name)); // exclusive inside one process too
    mine.release();
    EXPECT_TRUE(second.tryAcquire(name));
}

TEST(NamedMutex, HostileNamesStayInsideTheLockFolder) {
    NamedMutex m;
    EXPECT_TRUE(m.tryAcquire("../../etc/passwd"));
    EXPECT_TRUE(NamedMutex::isHeld("../../etc/passwd"));
    // This is the first name with its slashes written as %2F. If the encoding left "%" itself
    // alone, both would share one lock and this would report held.
    EXPECT_FALSE(NamedMutex::isHeld("..%2F..%2Fetc%2Fpasswd"));
}

TEST(NamedMutex, CountsHeldInstanceNames) {
    // "%2.2d" writes two digits, so 0 becomes "00" and 3 becomes "03".
    const std::string fmt = uniqueName("count") + "_%2.2d_e_fovina";
    char n0[128], n3[128];
    std::snprintf(n0, sizeof n0, fmt.c_str(), 0);
    std::snprintf(n3, sizeof n3, fmt.c_str(), 3);
    NamedMutex a, b;
    ASSERT_TRUE(a.tryAcquire(n0));
    ASSERT_TRUE(b.tryAcquire(n3));
    // The names for 1 and 2 are free, so the count must not stop at the first gap.
    EXPECT_EQ(countHeldMutexes(fmt.c_str(), 100), 2);
}

} // namespace platform
