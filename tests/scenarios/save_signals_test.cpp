// A save ended by a signal leaves no temporary file.
#include "support/fault_runs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every signal the cases send.
std::vector<int> signals_sent();

// Starts the runner on `script` in `dir` and answers its process, with every
// signal the cases send at its default and let through, as in a terminal (a
// shell that starts a test in the background ignores SIGINT), and no core
// file for the signals that would write one.
pid_t start_runner(const std::string& dir, const std::string& script)
{
    const std::string input = dir + "/input.txt";
    write_file(input, script);
    const std::vector<int> signals = signals_sent();
    const pid_t child = fork();
    if (child == 0) {
        for (const int signal_number : signals) {
            std::signal(signal_number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit no_core { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &no_core);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(ZORVINA_RUNNER, ZORVINA_RUNNER, "--dir", dir.c_str(), "--frames", "1000000", "--input",
            input.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// What a case sends, all at once, once a save has begun. The first signal
// handled ends the game; the rest arrive while its files are being removed.
struct SignalCase {
    std::string name;
    std::vector<int> sent;
};

std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (const int signal_number : { SIGTERM, SIGINT, SIGHUP }) {
        cases.push_back({ strsignal(signal_number), { signal_number } });
        cases.push_back(
            { std::string(strsignal(signal_number)) + " twice", { signal_number, signal_number } });
        cases.push_back(
            { std::string(strsignal(signal_number)) + " 20 times", std::vector<int>(20, signal_number) });
    }
    cases.push_back(
        { "a burst of different signals", { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 } });
    std::vector<int> others = { SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU,
        SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX };
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer handles these itself, and reports them as crashes.
    others.insert(others.end(), { SIGILL, SIGBUS, SIGFPE, SIGSEGV });
#endif
    for (const int signal_number : others) {
        cases.push_back({ strsignal(signal_number), { signal_number } });
    }
    return cases;
}

std::vector<int> signals_sent()
{
    std::vector<int> sent;
    for (const SignalCase& c : signal_cases()) {
        sent.insert(sent.end(), c.sent.begin(), c.sent.end());
    }
    return sent;
}

// Waits for the process to end, at most until `deadline`; then it is killed.
// Answers whether it ended by itself, with its wait status in `status`.
bool ended_by(pid_t process, std::chrono::steady_clock::time_point deadline, int& status)
{
    for (;;) {
        const pid_t waited = ::waitpid(process, &status, WNOHANG);
        if (waited == process) {
            return true;
        }
        if (waited < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(process, SIGKILL);
            ::waitpid(process, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool holds_temporary_file(const std::string& folder)
{
    const std::vector<std::string> names = folder_names(folder);
    return std::any_of(names.begin(), names.end(),
        [](const std::string& name) { return name.find(".tmp-") != std::string::npos; });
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

    // A few runs at a time, each watched until its save begins.
    const std::vector<SignalCase> cases = signal_cases();
    constexpr size_t at_once = 6;
    for (size_t first = 0; first < cases.size(); first += at_once) {
        struct Run {
            const SignalCase* c;
            std::string folder;
            pid_t runner;
            bool seen = false;
        };
        std::vector<Run> runs;
        for (size_t i = first; i < std::min(cases.size(), first + at_once); ++i) {
            const std::string dir = make_game_dir();
            runs.push_back({ &cases[i], dir + "/livelli/personali", start_runner(dir, script.text()) });
            ASSERT_GT(runs.back().runner, 0);
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        for (size_t waiting = runs.size(); waiting > 0 && std::chrono::steady_clock::now() < give_up;) {
            for (Run& run : runs) {
                if (!run.seen && holds_temporary_file(run.folder)) {
                    run.seen = true;
                    --waiting;
                    for (const int signal_number : run.c->sent) {
                        ::kill(run.runner, signal_number);
                    }
                }
            }
        }
        // A signal ends the game in a moment; one whose ending was lost
        // leaves the runner playing on, which must fail here and not run
        // into the test's own time limit.
        const auto ended_in_time = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (Run& run : runs) {
            SCOPED_TRACE(run.c->name);
            if (!run.seen) {
                ::kill(run.runner, SIGKILL);
            }
            int status = 0;
            const bool ended = ended_by(run.runner, ended_in_time, status);
            // Every runner is reaped before the test gives up.
            if (!run.seen || !ended) {
                ADD_FAILURE() << (run.seen ? "the signal did not end the game" : "no save began");
                continue;
            }
            const std::vector<int>& sent = run.c->sent;
            EXPECT_TRUE(WIFSIGNALED(status) && std::count(sent.begin(), sent.end(), WTERMSIG(status)) > 0)
                << "status " << status;
            EXPECT_EQ(temporary_files_in({ run.folder }), std::vector<std::string> {});
        }
        if (HasFailure()) {
            return; // the next runs would only wait as long again
        }
    }
}
