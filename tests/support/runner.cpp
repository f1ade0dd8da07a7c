// Runs zorvina-headless as a child process and parses what it leaves behind.
#include "support/runner.h"

#include <nlohmann/json.hpp>

#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// ---------------------------------------------------------------- JSON

namespace {

// The dump writes every byte of a text outside printable ASCII as \u00XX:
// the game's texts are bytes, not Unicode. The reader hands such a character
// over in UTF-8, so each code point (all below 256) is turned back into its byte.
std::string dump_bytes(const std::string& utf8)
{
    // Walks the UTF-8 text. ASCII bytes pass unchanged, and a two-byte sequence whose lead is 0xc2
    // or 0xc3 becomes one byte from 0x80 to 0xff.
    std::string bytes;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            i += 1;
            continue;
        }
        const auto trail = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        // Any other lead byte throws, and so does a trail byte that is missing (taken as 0) or not
        // of the form 10xxxxxx.
        if ((lead & 0xfe) != 0xc2 || (trail & 0xc0) != 0x80) {
            throw std::runtime_error("json: a text character that is no byte at offset " + std::to_string(i));
        }
        // Takes the two low bits of the lead and the six low bits of the trail: C3 A9 gives (3 <<
        // 6) | 0x29 = 0xe9.
        bytes += static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3f));
        i += 2;
    }
    return bytes;
}

// Copies the parsed tree into Json recursively. Keys and strings go through dump_bytes, every
// number kind is held as a double, and null or any other kind stays null_kind.
Json from_nlohmann(const nlohmann::json& value)
{
    Json v;
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        v.kind = Json::object_kind;
        for (const auto& [key, member] : value.items()) {
            // members is a std::map, so the dump's member order is lost and keys come back sorted.
            v.members[dump_bytes(key)] = from_nlohmann(member);
        }
        break;
    case nlohmann::json::value_t::array:
        v.kind = Json::array_kind;
        for (const nlohmann::json& element : value) {
            v.elements.push_back(from_nlohmann(element));
        }
        break;
    case nlohmann::json::value_t::string:
        v.kind = Json::string_kind;
        v.text = dump_bytes(value.get<std::string>());
        break;
    case nlohmann::json::value_t::boolean:
        v.kind = Json::bool_kind;
        v.boolean = value.get<bool>();
        break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        v.kind = Json::number_kind;
        v.number = value.get<double>();
        break;
    default:
        break;
    }
    return v;
}

} // namespace

Json Json::parse(const std::string& text)
{
    try {
        // Only the parser's own exceptions are wrapped here. A runtime_error from dump_bytes
        // passes through unchanged, so callers get runtime_error either way.
        return from_nlohmann(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("json: ") + error.what());
    }
}

const Json& Json::operator[](const std::string& key) const
{
    // Only an object has members, so indexing a number, string or null by key throws as well.
    const auto found = members.find(key);
    if (found == members.end()) {
        throw std::runtime_error("json: no member '" + key + "'");
    }
    return found->second;
}

const Json& Json::operator[](size_t index) const
{
    if (index >= elements.size()) {
        throw std::runtime_error("json: index " + std::to_string(index) + " outside "
            + std::to_string(elements.size()) + " elements");
    }
    return elements[index];
}

bool Json::has(const std::string& key) const
{
    return members.count(key) != 0;
}

size_t Json::size() const
{
    // For kinds that are neither object nor array, elements is empty, so the answer is 0.
    return kind == object_kind ? members.size() : elements.size();
}

float Json::f() const
{
    // The three texts count as numbers only when the value is a string; any other string throws
    // below.
    if (kind == string_kind) {
        // Values a JSON number cannot hold are written as text.
        if (text == "inf") {
            return INFINITY;
        }
        if (text == "-inf") {
            return -INFINITY;
        }
        if (text == "nan") {
            return NAN;
        }
    }
    if (kind != number_kind) {
        throw std::runtime_error("json: not a number");
    }
    // The double is narrowed back to float, so comparisons with the game's float values match
    // exactly.
    return static_cast<float>(number);
}

// ---------------------------------------------------------------- files

void write_file(const std::string& path, const std::string& bytes)
{
    const fs::path p(path);
    // Missing parent folders are made first; a bare file name has no parent.
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path());
    }
    // trunc drops any earlier content, so a shorter write leaves no old tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened reads as empty. run_headless relies on this: an empty dump
        // text leaves the dump null.
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Collects every temporary folder this process makes; they are removed when the static list is
// destroyed at exit.
struct TempFolders {
    std::vector<std::string> paths;
    // A death test's child ends through exit() too: only the process that
    // made the folders removes them.
    pid_t owner = getpid();
    ~TempFolders()
    {
        // Setting ZORVINA_KEEP_TEST_DIRS keeps the folders for inspection.
        if (std::getenv("ZORVINA_KEEP_TEST_DIRS") != nullptr || getpid() != owner) {
            return;
        }
        for (const std::string& path : paths) {
            std::error_code ignored;
            // A test may have taken the owner's rights off the top folder, so they are added back
            // before remove_all enters it. Errors are ignored, so one folder does not stop the
            // rest.
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(path, ignored);
        }
    }
};

// A function-local static, made on first use, so it exists before any folder is recorded in it.
TempFolders& temp_folders()
{
    static TempFolders folders;
    return folders;
}

std::string make_temp_dir()
{
    // mkdtemp replaces the six X characters in the buffer in place and makes the folder accessible
    // only to its owner.
    std::string pattern = (fs::temp_directory_path() / "zorvina-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    temp_folders().paths.push_back(pattern);
    return pattern;
}

} // namespace

std::string make_game_dir()
{
    const std::string dir = make_temp_dir();
    // overwrite_existing lets the copy go into the folder that mkdtemp has already made.
    fs::copy(ZORVINA_DATA_DIR, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // livelli/personali exists after this whether or not data/ has it.
    fs::create_directories(fs::path(dir) / "livelli" / "personali");
    return dir;
}

std::vector<std::string> trace_lines(const std::string& trace, const std::string& op)
{
    std::vector<std::string> found;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string pass;
        std::string name;
        // The first word is the pass number and the second is the operation. A line with fewer
        // words leaves name empty and so matches no non-empty op.
        words >> pass >> name;
        if (name == op) {
            found.push_back(line);
        }
    }
    return found;
}

// ---------------------------------------------------------------- running

namespace {

// What a run writes through pipes (output, dump, trace), read as it comes so
// that no pipe fills and holds the run up.
struct RunPipes {
    // Pipe i has its read end at ends[i][0] and its write end at ends[i][1]. Pipe 0 carries
    // output, 1 the dump and 2 the trace.
    std::array<int[2], 3> ends {};

    void open()
    {
        for (int* end : ends) {
            if (pipe(end) != 0) {
                throw std::runtime_error("pipe failed");
            }
        }
    }
    // The name the run opens to write into pipe `which`.
    std::string name(int which) const { return "/dev/fd/" + std::to_string(ends[which][1]); }
    // Runs in the child before exec. It keeps only the write ends, so the game can open the dump
    // and trace ends by their /dev/fd names; standard output and error both go into pipe 0.
    void in_child() const
    {
        for (const int* end : ends) {
            close(end[0]);
        }
        dup2(ends[0][1], STDOUT_FILENO);
        dup2(ends[0][1], STDERR_FILENO);
    }
    // Runs in the parent after fork. The parent's write ends are closed first, since a pipe never
    // reports its end while the parent itself still holds a writer.
    std::array<std::string, 3> read_all()
    {
        std::array<std::string, 3> texts;
        std::array<pollfd, 3> polls {};
        for (size_t i = 0; i < 3; ++i) {
            close(ends[i][1]);
            polls[i] = { ends[i][0], POLLIN, 0 };
        }
        for (int open_pipes = 3; open_pipes > 0;) {
            // A failed poll, such as one cut short by a signal, is simply retried.
            if (poll(polls.data(), polls.size(), -1) < 0) {
                continue;
            }
            for (size_t i = 0; i < 3; ++i) {
                if (polls[i].fd < 0 || polls[i].revents == 0) {
                    continue;
                }
                char buffer[65536];
                const ssize_t got = read(polls[i].fd, buffer, sizeof buffer);
                // A read of 0 means every writer has closed that pipe, normally when the run ends.
                // The pipe then drops out of polling, since poll ignores fd -1, and the loop ends
                // once all three are done.
                if (got > 0) {
                    texts[i].append(buffer, static_cast<size_t>(got));
                } else {
                    close(polls[i].fd);
                    polls[i].fd = -1;
                    --open_pipes;
                }
            }
        }
        return texts;
    }
};

} // namespace

RunResult run_headless(const RunOptions& options)
{
    RunResult result;
    // An empty dir gets a fresh copy, and result.dir always names the folder that was used.
    result.dir = options.dir.empty() ? make_game_dir() : options.dir;

    const std::string work = make_temp_dir();
    // Under a size limit, a dump and trace written to files would be cut short too, so they come
    // through pipes instead.
    const bool piped = options.file_size_limit >= 0;
    RunPipes pipes;
    if (piped) {
        pipes.open();
    }
    const std::string dump_path = piped ? pipes.name(1) : work + "/dump.json";
    const std::string trace_path = piped ? pipes.name(2) : work + "/trace.txt";
    const std::string input_path = work + "/input.txt";
    const std::string output_path = work + "/output.txt";

    // The runner binary is argv[0]. --dir, --frames and --dump are always passed; the rest are
    // added only when the options ask for them.
    std::vector<std::string> args = { ZORVINA_RUNNER, "--dir", result.dir, "--frames",
        std::to_string(options.frames), "--dump", dump_path };
    // An empty script means no --input at all, rather than an empty input file.
    if (!options.input.empty()) {
        write_file(input_path, options.input);
        args.push_back("--input");
        args.push_back(input_path);
    }
    if (options.trace) {
        args.push_back("--trace");
        args.push_back(trace_path);
    }
    for (const auto& [pass, png] : options.shots) {
        args.push_back("--shot");
        args.push_back(std::to_string(pass) + ":" + png);
    }
    for (const std::string& extra : options.extra_args) {
        args.push_back(extra);
    }

    // The work folder starts out open only to this process's user, so another user needs it opened
    // to all before it can write the dump and trace there.
    if (options.run_as >= 0) {
        // The run writes its dump and trace here as that user.
        fs::permissions(work, fs::perms::all);
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    // Only the child runs from here on. Every failure ends it through _exit, so static destructors
    // such as the temporary folder removal never run in it.
    if (child == 0) {
        if (piped) {
            pipes.in_child();
            // As `ulimit -f` leaves it: the game must keep the signal from
            // ending it, so that the write fails as on a full disk.
            std::signal(SIGXFSZ, SIG_DFL);
            // Sets the soft and the hard limit to the same value.
            const rlimit limit { static_cast<rlim_t>(options.file_size_limit),
                static_cast<rlim_t>(options.file_size_limit) };
            setrlimit(RLIMIT_FSIZE, &limit);
        } else if (std::freopen(output_path.c_str(), "w", stdout) != nullptr) {
            dup2(fileno(stdout), STDERR_FILENO);
        }
        if (options.umask >= 0) {
            ::umask(static_cast<mode_t>(options.umask));
        }
        // A mount of its own over /proc/self/fd, which resolves to this
        // process's folder there, and so still to the runner's after exec.
        if (options.without_proc_fds
            && (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || mount("none", "/proc/self/fd", "tmpfs", MS_RDONLY, nullptr) != 0)) {
            _exit(126);
        }
        // Groups are set before the group id, and the group id before the user id, because once
        // the user id is dropped the others can no longer be changed. A non-root runner skips
        // setgroups.
        if (options.run_as >= 0) {
            std::vector<gid_t> groups(options.groups.begin(), options.groups.end());
            const bool dropped = (geteuid() != 0 || setgroups(groups.size(), groups.data()) == 0)
                && setgid(static_cast<gid_t>(options.run_as)) == 0
                && setuid(static_cast<uid_t>(options.run_as)) == 0;
            if (!dropped) {
                _exit(126);
            }
        }
        // argv points into args, which stays alive until execv replaces the process.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // execv returns only on failure, and 127 then tells a failed exec apart from the 126 of a
        // failed setup.
        _exit(127);
    }
    std::thread deadline;
    std::mutex ended_lock;
    std::condition_variable ended_change;
    bool ended = false;
    if (options.deadline_seconds > 0) {
        // The thread holds references to child, ended and the lock, so it is joined below before
        // they go out of scope.
        deadline = std::thread([&] {
            std::unique_lock<std::mutex> lock(ended_lock);
            // With a predicate, wait_for returns false only when the time runs out while ended is
            // still false; only then is the child killed.
            if (!ended_change.wait_for(
                    lock, std::chrono::seconds(options.deadline_seconds), [&] { return ended; })) {
                kill(child, SIGKILL);
            }
        });
    }
    std::string dump_text;
    if (piped) {
        // The pipes are drained before waiting, because a run blocked on a full pipe would never
        // exit.
        const std::array<std::string, 3> texts = pipes.read_all();
        result.output = texts[0];
        dump_text = texts[1];
        result.trace = texts[2];
    }
    // The child is waited for without being reaped, so that its number
    // cannot go to another process before the deadline stands down.
    siginfo_t info {};
    // The call is retried only on EINTR. WNOWAIT leaves the child a zombie, so a kill from the
    // deadline thread cannot reach a new process with the same number.
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    if (deadline.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(ended_lock);
            ended = true;
        }
        ended_change.notify_all();
        deadline.join();
    }
    int status = 0;
    // Reaps the child now that the deadline thread has stopped.
    waitpid(child, &status, 0);
    // Death by a signal gives 128 plus its number, so a deadline kill ends as 137.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    if (!piped) {
        result.output = read_file(output_path);
        result.trace = read_file(trace_path);
        // The files are read after exit, when they are complete; a missing trace reads as empty.
        dump_text = read_file(dump_path);
    }
    // When no dump was written, or the pipe stayed empty, result.dump stays null_kind; a malformed
    // dump throws from parse.
    if (!dump_text.empty()) {
        result.dump = Json::parse(dump_text);
    }
    return result;
}
