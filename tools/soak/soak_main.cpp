// zorvina-soak: one long run of zorvina-headless on seeded random input, then
// the checks: a clean end, no fatal error, no sanitizer report, every custom
// level the run wrote complete, no temporary file left, every mode reached.
#include "soak_checks.h"
#include "soak_script.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char usage[] = "usage: zorvina-soak --runner FILE --data DIR --profile roam|large --seed N --passes N "
                     "--slots mixed|nofolder|empty [--keep]";

// Defaults for absent options; runner and data have none and must be given.
struct Options {
    std::string runner;
    std::string data;
    SoakProfile profile = SoakProfile::roam;
    uint64_t seed = 1;
    int passes = 10000;
    std::string slots = "mixed";
    bool keep = false;
};

// Exits with status 2 and never returns, so parse never hands back half-read options.
[[noreturn]] void bad_arguments(const std::string& why)
{
    std::fprintf(stderr, "zorvina-soak: %s\n%s\n", why.c_str(), usage);
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep") {
            options.keep = true;
            continue;
        }
        // Every option but --keep takes the next argument as its value.
        if (i + 1 >= argc) {
            bad_arguments(option + " needs a value");
        }
        const std::string value = argv[++i];
        if (option == "--runner") {
            // Made absolute, as execv runs exactly the path it is given and does not search PATH.
            options.runner = fs::absolute(value).string();
        } else if (option == "--data") {
            options.data = fs::absolute(value).string();
        } else if (option == "--profile" && (value == "roam" || value == "large")) {
            options.profile = value == "roam" ? SoakProfile::roam : SoakProfile::large;
        } else if (option == "--seed") {
            // A seed that is not a number reads as 0; --passes likewise reads as 0 and is then
            // rejected below.
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (option == "--passes") {
            options.passes = std::atoi(value.c_str());
        } else if (option == "--slots" && (value == "mixed" || value == "nofolder" || value == "empty")) {
            options.slots = value;
        } else {
            bad_arguments("bad argument " + option + " " + value);
        }
    }
    if (options.runner.empty() || options.data.empty() || options.passes < 1) {
        bad_arguments("--runner, --data and --passes are needed");
    }
    return options;
}

std::string read_all(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& file, const std::string& bytes)
{
    // The temporary stream writes and closes at the end of the statement, replacing any file of
    // that name.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Custom slots as players leave them: a level won by waiting (a walker drops
// into a door), bytes that are no level, sizes past the bound, LF ends and
// short rows, a folder in the place of a file, and a slot with no file.
void prepare_slots(const fs::path& folder, const std::string& slots, uint64_t seed)
{
    // The folder was created just before this call; removing it leaves the runner with no custom
    // folder at all.
    if (slots == "nofolder") {
        fs::remove_all(folder);
        return;
    }
    if (slots == "empty") {
        return;
    }
    // A 16 by 12 level whose rows are not padded to the width, so level_file_fault would reject
    // it; it is checked only if the run rewrites it.
    std::string easy = "16\r\n12\r\n";
    const char* rows[12] = { "P", "D", "1", "", "", "", "", "", "", "", "", "1111111111111111" };
    for (const char* row : rows) {
        easy += std::string(row) + "\r\n";
    }
    write_all(folder / "custom0.txt", easy);
    write_all(folder / "custom1.txt", easy);
    std::string noise;
    // The same seed always gives the same noise; each byte is the top 8 bits of the next state.
    uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (int i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        noise += static_cast<char>(state >> 56);
    }
    write_all(folder / "custom2.txt", "20\r\n14\r\n" + noise);
    // Size lines past the bound, with a single full-width row.
    write_all(folder / "custom3.txt", "5000\r\n5000\r\n" + std::string(1022, '1') + "\r\n");
    // LF endings, short and overlong rows, and an empty line.
    write_all(
        folder / "custom4.txt", "18\n13\nP  o  H  G  M\n1=34^-D>#\n" + std::string(2000, 'P') + "\n\n111\n");
    // A folder named like a slot file; custom6.txt is never written, leaving a slot with no file.
    fs::create_directory(folder / "custom5.txt");
}

// Runs the runner with its output in log; answers the wait status.
int run(const std::vector<std::string>& args, const fs::path& log)
{
    // The child sends stdout and stderr to log and replaces itself with the runner; it exits with
    // 127 if the log cannot be opened or the exec fails.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            ::_exit(127);
        }
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        // The pointers point into args, which stays alive in the child until execv; the list ends
        // with the nullptr execv needs.
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The raw wait status is returned so check_end can tell a signal from an exit code.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    char pattern[] = "/tmp/zorvina-soak-XXXXXX";
    // mkdtemp writes the created name over the X characters in pattern.
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("zorvina-soak: mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    const fs::path game = work / "game";
    // The run works on a copy of the data, so nothing it writes reaches the given folder.
    fs::copy(options.data, game, fs::copy_options::recursive);
    const fs::path custom_folder = game / "livelli" / "personali";
    fs::create_directories(custom_folder);
    prepare_slots(custom_folder, options.slots, options.seed);
    // Taken after the slots are prepared and before the run, for check_custom_files to compare
    // against.
    const std::map<std::string, std::string> before = custom_files(custom_folder);

    const SoakScript script = make_soak_script(options.profile, options.seed, options.passes);
    write_all(work / "input.txt", soak_script_text(script));

    const auto start = std::chrono::steady_clock::now();
    // The runner gets ten frames more than the script's passes.
    const int status
        = run({ options.runner, "--dir", game.string(), "--frames", std::to_string(script.passes + 10),
                  "--input", (work / "input.txt").string(), "--dump", (work / "dump.json").string(),
                  "--trace", (work / "trace.txt").string() },
            work / "log.txt");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    SoakReport report;
    // Every check runs and adds to one report; none stops the others.
    check_end(status, read_all(work / "log.txt"), read_all(work / "dump.json"), script.quits, report);
    check_custom_files(custom_folder, before, report);
    const Coverage coverage = trace_coverage(work / "trace.txt", script);
    check_coverage(coverage, options.profile, options.slots, custom_folder, report);

    // The time per pass is guarded against a passes count of 0 or -1 from the dump.
    std::printf("soak %s seed %llu slots %s: %d passes in %.1f s (%.0f us a pass)\n",
        options.profile == SoakProfile::roam ? "roam" : "large",
        static_cast<unsigned long long>(options.seed), options.slots.c_str(), report.passes, seconds,
        report.passes > 0 ? seconds * 1e6 / report.passes : 0.0);
    std::printf("  reached: %s\n", coverage_text(coverage).c_str());
    for (const std::string& problem : report.problems) {
        std::printf("  FAILED: %s\n", problem.c_str());
    }
    // A failed run is always kept; a passed one only with --keep.
    if (!report.problems.empty() || options.keep) {
        std::printf("  run kept in %s\n", work.c_str());
    } else {
        fs::remove_all(work);
    }
    return report.problems.empty() ? 0 : 1;
}
