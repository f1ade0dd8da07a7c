// No moment of a save lets a stranger in: from the temporary file's creation
// to its rename, it grants no one a right that the finished level does not.
// A watcher the finished level keeps out (a member of the temporary file's
// group, the old owner, a user the access list holds back) is told of every
// new file in the folder and tries to open it at once, again and again until
// it is gone, while the player saves the level a few hundred times.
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
constexpr uid_t sys_user = 3;
// A user an access list names.
constexpr uid_t named_user = 12346;

// While it lives, this process acts as the player, nobody, in the given
// groups; as it goes, it is root again, whatever the test did in between.
class ActingAsPlayer {
public:
    explicit ActingAsPlayer(const std::vector<gid_t>& groups)
    {
        groups_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        groups_.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups_.size()), groups_.data())));
        acting_ = ::setgroups(groups.size(), groups.data()) == 0 && ::setegid(nobody) == 0
            && ::seteuid(nobody) == 0;
    }
    ~ActingAsPlayer()
    {
        ::seteuid(0);
        ::setegid(0);
        ::setgroups(groups_.size(), groups_.data());
    }
    ActingAsPlayer(const ActingAsPlayer&) = delete;
    ActingAsPlayer& operator=(const ActingAsPlayer&) = delete;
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

// None of the groups but a user's own.
constexpr gid_t no_group = static_cast<gid_t>(-1);

// The groups of `user`: its own, and `also` unless that is no_group.
std::vector<gid_t> groups_of(uid_t user, gid_t also)
{
    std::vector<gid_t> groups = { static_cast<gid_t>(user) };
    if (also != no_group) {
        groups.push_back(also);
    }
    return groups;
}

// Who watches: a user, and a group it is in besides its own (or no_group).
struct Watcher {
    uid_t user;
    gid_t also;
};

// The watcher's life, in a child process: it says "r" once it watches, then
// for each new temporary file "o" if it opened it or "." if not, until
// `stop` closes; its deadline ends it after two minutes.
[[noreturn]] void watch(const Watcher& who, const std::string& folder, int stop, int report)
{
    ::alarm(120);
    const std::vector<gid_t> groups = groups_of(who.user, who.also);
    const gid_t own = groups.front();
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(own, own, own) != 0
        || ::setresuid(who.user, who.user, who.user) != 0) {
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

// A save the watcher must never see into: the folder, the old level as it
// stands before every save, and the level every save leaves.
struct Moment {
    const char* name;
    mode_t folder_mode; // the folder is root's and adm's
    uid_t owner; // the old level's
    gid_t group;
    std::string list; // its access list
    gid_t player_also; // a group the player is in, or no_group
    Watcher watcher;
    std::string owners; // the saved level's, "uid:gid"
    mode_t mode;
    std::string list_after; // "none" for none
    std::string line; // the save's line, after "NAME: "
};

// Puts the old level in place as a new file, renamed over the last save's:
// changed where it stands, the saved file might be opened by a watcher that
// found it under its temporary name just before its rename, and then be
// judged by the old level's rights.
bool lay_out(const Moment& m, const std::string& level)
{
    const std::string laid = level + ".old";
    write_file(laid, old_level);
    return ::chown(laid.c_str(), m.owner, m.group) == 0
        && ::setxattr(laid.c_str(), "system.posix_acl_access", m.list.data(), m.list.size(), 0) == 0
        && ::rename(laid.c_str(), level.c_str()) == 0;
}

std::string access_list_of(const std::string& path)
{
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return size < 0 ? "none" : value;
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A watcher, ready, and the ends the test keeps of its two pipes.
struct Watching {
    pid_t pid = -1;
    int stop = -1;
    int report = -1;
};

Watching start_watching(const Watcher& who, const std::string& folder)
{
    int stop[2];
    int report[2];
    if (::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(stop[1]);
        ::close(report[0]);
        watch(who, folder, stop[0], report[1]);
    }
    ::close(stop[0]);
    ::close(report[1]);
    char ready = 0;
    if (pid < 0 || ::read(report[0], &ready, 1) != 1) {
        return {};
    }
    return { pid, stop[1], report[0] };
}

} // namespace

TEST(SaveMoments, NoOneOpensTheTemporaryFileWhomTheFinishedLevelKeepsOut)
{
    headless_session();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can act as the player and the watcher";
    }
    const std::string fewer = "file written with fewer rights: ";
    const std::string nobodys = std::to_string(nobody) + ":";
    const Moment moments[] = {
        // Each new file in a setgid folder is adm's, and the old level's
        // list gives its group and a user rw. The player is not in daemon's
        // group: copied before the mode, the list would give adm rw.
        { "a member of a setgid folder's group, where the level's group is not kept", 02777, nobody,
            daemon_user,
            access_list({ { owner_entry, 6, no_id }, { user_entry, 6, daemon_user },
                { group_entry, 6, no_id }, { mask_entry, 6, no_id }, { others_entry, 0, no_id } }),
            no_group, { sys_user, adm_group }, nobodys + std::to_string(adm_group), 0600, "none",
            "its group could not be kept, so only its owner has rights" },
        // daemon may only write the level, others may read it: daemon, now
        // among the others, may not read what the list gives them before the
        // mode bounds it.
        { "the old owner, where the owner is not kept", 0777, daemon_user, adm_group,
            access_list({ { owner_entry, 2, no_id }, { user_entry, 6, named_user }, { group_entry, 6, no_id },
                { mask_entry, 6, no_id }, { others_entry, 4, no_id } }),
            adm_group, { daemon_user, no_group }, nobodys + std::to_string(adm_group), 0220,
            access_list({ { owner_entry, 2, no_id }, { user_entry, 6, named_user }, { group_entry, 6, no_id },
                { mask_entry, 2, no_id }, { others_entry, 0, no_id } }),
            "its owner could not be kept, so no one else gets a right its owner lacked" },
        // Bounded by daemon's r-x, the mask holds nothing: the kernel would
        // skip the list, and the user it holds back would read as the others.
        { "a user the list holds back, where the owner is not kept", 0777, daemon_user, adm_group,
            access_list({ { owner_entry, 5, no_id }, { user_entry, 0, named_user }, { group_entry, 2, no_id },
                { mask_entry, 2, no_id }, { others_entry, 4, no_id } }),
            adm_group, { named_user, no_group }, nobodys + std::to_string(adm_group), 0500, "none",
            "its owner could not be kept, so only its owner has rights" },
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        const std::string folder = make_game_dir() + "/shared";
        fs::create_directory(folder);
        fs::permissions(fs::path(folder).parent_path(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
        const std::string level = folder + "/custom1.txt";
        if (::chown(folder.c_str(), 0, adm_group) != 0 || ::chmod(folder.c_str(), m.folder_mode) != 0
            || !lay_out(m, level)) {
            GTEST_SKIP() << "no access lists or setgid folders here";
        }
        const Watching watching = start_watching(m.watcher, folder);
        ASSERT_GE(watching.pid, 0) << "the watcher did not start";

        testing::internal::CaptureStdout();
        int saved = 0;
        for (int save = 0; save < saves && lay_out(m, level); ++save) {
            const ActingAsPlayer player(
                m.player_also == no_group ? std::vector<gid_t> {} : std::vector<gid_t> { m.player_also });
            if (!player.acting() || file_open(1, level, 0) != 1) {
                break;
            }
            file_write_string(1, "16\r\n12\r\n");
            file_close(1);
            ++saved;
        }
        const std::string output = testing::internal::GetCapturedStdout();
        ::close(watching.stop);
        const std::string said = read_report(watching.report);
        ::close(watching.report);
        int status = 0;
        ::waitpid(watching.pid, &status, 0);

        EXPECT_EQ(saved, saves);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the watcher did not end well: " << status;
        EXPECT_EQ(said.find('o'), std::string::npos) << "the watcher opened a temporary file: " << said;
        EXPECT_EQ(said.size(), static_cast<size_t>(saved)) << "the watcher missed a temporary file";
        // Each save left the level as the last one did, and said so.
        EXPECT_EQ(read_file(level), "16\r\n12\r\n");
        struct stat info { };
        ASSERT_EQ(::stat(level.c_str(), &info), 0);
        EXPECT_EQ(std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid), m.owners);
        EXPECT_EQ(info.st_mode & 07777, m.mode);
        EXPECT_EQ(access_list_of(level), m.list_after);
        EXPECT_EQ(count_of(output, fewer + level + ": " + m.line + "\n"), static_cast<size_t>(saved))
            << output;
    }
}
