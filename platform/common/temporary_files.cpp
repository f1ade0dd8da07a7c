// The temporary files of unfinished writes, which a program ended by a signal
// must not leave behind.
//
// SIGTERM, SIGINT and SIGHUP would end the program where it stands, in the
// middle of a save among other places. Their handler removes every temporary
// file still open and then lets the signal end the program as it would have.
// A handler may only call async-signal-safe functions, so the paths wait for
// it, ready, in plain arrays. The thread that changes the list blocks the
// signals meanwhile; in a thread of a library that leaves them open the
// handler still sees each entry whole, because a path is published only after
// it is written and withdrawn only after its file is gone.
#include "platform/common/internal.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// One file for each file channel at the most.
constexpr int temporary_slots = 8;

struct Temporary {
    std::atomic<bool> held { false };
    char path[PATH_MAX] {};
};

Temporary temporaries[temporary_slots];
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

constexpr int ending_signals[] = { SIGTERM, SIGINT, SIGHUP };

// Keeps this thread's handler out while the list changes.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal_number : ending_signals) {
            sigaddset(&set, signal_number);
        }
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

Temporary* find(const std::string& path)
{
    for (Temporary& temporary : temporaries) {
        if (temporary.held.load() && path == temporary.path) {
            return &temporary;
        }
    }
    return nullptr;
}

void forget(const std::string& path)
{
    if (Temporary* temporary = find(path)) {
        temporary->held.store(false);
    }
}

// Installed with SA_RESETHAND: the signal raised again at the end is taken
// by the default action as soon as the handler returns.
void remove_temporaries_and_end(int signal_number)
{
    const int saved_errno = errno;
    for (Temporary& temporary : temporaries) {
        if (temporary.held.load()) {
            ::unlink(temporary.path);
        }
    }
    errno = saved_errno;
    ::raise(signal_number);
}

} // namespace

void temporary_files_guard_signals()
{
    for (const int signal_number : ending_signals) {
        struct sigaction current { };
        // A signal that is ignored (nohup) or handled already (by the
        // window's library, which makes an interrupt a close of the window)
        // is left as it is.
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action { };
        action.sa_handler = remove_temporaries_and_end;
        sigemptyset(&action.sa_mask);
        for (const int other : ending_signals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal_number, &action, nullptr);
    }
}

int temporary_file_create(std::string& pattern)
{
    if (pattern.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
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
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
        std::memcpy(free_slot->path, pattern.c_str(), pattern.size() + 1);
        free_slot->held.store(true);
    }
    return fd;
}

bool temporary_file_remove(const std::string& path)
{
    const SignalsHeld held;
    const bool removed = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    const int reason = errno;
    forget(path);
    errno = reason;
    return removed;
}

bool temporary_file_rename(const std::string& path, const std::string& target)
{
    const SignalsHeld held;
    if (::rename(path.c_str(), target.c_str()) != 0) {
        return false;
    }
    forget(path);
    return true;
}
