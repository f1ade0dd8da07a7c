// No moment of a save lets a stranger in: from the temporary file's creation
// to its rename, it grants no one a right that the finished level does not.
// A watcher in the temporary file's group (a setgid folder's) is told of
// every new file in the folder and tries to open it at once, again and again
// until it is gone, while the player saves a level that group may not touch.
#include "platform/platform.h"
#include "support/fault_runs.h"
#include "support/headless_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int saves = 300;
// The watcher: sys, in adm alone.
constexpr uid_t sys_user = 3;

// While it lives, this process acts as nobody, in no group but its own; as
// it goes, it is root again, whatever the test did in between.
class ActingAsNobody {
public:
    ActingAsNobody()
    {
        groups_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        groups_.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups_.size()), groups_.data())));
        acting_ = ::setgroups(0, nullptr) == 0 && ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
    }
    ~ActingAsNobody()
    {
        ::seteuid(0);
        ::setegid(0);
        ::setgroups(groups_.size(), groups_.data());
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    bool acting() const { return acting_; }

private:
    std::vector<gid_t> groups_;
    bool acting_ = false;
};

// Tries to open the file `name` in `folder` until it is gone. True as soon
// as an open succeeds.
bool opens_before_it_goes(int folder, const char* name)
{
    for (;;) {
        for (const int how : { O_WRONLY, O_RDONLY }) {
            const int fd = ::openat(folder, name, how | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                return true;
            }
            if (errno == ENOENT) {
                return false;
            }
        }
    }
}

// The watcher's life, in a child process as sys in adm: it says "r" once it
// watches, then for each new temporary file "o" if it opened it or "." if
// not, until `stop` closes; its deadline ends it after two minutes.
[[noreturn]] void watch(const std::string& folder, int stop, int report)
{
    ::alarm(120);
    const gid_t groups[] = { adm_group };
    if (::setgroups(1, groups) != 0 || ::setresgid(sys_user, sys_user, sys_user) != 0
        || ::setresuid(sys_user, sys_user, sys_user) != 0) {
        ::_exit(2);
    }
    const int events = ::inotify_init1(IN_CLOEXEC);
    const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (events < 0 || dir < 0 || ::inotify_add_watch(events, folder.c_str(), IN_CREATE) < 0
        || ::write(report, "r", 1) != 1) {
        ::_exit(2);
    }
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    for (;;) {
        pollfd waits[] = { { events, POLLIN, 0 }, { stop, POLLIN, 0 } };
        if (::poll(waits, 2, -1) < 0) {
            continue;
        }
        if ((waits[0].revents & POLLIN) == 0) {
            ::_exit(0); // only the stop is left
        }
        const ssize_t got = ::read(events, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len > 0 && std::strstr(event->name, ".tmp-") != nullptr) {
                const char* said = opens_before_it_goes(dir, event->name) ? "o" : ".";
                if (::write(report, said, 1) != 1) {
                    ::_exit(2);
                }
            }
        }
    }
}

// What the watcher said, up to the end of its report.
std::string read_report(int report)
{
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(report, buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    return text;
}

// The level as it stands before every save: the player's, in daemon's group,
// which the player is not in, with an access list that gives its group and a
// user rw. Copied onto a temporary file of adm's, that list would give adm rw.
bool lay_out_the_old_level(const std::string& level)
{
    const std::string list = access_list({ { owner_entry, 6, no_id }, { user_entry, 6, daemon_user },
        { group_entry, 6, no_id }, { mask_entry, 6, no_id }, { others_entry, 0, no_id } });
    return ::chown(level.c_str(), nobody, daemon_user) == 0
        && ::setxattr(level.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

} // namespace

TEST(SaveMoments, AWatcherInTheTemporaryFilesGroupNeverOpensItWhileTheLevelIsSaved)
{
    headless_session();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can act as the player and the watcher";
    }
    // A setgid folder of adm's, open to all: each new file in it is adm's.
    const std::string folder = make_game_dir() + "/shared";
    fs::create_directory(folder);
    fs::permissions(fs::path(folder).parent_path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    const std::string level = folder + "/custom1.txt";
    write_file(level, old_level);
    if (::chown(folder.c_str(), 0, adm_group) != 0 || ::chmod(folder.c_str(), 02777) != 0
        || !lay_out_the_old_level(level)) {
        GTEST_SKIP() << "no access lists or setgid folders here";
    }

    int stop[2];
    int report[2];
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t watcher = ::fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        ::close(stop[1]);
        ::close(report[0]);
        watch(folder, stop[0], report[1]);
    }
    ::close(stop[0]);
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1) << "the watcher did not start";

    testing::internal::CaptureStdout();
    int saved = 0;
    for (int save = 0; save < saves && lay_out_the_old_level(level); ++save) {
        const ActingAsNobody player;
        if (!player.acting() || file_open(1, level, 0) != 1) {
            break;
        }
        file_write_string(1, "16\r\n12\r\n");
        file_close(1);
        ++saved;
    }
    const std::string output = testing::internal::GetCapturedStdout();
    ::close(stop[1]);
    const std::string said = read_report(report[0]);
    ::close(report[0]);
    int status = 0;
    ::waitpid(watcher, &status, 0);

    EXPECT_EQ(saved, saves);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the watcher did not end well: " << status;
    EXPECT_EQ(said.find('o'), std::string::npos) << "the watcher opened a temporary file: " << said;
    EXPECT_EQ(said.size(), static_cast<size_t>(saved)) << "the watcher missed a temporary file";
    EXPECT_EQ(read_file(level), "16\r\n12\r\n");
    // Each save gave the level to the player and adm alone, and said so.
    struct stat info { };
    ASSERT_EQ(::stat(level.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_gid, adm_group);
    const std::string line = "file written with fewer rights: " + level
        + ": its group could not be kept, so only its owner has rights\n";
    size_t lines = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<size_t>(saved));
}
