// Runs of the whole game when its files let it down: no data at all, a
// custom-level folder that cannot be written, a level file that cannot be
// read or is a folder. The game plays on, says one line per file, and loses
// nothing it had.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// As root, chmod stops no read and no write: such runs go as nobody.
constexpr int nobody = 65534;
int unprivileged_user()
{
    return ::geteuid() == 0 ? nobody : -1;
}

// Input lines built press by press, each press released for two passes.
class Script {
public:
    Script() { hold(0, 0, 0, "", 3); }

    void hold(int x, int y, int button, const std::string& keys, int passes)
    {
        text_ += std::to_string(pass_) + " " + std::to_string(x) + " " + std::to_string(y) + " "
            + std::to_string(button) + (keys.empty() ? "" : " " + keys) + "\n";
        pass_ += passes;
    }
    void press(int x, int y)
    {
        hold(x, y, 1, "", 1);
        hold(x, y, 0, "", 2);
    }
    void key(const std::string& keys, int passes = 1)
    {
        hold(300, 20, 0, keys, passes);
        hold(300, 20, 0, "", 2);
    }
    // Starts a level and leaves it at once: play answers the leave key only
    // after "Ready?", and a level without walkers is lost the moment it starts.
    void start_and_leave()
    {
        hold(170, 92, 1, "1", 3);
        hold(170, 92, 0, "", 2);
    }

    // From the main menu to the setup's PLAY page, at slot `slot`, and OK.
    void play_custom(int slot)
    {
        press(150, 190); // editor
        press(220, 190); // PLAY tab
        for (int s = 1; s < slot; ++s) {
            press(140, 80);
        }
        press(300, 220); // OK
    }
    // From the setup to the editor on MAKE at slot `slot`, and paint a walker.
    void make(int slot)
    {
        press(90, 190); // MAKE tab
        for (int s = 1; s < slot; ++s) {
            press(40, 80);
        }
        press(300, 220); // OK
        key("54"); // the walker tool
        hold(300, 20, 0, "", 35);
        press(30, 30);
    }
    void make_and_save(int slot)
    {
        make(slot);
        key("15"); // save
        key("1"); // back to the setup
    }

    const std::string& text() const { return text_; }
    int passes() const { return pass_; }

private:
    std::string text_;
    int pass_ = 0;
};

// A level the runs keep: two walkers on ground.
const std::string old_level = "16\r\n12\r\n\r\n P  P\r\n1111111111111111\r\n";

int count_lines(const std::string& text, const std::string& part)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Trace lines without their pass numbers.
std::vector<std::string> operations(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        found.push_back(line.substr(line.find(' ') + 1));
    }
    return found;
}

std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of data/ that `user` may enter and read.
std::string game_dir_for(int user)
{
    const std::string dir = make_game_dir();
    if (user >= 0) {
        fs::permissions(dir,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
    }
    return dir;
}

void expect_clean_end(const RunResult& run)
{
    EXPECT_EQ(run.exit_status, 0) << run.output;
    ASSERT_EQ(run.dump.kind, Json::object_kind) << run.output;
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
}

} // namespace

TEST(Faults, WithEveryDataFileMissingTheGameRunsAndNamesEachOnce)
{
    RunOptions options;
    options.dir = game_dir_for(-1);
    fs::remove_all(options.dir);
    fs::create_directory(options.dir);
    Script script;
    script.press(60, 190); // play
    script.press(90, 110); // level 1
    script.start_and_leave();
    script.press(10, 220); // back
    script.press(150, 190); // editor
    script.press(300, 220); // OK on MAKE
    script.key("15"); // a save with no folder to save in
    script.key("1");
    script.press(220, 190); // PLAY tab
    script.press(300, 220); // OK: custom level 1
    script.start_and_leave();
    script.press(10, 220); // back
    script.press(250, 190); // quit
    options.input = script.text();
    options.frames = script.passes() + 20;
    const RunResult run = run_headless(options);
    expect_clean_end(run);
    EXPECT_EQ(run.dump["ended"].text, "quit");

    // It went everywhere: a level, the editor's save, a custom level.
    EXPECT_EQ(operations(trace_lines(run.trace, "file_open")),
        (std::vector<std::string> { "file_open 0 livelli/livello1.txt 1 0",
            "file_open 1 livelli/personali/custom1.txt 0 0",
            "file_open 0 livelli/personali/custom1.txt 1 0" }));

    // One line for each file of the start-up, and one for each later attempt.
    for (const char* name : { "sprites/wugdx.bmp", "sprites/clock.bmp", "sprites/editor.bmp",
             "music/jump.wav", "music/hihihi.wav", "fonts/font1.png" }) {
        EXPECT_EQ(count_lines(run.output, name), 1) << name << "\n" << run.output;
    }
    const int attempts = static_cast<int>(trace_lines(run.trace, "background_load").size()
        + trace_lines(run.trace, "music_play").size() + trace_lines(run.trace, "file_open").size());
    const int start_up_files = 40 + 4 + 1;
    EXPECT_EQ(count_lines(run.output, "file not found: ") + count_lines(run.output, "cannot be created: "),
        start_up_files + attempts)
        << run.output;
    EXPECT_EQ(count_lines(run.output, "file cannot be created: livelli/personali/custom1.txt"), 1);
}

TEST(Faults, ASaveIntoAReadOnlyFolderFailsAndTheOldLevelStays)
{
    const int user = unprivileged_user();
    RunOptions options;
    options.run_as = user;
    options.dir = game_dir_for(user);
    const std::string folder = options.dir + "/livelli/personali";
    write_file(folder + "/custom1.txt", old_level);
    const std::vector<std::string> names = folder_names(folder);
    fs::permissions(folder,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    Script script;
    script.press(150, 190); // editor
    script.make_and_save(1);
    script.press(220, 190); // PLAY tab
    script.press(300, 220); // OK: custom level 1
    options.input = script.text();
    options.frames = script.passes() + 5;
    const RunResult run = run_headless(options);
    fs::permissions(folder, fs::perms::owner_all);
    if (run.exit_status == 126) {
        GTEST_SKIP() << "cannot run as an unprivileged user here, and as root the folder is writable";
    }
    expect_clean_end(run);

    EXPECT_EQ(operations(trace_lines(run.trace, "file_open")),
        (std::vector<std::string> { "file_open 1 livelli/personali/custom1.txt 0 0",
            "file_open 0 livelli/personali/custom1.txt 1 1" }));
    EXPECT_EQ(count_lines(run.output, "file cannot be created: livelli/personali/custom1.txt"), 1)
        << run.output;
    EXPECT_EQ(read_file(folder + "/custom1.txt"), old_level);
    EXPECT_EQ(folder_names(folder), names) << "no temporary file left";
    // And the old level is what plays.
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["walkers"].size(), 2u);
}

TEST(Faults, AnUnreadableLevelFileIsALevelWithoutWalkers)
{
    const int user = unprivileged_user();
    RunOptions options;
    options.run_as = user;
    options.dir = game_dir_for(user);
    const std::string folder = options.dir + "/livelli/personali";
    const std::string level = folder + "/custom2.txt";
    write_file(level, old_level);
    fs::permissions(level, fs::perms::none);
    Script script;
    script.play_custom(2);
    script.press(160, 120); // Ready?: lost at once, and loaded again
    script.hold(300, 20, 0, "", 10);
    options.input = script.text();
    options.frames = script.passes();
    const RunResult run = run_headless(options);
    fs::permissions(level, fs::perms::owner_read | fs::perms::owner_write);
    if (run.exit_status == 126) {
        GTEST_SKIP() << "cannot run as an unprivileged user here, and root reads any file";
    }
    expect_clean_end(run);

    EXPECT_EQ(operations(trace_lines(run.trace, "file_open")),
        std::vector<std::string>(2, "file_open 0 livelli/personali/custom2.txt 1 0"));
    EXPECT_EQ(count_lines(run.output, "livelli/personali/custom2.txt"), 2) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["walkers"].size(), 0u);
    EXPECT_EQ(read_file(level), old_level);
}

TEST(Faults, ALevelFileThatIsAFolderIsNeitherPlayedNorWrittenOver)
{
    RunOptions options;
    options.dir = make_game_dir();
    const std::string folder = options.dir + "/livelli/personali";
    fs::create_directory(folder + "/custom3.txt");
    write_file(folder + "/custom3.txt/inside.txt", "kept");
    const std::vector<std::string> names = folder_names(folder);
    Script script;
    script.play_custom(3);
    script.press(160, 120); // Ready?: lost at once, and loaded again
    script.start_and_leave(); // back to the setup
    script.make_and_save(3);
    options.input = script.text();
    options.frames = script.passes();
    const RunResult run = run_headless(options);
    expect_clean_end(run);

    EXPECT_EQ(operations(trace_lines(run.trace, "file_open")),
        (std::vector<std::string> { "file_open 0 livelli/personali/custom3.txt 1 0",
            "file_open 0 livelli/personali/custom3.txt 1 0",
            "file_open 1 livelli/personali/custom3.txt 0 0" }));
    EXPECT_EQ(count_lines(run.output, "file cannot be created: livelli/personali/custom3.txt"), 1)
        << run.output;
    EXPECT_EQ(read_file(folder + "/custom3.txt/inside.txt"), "kept");
    EXPECT_EQ(folder_names(folder), names) << "no temporary file left";
    EXPECT_EQ(run.dump["game_mode"].f(), 7);
}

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

// Names in the folders a save touches that look like temporary files.
std::vector<std::string> temporary_files_in(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const std::string& name : folder_names(folder)) {
            if (name.find(".tmp-") != std::string::npos) {
                found.push_back(folder + "/" + name);
            }
        }
    }
    return found;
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

namespace {

// Starts the runner on `script` in `dir` and answers its process, with the
// three ending signals at their defaults as in a terminal (a shell that
// starts a test in the background ignores SIGINT).
pid_t start_runner(const std::string& dir, const std::string& script)
{
    const std::string input = dir + "/input.txt";
    write_file(input, script);
    const pid_t child = fork();
    if (child == 0) {
        for (const int signal_number : { SIGTERM, SIGINT, SIGHUP }) {
            std::signal(signal_number, SIG_DFL);
        }
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(ZORVINA_RUNNER, ZORVINA_RUNNER, "--dir", dir.c_str(), "--frames", "1000000", "--input",
            input.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

} // namespace

TEST(Faults, ASaveEndedBySignalLeavesNoTemporaryFile)
{
    // The largest grid, so that each save holds its temporary file open long
    // enough to be caught, and the save key held from then on.
    Script script;
    script.press(150, 190); // editor
    script.press(90, 190); // MAKE tab
    for (int i = 16; i < 1022; ++i) {
        script.press(140, 85); // wider
        script.press(235, 85); // taller
    }
    script.press(300, 220); // OK
    script.hold(300, 20, 0, "15", 1);
    for (const int signal_number : { SIGTERM, SIGINT, SIGHUP, SIGTERM, SIGTERM }) {
        SCOPED_TRACE(strsignal(signal_number));
        const std::string dir = make_game_dir();
        const std::string folder = dir + "/livelli/personali";
        const pid_t runner = start_runner(dir, script.text());
        ASSERT_GT(runner, 0);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < give_up) {
            const std::vector<std::string> names = folder_names(folder);
            seen = std::any_of(names.begin(), names.end(),
                [](const std::string& name) { return name.find(".tmp-") != std::string::npos; });
        }
        ::kill(runner, seen ? signal_number : SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(runner, &status, 0), runner);
        ASSERT_TRUE(seen) << "no save began";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
        EXPECT_EQ(temporary_files_in({ folder }), std::vector<std::string> {});
    }
}
