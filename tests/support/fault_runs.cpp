// What the runs of the game with faulty files share.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

// A root process gets nobody, so that file permissions bind the run; any other user runs as
// itself.
int unprivileged_user()
{
    return ::geteuid() == 0 ? nobody : -1;
}

const std::string old_level = "16\r\n12\r\n\r\n P  P\r\n1111111111111111\r\n";

// Counts lines, not occurrences: a line holding part twice adds one.
int count_lines(const std::string& text, const std::string& part)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> operations(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // The pass number is everything up to the first space. On a line without a space, find
        // gives npos, which wraps to 0, so the whole line is kept.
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
    // directory_iterator yields names in no set order, so they are sorted before tests compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

RunOptions run_by(int user)
{
    RunOptions options;
    options.run_as = user;
    options.dir = make_game_dir();
    // A folder made by mkdtemp lets only its owner in; 0755 lets another user enter it and read
    // the copy. For -1 the folder stays as made.
    if (user >= 0) {
        fs::permissions(options.dir,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
    }
    return options;
}

void expect_clean_end(const RunResult& run)
{
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // An assertion, because indexing a dump that is not an object would throw.
    ASSERT_EQ(run.dump.kind, Json::object_kind) << run.output;
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
}

std::vector<std::string> temporary_files_in(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const std::string& name : folder_names(folder)) {
            // Matches ".tmp-" anywhere in a name, looking only at each folder's top level.
            if (name.find(".tmp-") != std::string::npos) {
                found.push_back(folder + "/" + name);
            }
        }
    }
    return found;
}

std::string access_list(std::initializer_list<AccessEntry> entries)
{
    std::string bytes;
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    // Four bytes of version, then eight per entry, so three entries make 28 bytes.
    put(2, 4);
    for (const AccessEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}
