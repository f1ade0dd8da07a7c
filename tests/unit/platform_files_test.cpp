// File channels: line reading, names matched without regard to case, writes
// that replace their target only when closed, writes the system refuses, and
// the fatal ends.
#include "platform/common/internal.h"
#include "platform/platform.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <string>
#include <thread>
#include <vector>

namespace {

// Everything the file holds, line by line as the game reads it.
std::vector<std::string> read_all(const std::string& name)
{
    std::vector<std::string> lines;
    EXPECT_EQ(file_open(0, name, 1), 1) << name;
    while (file_end(0) == 0) {
        lines.push_back(file_read_line(0));
    }
    return lines;
}

// Names in a folder that are not the given ones: leftovers of a write.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_session();
        folder = std::string("files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        write_file(folder + "/.keep", "");
    }
    std::string folder;
};

using PlatformFilesDeathTest = PlatformFiles;

// While it lives, files may grow to `bytes`, as on a nearly full disk: a write
// past that fails instead of stopping the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_limit_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_limit_ {};
    void (*old_signal_)(int) = nullptr;
};

struct stat status_of(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

} // namespace

TEST_F(PlatformFiles, ReadsLinesEndingAtLineFeedWithoutTheirEnds)
{
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        { "16\r\n12\r\n", { "16", "12" } },
        { "16\n12\n", { "16", "12" } },
        { "16\r\n12", { "16", "12" } }, // the last line without its end
        { "a\rb\r\n", { "a\rb" } }, // a lone CR is an ordinary character
        { "a\r\r\n", { "a\r" } }, // only the CR directly before LF goes
        { "\r\n\n x \r\n", { "", "", " x " } }, // empty lines are lines
        { "\r", { "\r" } },
        { "", {} },
        { std::string("a\0b\n", 4), { std::string("a\0b", 3) } },
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = folder + "/case" + std::to_string(n++) + ".txt";
        write_file(name, c.bytes);
        EXPECT_EQ(read_all(name), c.lines) << name;
        EXPECT_EQ(file_end(0), 1);
    }
}

TEST_F(PlatformFiles, ReturnsAtMost1024BytesACallLineFeedIncluded)
{
    const std::string row(1022, 'x');
    write_file(folder + "/wide.txt", row + "\r\n" + std::string(2500, 'y') + "\r\nend");
    const std::vector<std::string> lines = read_all(folder + "/wide.txt");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], row); // 1022 characters and CR LF fit in one call
    EXPECT_EQ(lines[1], std::string(1024, 'y'));
    EXPECT_EQ(lines[2], std::string(1024, 'y'));
    EXPECT_EQ(lines[3], std::string(452, 'y'));
    EXPECT_EQ(lines[4], "end");
}

TEST_F(PlatformFiles, MatchesOnlyTheLastPartOfANameWithoutRegardToCase)
{
    write_file(folder + "/Custom1.TXT", "found\n");
    EXPECT_EQ(read_all(folder + "/custom1.txt"), std::vector<std::string> { "found" });
    EXPECT_EQ(read_all(folder + "/CUSTOM1.txt"), std::vector<std::string> { "found" });
    // The folders must be written as they are.
    testing::internal::CaptureStdout();
    const int opened = file_open(0, "FILES_" + folder.substr(6) + "/custom1.txt", 1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, 0);
    EXPECT_NE(output.find("custom1.txt"), std::string::npos) << output;
    EXPECT_EQ(file_open(0, folder + "/custom2.txt", 1), 0);
    EXPECT_EQ(file_open(0, folder, 1), 0); // a folder is no file
}

namespace {

// Opens whatever pipe stands at one of the paths for writing, which lets
// an open waiting there for a writer go on.
void release_a_waiting_reader(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        struct stat info { };
        if (lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
            const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                close(writer);
            }
        }
    }
}

} // namespace

// Someone who may write the folder swaps the file for a pipe, back and forth,
// as fast as the system lets them: whichever an open meets, nothing waits.
// A plain file is read, and a pipe is a file not found. Were the name looked
// at and then opened, some open would meet the pipe and wait for a writer.
TEST_F(PlatformFiles, AFileSwappedForAPipeAtItsOpenIsAFileNotFoundAndNothingWaits)
{
    const std::string name = folder + "/swapped.bmp";
    const std::string other = folder + "/other";
    write_file(name, bmp_solid(2, 2, Rgb { 10, 20, 30 }));
    ASSERT_EQ(mkfifo(other.c_str(), 0644), 0);
    if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
        GTEST_SKIP() << "no exchange of names on this file system";
    }
    std::atomic<bool> done { false };
    std::atomic<bool> waited { false };
    std::thread swapper([&] {
        while (!done.load()) {
            renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        }
    });
    // An open that waits is let go after a while, so that the test fails
    // instead of hanging.
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done.load()) {
            if (std::chrono::steady_clock::now() > deadline) {
                waited.store(true);
                release_a_waiting_reader({ name, other });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Every kind of file the game reads, each opened many times.
    const struct {
        const char* kind;
        std::function<bool()> read;
    } readers[] = {
        { "a level", [&] { return file_open(0, name, 1) == 1; } },
        { "a picture",
            [&] {
                sprite_load(name, 90);
                SpriteInfo info {};
                return sprite_info(90, info);
            } },
        { "a sound",
            [&] {
                sound_load(name, 5, 1);
                return sound_loaded(5);
            } },
        { "the music",
            [&] {
                music_play(name, 1); // what it met shows only in its line
                return true;
            } },
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.kind);
        int read = 0;
        int refused = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until && !waited.load()) {
            testing::internal::CaptureStdout();
            const bool opened = reader.read();
            const std::string output = testing::internal::GetCapturedStdout();
            if (output.empty()) {
                read += opened ? 1 : 0;
                EXPECT_TRUE(opened);
            } else {
                ++refused;
                EXPECT_EQ(output, "file not found: " + name + "\n");
            }
            platform_reset();
        }
        EXPECT_GT(read + refused, 0);
    }
    done.store(true);
    swapper.join();
    watchdog.join();
    EXPECT_FALSE(waited.load()) << "an open waited at the pipe";
}

TEST_F(PlatformFiles, AWriteReplacesTheTargetOnlyWhenClosed)
{
    const std::string name = folder + "/custom3.txt";
    write_file(name, "old\r\n");
    ASSERT_EQ(file_open(1, name, 0), 1);
    file_write_string(1, "16");
    file_write_string(1, "\r\n");
    EXPECT_EQ(read_file(name), "old\r\n");
    file_close(1);
    EXPECT_EQ(read_file(name), "16\r\n");
    EXPECT_EQ(folder_names(folder), (std::vector<std::string> { ".keep", "custom3.txt" }));

    // Closing again, or a channel never opened, does nothing.
    file_close(1);
    file_close(5);
    EXPECT_EQ(read_file(name), "16\r\n");
}

TEST_F(PlatformFiles, ReopeningAChannelDropsAnUnfinishedWrite)
{
    const std::string name = folder + "/custom4.txt";
    write_file(name, "kept\r\n");
    ASSERT_EQ(file_open(1, name, 0), 1);
    file_write_string(1, "half");
    ASSERT_EQ(file_open(1, folder + "/custom5.txt", 0), 1);
    file_write_string(1, "5");
    file_close(1);
    EXPECT_EQ(read_file(name), "kept\r\n");
    EXPECT_EQ(read_file(folder + "/custom5.txt"), "5");
    std::vector<std::string> names = folder_names(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { ".keep", "custom4.txt", "custom5.txt" }));
}

TEST_F(PlatformFiles, AWriteToAnExistingNameOfOtherCaseReplacesThatFile)
{
    write_file(folder + "/Custom6.txt", "old");
    ASSERT_EQ(file_open(2, folder + "/custom6.txt", 0), 1);
    file_write_string(2, "new");
    file_close(2);
    EXPECT_EQ(read_file(folder + "/Custom6.txt"), "new");
    EXPECT_EQ(folder_names(folder).size(), 2u);
}

TEST_F(PlatformFiles, AFileThatCannotBeCreatedAnswersZeroWithOneLine)
{
    testing::internal::CaptureStdout();
    const int opened = file_open(1, folder + "/no_such_folder/custom1.txt", 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("no_such_folder/custom1.txt"), std::string::npos) << output;
    EXPECT_EQ(file_end(1), 1);

    // A folder in the place of the file is not replaced, and nothing ends.
    std::filesystem::create_directory(folder + "/custom2.txt");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file_open(1, folder + "/CUSTOM2.txt", 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CUSTOM2.txt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/custom2.txt"));

    // The game folder moved away while the game runs, and another folder put
    // at its path: a save would land in a folder the game never started in.
    namespace fs = std::filesystem;
    const std::string game = fs::absolute(folder + "/game");
    const std::string moved = game + "_moved";
    fs::create_directories(game + "/livelli/personali");
    struct BackHome {
        ~BackHome() { program_folder_enter(headless_session()); }
    } back_home;
    ASSERT_TRUE(program_folder_enter(game));
    fs::rename(game, moved);
    fs::create_directories(game + "/livelli/personali");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file_open(1, "livelli/personali/custom1.txt", 0), 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(), "file cannot be created: livelli/personali/custom1.txt\n");
    EXPECT_EQ(folder_names(game + "/livelli/personali"), std::vector<std::string> {});
    EXPECT_EQ(folder_names(moved + "/livelli/personali"), std::vector<std::string> {});
}

TEST_F(PlatformFilesDeathTest, MisuseOfAChannelEndsTheProgram)
{
    const std::string name = folder + "/one.txt";
    write_file(name, "only\n");
    EXPECT_EXIT(file_open(8, name, 1), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(file_open(-1, name, 1), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(file_read_line(8), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(file_close(8), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(file_read_line(3), ::testing::ExitedWithCode(3), "fatal error 5");
    EXPECT_EXIT(file_write_string(3, "x"), ::testing::ExitedWithCode(3), "fatal error 5");
    EXPECT_EXIT(
        {
            file_open(0, name, 1);
            file_read_line(0);
            file_read_line(0);
        },
        ::testing::ExitedWithCode(3), "fatal error 5");
    EXPECT_EXIT(
        {
            file_open(0, name, 1);
            file_write_string(0, "x");
        },
        ::testing::ExitedWithCode(3), "fatal error 5");
}

TEST_F(PlatformFilesDeathTest, AnEmptyWriteEndsTheProgramAndLeavesTheTarget)
{
    const std::string name = folder + "/custom1.txt";
    write_file(name, "before");
    EXPECT_EXIT(
        {
            file_open(1, name, 0);
            file_write_string(1, "16");
            file_write_string(1, "");
        },
        ::testing::ExitedWithCode(3), "fatal error 5");
    EXPECT_EQ(read_file(name), "before");
    EXPECT_EQ(folder_names(folder).size(), 2u) << "no temporary file left behind";
}

TEST_F(PlatformFiles, AStepTheSystemRefusesLeavesTheTargetSaysOneLineAndEndsNothing)
{
    const struct {
        const char* step;
        rlim_t size_limit;
        std::vector<std::string> texts;
        bool folder_in_the_way; // put in the target's place once it is open
        std::string reason;
    } cases[] = {
        { "a write", 1000, { std::string(5000, 'a'), "\r\n", "b" }, false, "File too large" },
        { "the flush at close", 1000, std::vector<std::string>(20, std::string(100, 'a')), false,
            "File too large" },
        { "the rename", RLIM_INFINITY, { "16\r\n" }, true, "Is a directory" },
    };
    const std::string name = folder + "/custom1.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        write_file(name, "old\r\n");
        testing::internal::CaptureStdout();
        {
            const FileSizeLimit limit(c.size_limit);
            ASSERT_EQ(file_open(1, name, 0), 1);
            if (c.folder_in_the_way) {
                std::filesystem::remove(name);
                write_file(name + "/inside.txt", "kept");
            }
            for (const std::string& text : c.texts) {
                file_write_string(1, text);
            }
            file_close(1);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, "file cannot be written: " + name + ": " + c.reason + "\n");
        if (c.folder_in_the_way) {
            EXPECT_EQ(read_file(name + "/inside.txt"), "kept");
            std::filesystem::remove_all(name);
            write_file(name, "old\r\n");
        }
        EXPECT_EQ(read_file(name), "old\r\n");
        std::vector<std::string> names = folder_names(folder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string> { ".keep", "custom1.txt" })) << "no temporary file left";

        // The channel is closed, and the next save, with room for it, lands.
        EXPECT_EQ(file_end(1), 1);
        ASSERT_EQ(file_open(1, name, 0), 1);
        file_write_string(1, "new\r\n");
        file_close(1);
        EXPECT_EQ(read_file(name), "new\r\n");
    }
}

namespace {

// Sets or clears the append-only flag of a folder (chattr +a), in which files
// may be made but not removed or renamed. False where the file system or
// this user cannot.
bool set_append_only(const std::string& folder, bool on)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

} // namespace

TEST_F(PlatformFiles, ATemporaryFileTheFolderKeepsIsNamedInTheLineOfTheFailedSave)
{
    const std::string name = folder + "/custom1.txt";
    write_file(name, "old\r\n");
    if (!set_append_only(folder, true)) {
        GTEST_SKIP() << "no append-only folders here";
    }
    testing::internal::CaptureStdout();
    const int opened = file_open(1, name, 0);
    file_write_string(1, "new\r\n");
    file_close(1); // the rename is refused, and so is the removal
    const std::string output = testing::internal::GetCapturedStdout();
    std::vector<std::string> names = folder_names(folder);
    set_append_only(folder, false);
    EXPECT_EQ(opened, 1);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    const std::string left = names[2];
    EXPECT_EQ(left.rfind("custom1.txt.tmp-", 0), 0u) << left;
    EXPECT_EQ(output,
        "file cannot be written: " + name + ": Operation not permitted (left behind: " + folder + "/" + left
            + ")\n");
    EXPECT_EQ(read_file(name), "old\r\n");
}

TEST_F(PlatformFiles, AWriteThroughLinksReplacesTheFileTheyNameAndKeepsTheLinks)
{
    namespace fs = std::filesystem;
    write_file(folder + "/real/level.txt", "old");
    fs::create_symlink("real/level.txt", folder + "/near.txt");
    fs::create_symlink("near.txt", folder + "/custom1.txt");
    fs::create_symlink("real/new.txt", folder + "/custom2.txt"); // names no file yet
    fs::create_symlink("custom4.txt", folder + "/custom3.txt"); // a loop
    fs::create_symlink("custom3.txt", folder + "/custom4.txt");
    for (const char* link : { "custom1.txt", "custom2.txt" }) {
        ASSERT_EQ(file_open(1, folder + "/" + link, 0), 1) << link;
        file_write_string(1, link);
        file_close(1);
    }
    EXPECT_EQ(read_file(folder + "/real/level.txt"), "custom1.txt");
    EXPECT_EQ(read_file(folder + "/real/new.txt"), "custom2.txt");
    EXPECT_EQ(fs::read_symlink(folder + "/custom1.txt"), "near.txt");
    EXPECT_EQ(fs::read_symlink(folder + "/near.txt"), "real/level.txt");
    EXPECT_EQ(fs::read_symlink(folder + "/custom2.txt"), "real/new.txt");
    testing::internal::CaptureStdout();
    EXPECT_EQ(file_open(1, folder + "/custom3.txt", 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "file cannot be created: " + folder + "/custom3.txt\n");
    std::vector<std::string> names = folder_names(folder + "/real");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "level.txt", "new.txt" }));
}

TEST_F(PlatformFiles, AReplacedFileKeepsItsOwnerAndModeANewOneGetsWhatTheUmaskLeaves)
{
    const std::string old_name = folder + "/custom1.txt";
    write_file(old_name, "old");
    chmod(old_name.c_str(), 0604);
    // Only root may give a file away, so only root can see it kept.
    const bool root = geteuid() == 0;
    const uid_t owner = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    ASSERT_EQ(chown(old_name.c_str(), owner, group), 0);
    const mode_t old_mask = umask(077);
    const std::string new_name = folder + "/custom2.txt";
    for (const std::string& name : { old_name, new_name }) {
        ASSERT_EQ(file_open(1, name, 0), 1);
        file_write_string(1, "new");
        file_close(1);
    }
    umask(old_mask);
    EXPECT_EQ(status_of(old_name).st_mode & 07777, 0604u);
    EXPECT_EQ(status_of(old_name).st_uid, owner);
    EXPECT_EQ(status_of(old_name).st_gid, group);
    EXPECT_EQ(status_of(new_name).st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(old_name), "new");
}
