// Runs of the whole game when its files let it down: no data at all, a
// custom-level folder that cannot be written, a level file that cannot be
// read, is a folder or has no practical end. The game plays on, says one
// line per file, and loses nothing it had.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

TEST(Faults, WithEveryDataFileMissingTheGameRunsAndNamesEachOnce)
{
    RunOptions options = run_by(-1);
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
    RunOptions options = run_by(unprivileged_user());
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
    RunOptions options = run_by(unprivileged_user());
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

// The 16 MiB a level file is read to at the most.
constexpr long level_bound = 16L << 20;

// A file with no practical end, or one that ends right at the bound or past it.
struct EndlessFile {
    const char* name;
    const char* file; // in the game folder
    // Lays it out at `path`; false where this machine cannot.
    std::function<bool(const std::string& path)> prepare;
    bool too_large; // the one line, and nothing of it played
};

// The file holds `head`, and then zeros (a hole, which costs no disk) to `size` bytes.
bool sparse(const std::string& path, const std::string& head, long size)
{
    write_file(path, head);
    return ::truncate(path.c_str(), size) == 0;
}

// A link to a file of /proc that reports no size and reads on for hundreds
// of gigabytes: an entry for every page the process could map.
bool reads_on_past_its_size(const std::string& path)
{
    fs::remove(path);
    fs::create_symlink("/proc/self/pagemap", path);
    return ::access("/proc/self/pagemap", R_OK) == 0;
}

} // namespace

TEST(Faults, AFileWithNoPracticalEndIsReadOnlyToItsBoundWithOneLine)
{
    constexpr long tebibyte = 1L << 40;
    const EndlessFile cases[] = {
        { "a sparse level of 1 TiB", "livelli/personali/custom1.txt",
            [](const std::string& path) { return sparse(path, "16\r\n12\r\n", tebibyte); }, true },
        { "a level that reads on past its size", "livelli/personali/custom1.txt", reads_on_past_its_size,
            true },
        { "a level of exactly the bound", "livelli/personali/custom1.txt",
            [](const std::string& path) { return sparse(path, old_level, level_bound); }, false },
        { "a level one byte past the bound", "livelli/personali/custom1.txt",
            [](const std::string& path) { return sparse(path, old_level, level_bound + 1); }, true },
        { "a sparse sound of 1 TiB", "music/coin.wav",
            [](const std::string& path) { return sparse(path, read_file(path), tebibyte); }, true },
        { "a sound that reads on past its size", "music/coin.wav", reads_on_past_its_size, true },
        { "a sparse music file of 1 TiB", "music/music_mondo1.mp3",
            [](const std::string& path) { return sparse(path, read_file(path), tebibyte); }, true },
    };
    std::string skipped;
    for (const EndlessFile& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = run_by(-1);
        if (!fs::exists(options.dir + "/livelli/personali/custom1.txt")) {
            write_file(options.dir + "/livelli/personali/custom1.txt", old_level);
        }
        if (!c.prepare(options.dir + "/" + c.file)) {
            skipped += std::string(" ") + c.name + ";";
            continue;
        }
        Script script;
        script.play_custom(1);
        script.hold(300, 20, 0, "", 5);
        options.input = script.text();
        options.frames = script.passes();
        options.trace = false;
        options.deadline_seconds = 60;
        const RunResult run = run_headless(options);
        expect_clean_end(run);
        EXPECT_EQ(count_lines(run.output, std::string("file too large: ") + c.file), c.too_large ? 1 : 0)
            << run.output;
        EXPECT_EQ(count_lines(run.output, "too large"), c.too_large ? 1 : 0) << run.output;
        // In play: the level, where it was read, with both its walkers.
        EXPECT_EQ(run.dump["game_mode"].f(), 1);
        const bool level = std::string(c.file).find("livelli") == 0;
        EXPECT_EQ(run.dump["walkers"].size(), level && c.too_large ? 0u : 2u);
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "cannot be tried here:" << skipped;
    }
}
