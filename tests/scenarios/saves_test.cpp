// Saves the system refuses, and saves whose level is not a plain file of the
// player's: each ends cleanly in the editor, refused or saved, the old level
// whole where refused and no temporary file left.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr int save_tries = 3;

// The lines of a save that gives the new level fewer rights than the old.
const std::string fewer_rights = "file written with fewer rights: livelli/personali/custom1.txt: ";
const std::string attributes_not_copied
    = fewer_rights + "its extended attributes could not be copied, so only its owner has rights";
const std::string group_not_kept = fewer_rights + "its group could not be kept, so only its owner has rights";
const std::string owner_not_kept
    = fewer_rights + "its owner could not be kept, so no one else gets a right its owner lacked";
const std::string set_user_id_dropped = fewer_rights + "its set-user-ID bit was dropped";

// A save the system refuses, or one that must follow a link or keep a mode.
struct SaveCase {
    const char* name;
    bool as_nobody; // permissions stop root nowhere
    long file_size_limit; // -1: none
    int umask; // -1: this process's
    // Lays out the custom-level folder, the level being its custom1.txt;
    // false when this user cannot lay it out.
    std::function<bool(const std::string& folder)> prepare;
    int opens; // file_open's answer
    bool saved; // false: refused, the old level stays
    std::string line; // what the output says for each try; empty: nothing, when saved
    std::function<void(const std::string& folder)> check; // what else must hold
    std::vector<int> groups = {}; // the run's supplementary groups
    bool without_proc_fds = false; // /proc/self/fd empty, as without /proc
    // How many tries say the line: a save that gave fewer rights leaves a
    // level whose next save keeps all it grants.
    int tries_said = save_tries;
};

constexpr fs::perms writable_by_all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
    | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

mode_t mode_bits(const std::string& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The file's owner and group, as "uid:gid".
std::string owners(const std::string& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
}

// Gives the file to the user and group; false where this user cannot.
bool give(const std::string& path, uid_t user, gid_t group)
{
    return ::chown(path.c_str(), user, group) == 0;
}

// What the editor saves on MAKE with a walker painted at (30, 30).
std::string saved_level()
{
    const std::string blank = std::string(16, ' ') + "\r\n";
    std::string rows;
    for (int row = 2; row < 12; ++row) {
        rows += blank;
    }
    return "16\r\n12\r\n" + blank + " P" + std::string(14, ' ') + "\r\n" + rows;
}

// From the main menu into the editor on slot 1, a walker painted, and the
// save key held for `save_tries` passes. Answers false, with the reason added
// to `skipped`, when the run could not go as the user asked for.
bool run_held_save(RunOptions options, const char* name, std::string& skipped, RunResult& run)
{
    Script script;
    script.press(150, 190); // editor
    script.make(1);
    script.key("15", save_tries); // save, held
    options.input = script.text();
    options.frames = script.passes() + 5;
    run = run_headless(options);
    if (run.exit_status == 126) {
        skipped += std::string(" ") + name + " (no unprivileged user, or no mount of its own);";
        return false;
    }
    expect_clean_end(run);
    EXPECT_EQ(run.dump["game_mode"].f(), 8);
    return true;
}

// The trace's opens of the held save, each answering `opened`.
std::vector<std::string> held_save_opens(int opened)
{
    return std::vector<std::string>(
        save_tries, "file_open 1 livelli/personali/custom1.txt 0 " + std::to_string(opened));
}

// Users who are not the player, each with the groups a test gives it: the
// old owner of the levels that are another user's, in their group and out
// of it, a member of adm, users an access list names, a member of the
// player's own group and a stranger.
struct Probe {
    uid_t user;
    std::vector<gid_t> groups; // the first its own
};
constexpr uid_t bin_user = 2;
constexpr uid_t sys_user = 3;
constexpr uid_t games_user = 5;
const Probe probes[] = { { daemon_user, { daemon_user } }, { daemon_user, { daemon_user, adm_group } },
    { bin_user, { bin_user } }, { sys_user, { sys_user, adm_group } }, { games_user, { games_user } },
    { 12345, { 12345, nobody } }, { 12346, { 12346 } } };

// What `probe` may do with the file at `path` (R_OK | W_OK | X_OK), as the
// kernel decides it, access list and all; -1 where this user cannot be it.
int rights_of(const Probe& probe, const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(probe.groups.size(), probe.groups.data()) != 0
            || ::setresgid(probe.groups[0], probe.groups[0], probe.groups[0]) != 0
            || ::setresuid(probe.user, probe.user, probe.user) != 0) {
            ::_exit(255);
        }
        int rights = 0;
        for (const int right : { R_OK, W_OK, X_OK }) {
            rights |= ::faccessat(AT_FDCWD, path.c_str(), right, AT_EACCESS) == 0 ? right : 0;
        }
        ::_exit(rights);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::vector<int> rights_of_every_probe(const std::string& path)
{
    std::vector<int> rights;
    for (const Probe& probe : probes) {
        rights.push_back(::geteuid() == 0 ? rights_of(probe, path) : -1);
    }
    return rights;
}

// rw for the owner and for daemon, r for the owning group, nothing for others:
// the group bits of the mode show the mask, rw, so the mode reads 0660.
const std::string daemon_may_write = access_list({ { owner_entry, 6, no_id }, { user_entry, 6, daemon_user },
    { group_entry, 4, no_id }, { mask_entry, 6, no_id }, { others_entry, 0, no_id } });

// An extended attribute's value, or "none".
std::string attribute(const std::string& path, const char* name)
{
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) {
        return "none";
    }
    value.resize(static_cast<size_t>(size));
    return value;
}

// Sets an attribute; false where the file system or this user cannot.
bool set_attribute(const std::string& path, const char* name, const std::string& value)
{
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// Lays out the level as `user`'s, of `group` and with `mode`, in a folder
// anyone may write; false where this user cannot.
std::function<bool(const std::string& folder)> level_of(uid_t user, gid_t group, mode_t mode)
{
    return [=](const std::string& folder) {
        const std::string level = folder + "/custom1.txt";
        write_file(level, old_level);
        fs::permissions(folder, fs::perms::all);
        // The mode after the owner: a change of owner clears set-id bits.
        return give(level, user, group) && ::chmod(level.c_str(), mode) == 0;
    };
}

// The saved level is `user`'s, of `group`, with `mode`.
std::function<void(const std::string& folder)> saved_as(uid_t user, gid_t group, mode_t mode)
{
    return [=](const std::string& folder) {
        EXPECT_EQ(owners(folder + "/custom1.txt"), std::to_string(user) + ":" + std::to_string(group));
        EXPECT_EQ(mode_bits(folder + "/custom1.txt"), mode);
    };
}

} // namespace

TEST(Faults, ASaveTheSystemRefusesKeepsTheOldLevelAndTheEditorAtWork)
{
    const auto plain_level = [](const std::string& folder) {
        write_file(folder + "/custom1.txt", old_level);
        return true;
    };
    const SaveCase cases[] = {
        { "a full disk: a file-size limit, SIGXFSZ at its default", false, 20, -1, plain_level, 1, false,
            "file cannot be written: livelli/personali/custom1.txt: File too large", nullptr },
        { "a sticky folder, the level another user's", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt", writable_by_all);
                fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
                return ::geteuid() == 0; // only root makes a level that is not the runner's
            },
            0, false, "file cannot be created: livelli/personali/custom1.txt", nullptr },
        { "a read-only level", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                fs::permissions(folder, fs::perms::all);
                return true;
            },
            0, false, "file cannot be created: livelli/personali/custom1.txt", nullptr },
        { "a level through a symbolic link", false, -1, -1,
            [](const std::string& folder) {
                write_file(folder + "/../mine/level.txt", old_level);
                fs::create_symlink("../mine/level.txt", folder + "/custom1.txt");
                return true;
            },
            1, true, "",
            [](const std::string& folder) {
                ASSERT_TRUE(fs::is_symlink(folder + "/custom1.txt"));
                EXPECT_EQ(fs::read_symlink(folder + "/custom1.txt"), "../mine/level.txt");
                EXPECT_EQ(read_file(folder + "/../mine/level.txt"), saved_level());
                EXPECT_EQ(folder_names(folder + "/../mine"), std::vector<std::string> { "level.txt" });
            } },
        { "a private level", false, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt", fs::perms::owner_read | fs::perms::owner_write);
                return true;
            },
            1, true, "",
            [](const std::string& folder) { EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0600u); } },
        { "a new level under a umask of 027", false, -1, 027, [](const std::string&) { return true; }, 1,
            true, "",
            [](const std::string& folder) { EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0640u); } },
        // As fopen would make it: the folder's list in place of the umask,
        // which would have let the others read and held daemon to r.
        { "a new level in a folder with a default access list", false, -1, 022,
            [](const std::string& folder) {
                return set_attribute(folder, "system.posix_acl_default", daemon_may_write);
            },
            1, true, "",
            [](const std::string& folder) {
                EXPECT_EQ(attribute(folder + "/custom1.txt", "system.posix_acl_access"), daemon_may_write);
                EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0660u);
            } },
        // Copying the mode alone would give the owning group rw (the mask)
        // and take daemon's rw away.
        { "a level with an access list and an attribute of the player's", false, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt", fs::perms::owner_read | fs::perms::owner_write);
                return set_attribute(folder + "/custom1.txt", "system.posix_acl_access", daemon_may_write)
                    && set_attribute(folder + "/custom1.txt", "user.zorvina", "kept");
            },
            1, true, "",
            [](const std::string& folder) {
                const std::string level = folder + "/custom1.txt";
                EXPECT_EQ(attribute(level, "system.posix_acl_access"), daemon_may_write);
                EXPECT_EQ(attribute(level, "user.zorvina"), "kept");
                EXPECT_EQ(mode_bits(level), 0660u);
            } },
        // The temporary file takes up the folder's default access list; the
        // old level had none, and the new one has none either.
        { "a level without an access list in a folder with a default one", false, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                        | fs::perms::others_read);
                return set_attribute(folder, "system.posix_acl_default", daemon_may_write);
            },
            1, true, "",
            [](const std::string& folder) {
                EXPECT_EQ(attribute(folder + "/custom1.txt", "system.posix_acl_access"), "none");
                EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0644u);
            } },
        // Only root may set a security attribute: the player's save cannot
        // copy it, and what it may have held back is granted to no one.
        { "a level with an attribute the player may not copy", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder, fs::perms::all);
                fs::permissions(folder + "/custom1.txt", writable_by_all);
                return ::geteuid() == 0 && ::chown((folder + "/custom1.txt").c_str(), nobody, nobody) == 0
                    && set_attribute(folder + "/custom1.txt", "security.zorvina", "root's");
            },
            1, true, attributes_not_copied,
            [](const std::string& folder) {
                EXPECT_EQ(attribute(folder + "/custom1.txt", "security.zorvina"), "none");
                EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0600u);
            },
            {}, false, 1 },
        // The group's rights stay the group's: the player may not give the
        // level back to daemon, but is in adm and keeps the level adm's.
        { "another user's level the player writes through its group", true, -1, -1,
            level_of(daemon_user, adm_group, 0660), 1, true, "", saved_as(nobody, adm_group, 0660),
            { adm_group } },
        // The player is not in adm: the new level cannot be adm's, and the
        // player's own group does not take over adm's rights.
        { "the player's level in a group the player is not in", true, -1, -1,
            level_of(nobody, adm_group, 0664), 1, true, group_not_kept, saved_as(nobody, nobody, 0600), {},
            false, 1 },
        // adm may do nothing and others may read and write: were only the
        // group's bits cleared, every member of adm would fall to the others.
        { "another user's level whose group held back more than others, the group not kept", true, -1, -1,
            level_of(bin_user, adm_group, 0606), 1, true, group_not_kept, saved_as(nobody, nobody, 0600), {},
            false, 1 },
        // games may do nothing. With the group's bits cleared the kernel
        // would not read the list at all, and games would fall to the others.
        { "a level whose access list names a user with no rights, the group not kept", true, -1, -1,
            [&](const std::string& folder) {
                return level_of(nobody, adm_group, 0666)(folder)
                    && set_attribute(folder + "/custom1.txt", "system.posix_acl_access",
                        access_list({ { owner_entry, 6, no_id }, { user_entry, 0, games_user },
                            { group_entry, 6, no_id }, { mask_entry, 6, no_id },
                            { others_entry, 6, no_id } }));
            },
            1, true, group_not_kept,
            [](const std::string& folder) {
                EXPECT_EQ(attribute(folder + "/custom1.txt", "system.posix_acl_access"), "none");
                saved_as(nobody, nobody, 0600)(folder);
            },
            {}, false, 1 },
        // The old owner, daemon, may now be in the group or among the others.
        { "another user's level whose owner had less than its group", true, -1, -1,
            level_of(daemon_user, adm_group, 0264), 1, true, owner_not_kept,
            saved_as(nobody, adm_group, 0220), { adm_group }, false, 1 },
        // The bytes are written before the mode is set, so a write does not
        // clear the set-id bits.
        { "the player's own level with set-id bits", true, -1, -1, level_of(nobody, nobody, 06754), 1, true,
            "", saved_as(nobody, nobody, 06754) },
        // A set-user-ID bit would now run it as the player, not as daemon.
        { "another user's level with a set-user-ID bit, written through its group", true, -1, -1,
            level_of(daemon_user, adm_group, 04660), 1, true, set_user_id_dropped,
            saved_as(nobody, adm_group, 0660), { adm_group }, false, 1 },
        // The old level's attributes are read through a descriptor of its
        // own, so a system without /proc keeps them and the bits.
        { "a level with an attribute, where /proc is not mounted", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder, fs::perms::all);
                fs::permissions(folder + "/custom1.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                        | fs::perms::others_read);
                return give(folder + "/custom1.txt", nobody, nobody)
                    && set_attribute(folder + "/custom1.txt", "user.zorvina", "kept");
            },
            1, true, "",
            [](const std::string& folder) {
                EXPECT_EQ(attribute(folder + "/custom1.txt", "user.zorvina"), "kept");
                EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0644u);
            },
            {}, true },
        // A level the player may write but not read has its attributes read
        // through /proc; without it they cannot be, and the line says what
        // that cost.
        { "a level the player may not read, where /proc is not mounted", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder, fs::perms::all);
                fs::permissions(folder + "/custom1.txt",
                    fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
                return give(folder + "/custom1.txt", nobody, nobody);
            },
            1, true, attributes_not_copied,
            [](const std::string& folder) { EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0200u); }, {},
            true },
        // The player's own shared folder, and a stranger's level in it: the
        // kernel's rule for protected files refuses it, whatever the setting.
        { "another user's level in the player's own shared sticky folder", true, -1, -1,
            [&](const std::string& folder) {
                plain_level(folder);
                fs::permissions(folder + "/custom1.txt", writable_by_all);
                fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
                return give(folder + "/custom1.txt", daemon_user, daemon_user)
                    && give(folder, nobody, nobody);
            },
            0, false, "file cannot be created: livelli/personali/custom1.txt",
            [](const std::string& folder) {
                EXPECT_EQ(owners(folder + "/custom1.txt"), "1:1");
                EXPECT_EQ(mode_bits(folder + "/custom1.txt"), 0666u);
            } },
    };
    std::string skipped;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = run_by(c.as_nobody ? unprivileged_user() : -1);
        // Open to the probes below, who may then reach the level as far as
        // its own bits and list let them.
        fs::permissions(options.dir,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
        options.file_size_limit = c.file_size_limit;
        options.umask = c.umask;
        options.groups = c.groups;
        options.without_proc_fds = c.without_proc_fds;
        const std::string folder = options.dir + "/livelli/personali";
        if (!c.prepare(folder)) {
            skipped += std::string(" ") + c.name + ";";
            continue;
        }
        const std::string old_bytes = read_file(folder + "/custom1.txt");
        const bool replacing = fs::exists(folder + "/custom1.txt");
        const std::vector<int> rights_before = rights_of_every_probe(folder + "/custom1.txt");
        // The level's name, and nothing else, is there after the run.
        std::vector<std::string> names = folder_names(folder);
        if (std::find(names.begin(), names.end(), "custom1.txt") == names.end()) {
            names.push_back("custom1.txt");
            std::sort(names.begin(), names.end());
        }
        RunResult run;
        if (!run_held_save(options, c.name, skipped, run)) {
            continue;
        }
        EXPECT_EQ(operations(trace_lines(run.trace, "file_open")), held_save_opens(c.opens));
        EXPECT_EQ(folder_names(folder), names) << "no temporary file left";
        if (c.line.empty()) {
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), 0) << run.output;
        } else {
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), c.tries_said) << run.output;
            EXPECT_EQ(count_lines(run.output, c.line), c.tries_said) << run.output;
        }
        if (c.saved) {
            EXPECT_EQ(read_file(folder + "/custom1.txt"), saved_level());
        } else {
            EXPECT_EQ(read_file(folder + "/custom1.txt"), old_bytes);
        }
        if (c.check) {
            c.check(folder);
        }
        // No one but the player may do more with the level than before.
        const std::vector<int> rights_after = rights_of_every_probe(folder + "/custom1.txt");
        for (size_t i = 0; replacing && i < std::size(probes); ++i) {
            EXPECT_EQ(rights_after[i] & ~rights_before[i], 0)
                << "user " << probes[i].user << " in " << probes[i].groups.size() - 1 << " more groups";
        }
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "cannot be tried here:" << skipped;
    }
}

namespace {

// What stands at a path, told without opening it: a pipe must not be read.
std::string standing_at(const std::string& path)
{
    const fs::file_status status = fs::symlink_status(path);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "nothing";
    case fs::file_type::symlink:
        return "a link to " + fs::read_symlink(path).string();
    case fs::file_type::fifo:
        return "a pipe";
    case fs::file_type::regular:
        return "a file holding " + read_file(path);
    default:
        return "something else";
    }
}

// A save where the level is not a plain file of the player's: a pipe, a
// link to one, a link someone else planted at the end of the path or on the
// way, long chains and long paths of links.
struct PlacedLevel {
    const char* name;
    bool as_nobody;
    // Lays out the game folder `dir`, and may give the runner another path
    // to it; answers the file the level finally names (where the save would
    // go), or "" when this user cannot lay it out.
    std::function<std::string(std::string& dir)> prepare;
    bool saved; // false: refused, everything stays as it was
};

// Lays out what a planted link needs, as root: `folder` shared, sticky and
// open to all; in it `link`, a link to `points_to` made by `link_owner`; and
// `nobodys` given to nobody, so that nobody's save would land if the link
// were followed. False where this user cannot.
bool plant_link(const std::string& folder, const std::string& link, const std::string& points_to,
    uid_t link_owner, std::initializer_list<std::string> nobodys)
{
    if (::geteuid() != 0) {
        return false;
    }
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(points_to, folder + "/" + link);
    for (const std::string& path : nobodys) {
        if (::chown(path.c_str(), nobody, nobody) != 0) {
            return false;
        }
    }
    return ::lchown((folder + "/" + link).c_str(), link_owner, link_owner) == 0;
}

// A file of nobody's in a folder of nobody's, and the custom-level folder
// shared, holding custom1.txt as a link to it made by `link_owner`.
std::string planted_link(const std::string& dir, uid_t link_owner)
{
    const std::string home = dir + "/home_of_nobody";
    const std::string notes = home + "/notes.txt";
    write_file(notes, "nobody's notes\n");
    const bool planted
        = plant_link(dir + "/livelli/personali", "custom1.txt", notes, link_owner, { home, notes });
    return planted ? notes : "";
}

// A shared folder holding `levels`, a link made by `link_owner` to a folder
// of nobody's with nobody's custom1.txt in it; the game's custom-level
// folder is a link to that link.
std::string planted_link_on_the_way(const std::string& dir, uid_t link_owner)
{
    const std::string home = dir + "/home_of_nobody";
    const std::string level = home + "/custom1.txt";
    write_file(level, old_level);
    fs::remove_all(dir + "/livelli/personali");
    fs::create_symlink("../shared/levels", dir + "/livelli/personali");
    return plant_link(dir + "/shared", "levels", home, link_owner, { home, level }) ? level : "";
}

// The runner is given the game folder through a link that the user daemon
// planted in a shared folder; the level, nobody's to write, would be saved
// if the link were followed.
std::string planted_link_to_the_game(std::string& dir)
{
    // Where the kernel protects links itself, the runner cannot even enter
    // the folder.
    if (read_file("/proc/sys/fs/protected_symlinks") != "0\n") {
        return "";
    }
    const std::string folder = dir + "/livelli/personali";
    const std::string level = folder + "/custom1.txt";
    write_file(level, old_level);
    if (!plant_link(dir + "/shared", "game", dir, daemon_user, { folder, level })) {
        return "";
    }
    dir += "/shared/game";
    return level;
}

// custom1.txt at the head of a chain of `links` links that ends at the file
// real/level.txt, the links written every way a link may be: relative,
// through "..", through ".", and absolute.
std::string chain_of_links(const std::string& dir, int links)
{
    const std::string folder = dir + "/livelli/personali";
    const std::string target = dir + "/real/level.txt";
    write_file(target, old_level);
    std::string next = "../../real/level.txt";
    for (int link = links; link >= 2; --link) {
        const std::string name = "link" + std::to_string(link);
        fs::create_symlink(next, folder + "/" + name);
        next = link % 3 == 0 ? "../personali/" + name : link % 3 == 1 ? "./" + name : folder + "/" + name;
    }
    fs::create_symlink(next, folder + "/custom1.txt");
    return target;
}

// A file whose path is 4,085 characters long, and custom1.txt a link to it:
// the temporary file's path beside it would be longer than a path may be.
std::string link_to_a_long_path(const std::string& dir)
{
    std::string target = dir;
    const std::string name = "level.txt";
    while (target.size() + 1 + name.size() < 4085) {
        target += "/" + std::string(std::min<size_t>(200, 4085 - target.size() - 2 - name.size()), 'd');
    }
    target += "/" + name;
    fs::create_directories(fs::path(target).parent_path());
    write_file(target, old_level);
    fs::create_symlink(target, dir + "/livelli/personali/custom1.txt");
    return target.size() == 4085 ? target : "";
}

// A file on another file system (/dev/shm, in memory), and custom1.txt a
// link to it: the rename cannot cross file systems, so the temporary file
// must be made beside the target.
std::string link_to_another_file_system(const std::string& dir, std::vector<std::string>& made)
{
    std::string folder = "/dev/shm/zorvina-test-XXXXXX";
    struct stat here { };
    struct stat there { };
    if (::mkdtemp(folder.data()) == nullptr) {
        return "";
    }
    made.push_back(folder);
    if (::stat(dir.c_str(), &here) != 0 || ::stat(folder.c_str(), &there) != 0
        || here.st_dev == there.st_dev) {
        return "";
    }
    const std::string target = folder + "/level.txt";
    write_file(target, old_level);
    fs::create_symlink(target, dir + "/livelli/personali/custom1.txt");
    return target;
}

} // namespace

TEST(Faults, ASaveReplacesOnlyAPlainFileAtTheEndOfLinksTheKernelWouldFollow)
{
    std::vector<std::string> elsewhere; // folders made outside the test's own
    const PlacedLevel cases[] = {
        { "a pipe as the level", false,
            [](std::string& dir) {
                const std::string level = dir + "/livelli/personali/custom1.txt";
                return ::mkfifo(level.c_str(), 0644) == 0 ? level : "";
            },
            false },
        { "a link to a pipe", false,
            [](std::string& dir) {
                const std::string pipe = dir + "/pipe";
                fs::create_symlink(pipe, dir + "/livelli/personali/custom1.txt");
                return ::mkfifo(pipe.c_str(), 0644) == 0 ? pipe : "";
            },
            false },
        { "a link another user planted in a shared sticky folder", true,
            [](std::string& dir) { return planted_link(dir, daemon_user); }, false },
        { "a link of the player's own in a shared sticky folder", true,
            [](std::string& dir) { return planted_link(dir, nobody); }, true },
        { "a link of the folder's owner in a shared sticky folder", true,
            [](std::string& dir) { return planted_link(dir, 0); }, true },
        { "a link to a file whose name is 250 characters long", false,
            [](std::string& dir) {
                const std::string level = dir + "/" + std::string(246, 'n') + ".txt";
                write_file(level, old_level);
                fs::create_symlink(level, dir + "/livelli/personali/custom1.txt");
                return level;
            },
            true },
        { "a link on the way that another user planted in a shared sticky folder", true,
            [](std::string& dir) { return planted_link_on_the_way(dir, daemon_user); }, false },
        { "a link on the way of the player's own in a shared sticky folder", true,
            [](std::string& dir) { return planted_link_on_the_way(dir, nobody); }, true },
        { "a link in the game folder's own path that another user planted", true, planted_link_to_the_game,
            false },
        { "a chain of 40 links", false, [](std::string& dir) { return chain_of_links(dir, 40); }, true },
        { "a chain of 41 links", false, [](std::string& dir) { return chain_of_links(dir, 41); }, false },
        { "a link to a file whose path is 4,085 characters long", false, link_to_a_long_path, true },
        { "a link to a file on another file system", false,
            [&](std::string& dir) { return link_to_another_file_system(dir, elsewhere); }, true },
    };
    std::string skipped;
    for (const PlacedLevel& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = run_by(c.as_nobody ? unprivileged_user() : -1);
        const std::string level = options.dir + "/livelli/personali/custom1.txt";
        const std::string folder = fs::path(level).parent_path();
        const std::string target = c.prepare(options.dir);
        if (target.empty()) {
            skipped += std::string(" ") + c.name + ";";
            continue;
        }
        const std::string level_before = standing_at(level);
        const std::string target_before = standing_at(target);
        RunResult run;
        if (!run_held_save(options, c.name, skipped, run)) {
            continue;
        }
        EXPECT_EQ(operations(trace_lines(run.trace, "file_open")), held_save_opens(c.saved ? 1 : 0));
        if (!c.saved || fs::is_symlink(level)) {
            EXPECT_EQ(standing_at(level), level_before) << "the level's own entry stays";
        }
        if (c.saved) {
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), 0) << run.output;
            EXPECT_EQ(standing_at(target), "a file holding " + saved_level());
        } else {
            EXPECT_EQ(
                count_lines(run.output, "file cannot be created: livelli/personali/custom1.txt"), save_tries)
                << run.output;
            EXPECT_EQ(standing_at(target), target_before);
        }
        EXPECT_EQ(
            temporary_files_in({ folder, fs::path(target).parent_path() }), std::vector<std::string> {});
    }
    for (const std::string& made : elsewhere) {
        fs::remove_all(made);
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "cannot be tried here:" << skipped;
    }
}
