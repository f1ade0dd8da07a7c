// A save ended by a signal leaves no temporary file.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>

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
