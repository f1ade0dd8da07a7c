// The temporary files of unfinished writes, which a program ended by a signal
// must not leave behind.
//
// Every signal whose default action ends the program would end it where it
// stands, in the middle of a save among other places. Their handler removes
// every temporary file still open and only then lets the signal end the
// program as it would have: until the files are gone the handler stays in
// place and the signals wait, so a second signal, of the same kind or
// another, cannot cut the removal short. A handler may only call
// async-signal-safe functions, so the files wait for it, ready, in plain
// arrays: the folder's descriptor and the name in it. The thread that changes
// the list blocks the signals meanwhile; in a thread of a library that leaves
// them open the handler still sees each entry whole, because an entry is
// published only after it is written and withdrawn only after its file is gone.
#include "platform/common/internal.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// One file for each file channel at the most.
constexpr int temporary_slots = 8;

struct Temporary {
    std::atomic<bool> held { false };
    int folder = -1; // the caller's, open until the file is renamed or removed
    char name[NAME_MAX + 1] {};
};

Temporary temporaries[temporary_slots];
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

// The catchable signals whose default action ends the program. SIGXFSZ is
// not among them: it is ignored instead, so that a save past the file-size
// limit fails as on a full disk. SIGKILL cannot be caught.
std::vector<int> ending_signals()
{
    std::vector<int> signals = { SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
        SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGSYS };
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        signals.push_back(signal_number);
    }
    return signals;
}

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals()) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Keeps this thread's handler out while the list changes.
class SignalsHeld {
public:
    SignalsHeld()
    {
        static const sigset_t set = ending_set();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

Temporary* find(int folder, const std::string& name)
{
    for (Temporary& temporary : temporaries) {
        if (temporary.held.load() && temporary.folder == folder && name == temporary.name) {
            return &temporary;
        }
    }
    return nullptr;
}

void forget(int folder, const std::string& name)
{
    if (Temporary* temporary = find(folder, name)) {
        temporary->held.store(false);
    }
}

// Every signal is blocked while this runs (the action's mask), so nothing
// ends the program before the files are gone. Then the signal's own default
// action takes over: raised again, it waits only for this signal to be let
// through, and ends the program as it would have ended it at first.
void remove_temporaries_and_end(int signal_number)
{
    for (Temporary& temporary : temporaries) {
        if (temporary.held.load()) {
            ::unlinkat(temporary.folder, temporary.name, 0);
        }
    }
    struct sigaction default_action { };
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
}

// Six characters for a name no one can guess, as mkstemp gives.
std::string random_characters()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t letter_count = sizeof letters - 1;
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): a name unlikely to be taken will do,
        // as O_EXCL refuses one that is.
        static unsigned counter = 0;
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec)
            ^ (static_cast<unsigned long>(::getpid()) << 16) ^ (++counter * 2654435761UL);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mix);
            mix = mix / 251 + mix * 31;
        }
    }
    std::string text;
    for (const unsigned char byte : bytes) {
        text += letters[byte % letter_count];
    }
    return text;
}

// The target's name, cut short where the whole temporary name would pass
// the folder's limit on a name's length (a target named at length through a
// link), and the suffix.
std::string temporary_stem(int folder, const std::string& target)
{
    static constexpr char suffix[] = ".tmp-";
    constexpr long suffix_length = sizeof suffix - 1 + 6;
    long limit = ::fpathconf(folder, _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) {
        limit = NAME_MAX;
    }
    const size_t room = static_cast<size_t>(std::max(limit - suffix_length, 0L));
    return target.substr(0, room) + suffix;
}

} // namespace

void temporary_files_guard_signals()
{
    struct sigaction current { };
    // A signal that is ignored (nohup) or handled already (by the window's
    // library, which makes an interrupt a close of the window) is left as it is.
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
    for (const int signal_number : ending_signals()) {
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action { };
        action.sa_handler = remove_temporaries_and_end;
        sigfillset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

int temporary_file_create(int folder, const std::string& target, std::string& name)
{
    const SignalsHeld held;
    Temporary* free_slot = nullptr;
    for (Temporary& temporary : temporaries) {
        if (!temporary.held.load()) {
            free_slot = &temporary;
            break;
        }
    }
    if (free_slot == nullptr) {
        errno = EMFILE;
        return -1;
    }
    const std::string stem = temporary_stem(folder, target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + random_characters();
        const int fd
            = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            free_slot->folder = folder;
            std::memcpy(free_slot->name, name.c_str(), name.size() + 1);
            free_slot->held.store(true);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool temporary_file_remove(int folder, const std::string& name)
{
    const SignalsHeld held;
    const bool removed = ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
    const int reason = errno;
    forget(folder, name);
    errno = reason;
    return removed;
}

bool temporary_file_rename(int folder, const std::string& name, const std::string& target)
{
    const SignalsHeld held;
    if (::renameat(folder, name.c_str(), folder, target.c_str()) != 0) {
        return false;
    }
    forget(folder, name);
    return true;
}
