// Saves the system refuses, and saves whose level is not a plain file of the
// player's: each ends cleanly in the editor, refused or saved, the old level
// whole where refused and no temporary file left.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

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
    std::string line; // what the output says for each try, when refused
    std::function<void(const std::string& folder)> check; // what else must hold
};

constexpr fs::perms writable_by_all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
    | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

mode_t mode_bits(const std::string& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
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

constexpr int save_tries = 3;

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
        skipped += std::string(" ") + name + " (no unprivileged user);";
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

} // namespace

TEST(Faults, ASaveTheSystemRefusesKeepsTheOldLevelAndTheEditorAtWork)
{
    const auto plain_level = [](const std::string& folder) {
        write_file(folder + "/custom1.txt", old_level);
        return true;
    };
    const SaveCase cases[] = {
        { "a full disk", false, 20, -1, plain_level, 1, false,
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
    };
    std::string skipped;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.run_as = c.as_nobody ? unprivileged_user() : -1;
        options.dir = game_dir_for(options.run_as);
        options.file_size_limit = c.file_size_limit;
        options.umask = c.umask;
        const std::string folder = options.dir + "/livelli/personali";
        if (!c.prepare(folder)) {
            skipped += std::string(" ") + c.name + ";";
            continue;
        }
        const std::string old_bytes = read_file(folder + "/custom1.txt");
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
        if (c.saved) {
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), 0) << run.output;
            EXPECT_EQ(read_file(folder + "/custom1.txt"), saved_level());
        } else {
            EXPECT_EQ(read_file(folder + "/custom1.txt"), old_bytes);
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), save_tries) << run.output;
            EXPECT_EQ(count_lines(run.output, c.line), save_tries) << run.output;
        }
        if (c.check) {
            c.check(folder);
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
// link to one, a link someone else planted, a link to a name at the length
// limit.
struct PlacedLevel {
    const char* name;
    bool as_nobody;
    // Lays out the game folder; answers the file the level finally names
    // (where the save would go), or "" when this user cannot lay it out.
    std::function<std::string(const std::string& dir)> prepare;
    bool saved; // false: refused, everything stays as it was
};

constexpr uid_t daemon_user = 1; // the stranger who plants a link

// A file of nobody's in a folder of nobody's, and the custom-level folder
// shared, sticky and open to all, holding custom1.txt as a link to it made
// by `link_owner`.
std::string planted_link(const std::string& dir, uid_t link_owner)
{
    if (::geteuid() != 0) {
        return "";
    }
    const std::string home = dir + "/home_of_nobody";
    const std::string notes = home + "/notes.txt";
    write_file(notes, "nobody's notes\n");
    const std::string folder = dir + "/livelli/personali";
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(notes, folder + "/custom1.txt");
    if (::chown(home.c_str(), nobody, nobody) != 0 || ::chown(notes.c_str(), nobody, nobody) != 0
        || ::lchown((folder + "/custom1.txt").c_str(), link_owner, link_owner) != 0) {
        return "";
    }
    return notes;
}

} // namespace

TEST(Faults, ASaveReplacesOnlyAPlainFileAtTheEndOfLinksTheKernelWouldFollow)
{
    const PlacedLevel cases[] = {
        { "a pipe as the level", false,
            [](const std::string& dir) {
                const std::string level = dir + "/livelli/personali/custom1.txt";
                return ::mkfifo(level.c_str(), 0644) == 0 ? level : "";
            },
            false },
        { "a link to a pipe", false,
            [](const std::string& dir) {
                const std::string pipe = dir + "/pipe";
                fs::create_symlink(pipe, dir + "/livelli/personali/custom1.txt");
                return ::mkfifo(pipe.c_str(), 0644) == 0 ? pipe : "";
            },
            false },
        { "a link another user planted in a shared sticky folder", true,
            [](const std::string& dir) { return planted_link(dir, daemon_user); }, false },
        { "a link of the player's own in a shared sticky folder", true,
            [](const std::string& dir) { return planted_link(dir, nobody); }, true },
        { "a link of the folder's owner in a shared sticky folder", true,
            [](const std::string& dir) { return planted_link(dir, 0); }, true },
        { "a link to a file whose name is 250 characters long", false,
            [](const std::string& dir) {
                const std::string level = dir + "/" + std::string(246, 'n') + ".txt";
                write_file(level, old_level);
                fs::create_symlink(level, dir + "/livelli/personali/custom1.txt");
                return level;
            },
            true },
    };
    std::string skipped;
    for (const PlacedLevel& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.run_as = c.as_nobody ? unprivileged_user() : -1;
        options.dir = game_dir_for(options.run_as);
        const std::string level = options.dir + "/livelli/personali/custom1.txt";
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
        EXPECT_EQ(standing_at(level), level_before) << "the level's own entry stays";
        if (c.saved) {
            EXPECT_EQ(count_lines(run.output, "custom1.txt"), 0) << run.output;
            EXPECT_EQ(standing_at(target), "a file holding " + saved_level());
        } else {
            EXPECT_EQ(
                count_lines(run.output, "file cannot be created: livelli/personali/custom1.txt"), save_tries)
                << run.output;
            EXPECT_EQ(standing_at(target), target_before);
        }
        EXPECT_EQ(temporary_files_in({ options.dir + "/livelli/personali", fs::path(target).parent_path() }),
            std::vector<std::string> {});
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "cannot be tried here:" << skipped;
    }
}
