// Finding the file a save replaces, one part of its path at a time.
//
// The kernel follows every symbolic link on a path, and only where
// fs.protected_symlinks is set does it refuse a link that a stranger planted
// in a folder anyone may write. A save must not be led by such a link into
// replacing a file of this user's (or of root's), whatever that setting is,
// so it walks the path itself: each part is opened without being followed,
// each link is read from the very entry whose owner was checked, and the rule
// holds for every link on the way, whether it names a folder or the file, in
// the game folder's own path too. The walk answers a descriptor of the
// folder that holds the file, so that nothing after it reads a path again.
#include "platform/common/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

namespace {

// As many links as the kernel follows on one path.
constexpr int most_links = 40;

// Absolute, as the backend gave it; empty: the folder the program started in.
std::string program_folder;

// The parts of a path, in order. A path ending in a slash names a folder,
// and keeps a last part "." that says so.
std::deque<std::string> parts_of(const std::string& path)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > start) {
            parts.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    if (!parts.empty() && path.back() == '/') {
        parts.emplace_back(".");
    }
    return parts;
}

// The kernel's rule for protected links: in a sticky folder that anyone may
// write, a link is followed only when it is this user's or the folder's
// owner's, since anyone could have planted it there to name a file of ours.
bool may_follow(const struct stat& folder, const struct stat& link)
{
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// A link's text, read from the entry opened without following it.
bool link_text(int link, std::string& text)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) == sizeof buffer) {
        return false;
    }
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

OwnedFd open_folder(const char* path)
{
    return OwnedFd(::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Walks `path` from the folder `start` (or from the root, for an absolute
// path), following links the rule allows. Answers the folder holding the
// last part, which is not a link, with that part in `last` and the folder's
// path as walked, for messages, in `shown` (empty for `start` itself).
// Invalid where a part other than the last is missing or no folder, where
// the rule refuses a link, or where there are more than most_links links.
OwnedFd walk(const OwnedFd& start, const std::string& path, std::string& last, std::string& shown)
{
    std::deque<std::string> parts = parts_of(path);
    const bool from_root = !path.empty() && path[0] == '/';
    OwnedFd folder = from_root ? open_folder("/") : OwnedFd(::openat(start.get(), ".", O_PATH | O_CLOEXEC));
    // Set by count and character, not from a literal: GCC 12 warns falsely
    // (-Wrestrict, GCC bug 105329) where it inlines that copy here.
    shown.assign(from_root ? 1 : 0, '/');
    int links = 0;
    while (folder.valid() && !parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool at_end = parts.empty();
        if (part == "." && !at_end) {
            continue;
        }
        OwnedFd entry(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info { };
        if (!entry.valid() || ::fstat(entry.get(), &info) != 0) {
            if (errno == ENOENT && at_end) {
                last = part; // a file yet to be made
                return folder;
            }
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            struct stat holder { };
            std::string text;
            if (++links > most_links || ::fstat(folder.get(), &holder) != 0 || !may_follow(holder, info)
                || !link_text(entry.get(), text)) {
                break;
            }
            const std::deque<std::string> more = parts_of(text);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (text[0] == '/') {
                folder = open_folder("/");
                shown.assign(1, '/');
            }
            if (parts.empty()) {
                break; // a link to the root, which is no file
            }
            continue;
        }
        if (at_end) {
            last = part;
            return folder;
        }
        if (!S_ISDIR(info.st_mode)) {
            break;
        }
        folder = std::move(entry);
        shown = path_joined(shown, part);
    }
    return OwnedFd();
}

// The game folder, reached by its own path under the same rule; invalid
// where that path no longer leads to the folder the game works in.
OwnedFd game_folder()
{
    OwnedFd here = open_folder(".");
    if (program_folder.empty() || !here.valid()) {
        return here;
    }
    std::string last;
    std::string shown;
    OwnedFd walked = walk(here, program_folder + "/.", last, shown);
    struct stat now { };
    struct stat reached { };
    if (!walked.valid() || ::fstat(here.get(), &now) != 0 || ::fstat(walked.get(), &reached) != 0
        || now.st_dev != reached.st_dev || now.st_ino != reached.st_ino) {
        return OwnedFd();
    }
    return walked;
}

} // namespace

void OwnedFd::reset(int fd)
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

std::string path_joined(const std::string& folder, const std::string& part)
{
    if (folder.empty()) {
        return part;
    }
    return folder.back() == '/' ? folder + part : folder + "/" + part;
}

bool program_folder_enter(const std::string& folder)
{
    std::string absolute = folder;
    if (folder.empty() || folder[0] != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr) {
            return false;
        }
        absolute = path_joined(here, folder);
    }
    if (::chdir(folder.c_str()) != 0) {
        return false;
    }
    program_folder = absolute;
    return true;
}

OwnedFd folder_of_file(const std::string& name, std::string& last, std::string& shown)
{
    const bool from_root = !name.empty() && name[0] == '/';
    const OwnedFd start = from_root ? OwnedFd() : game_folder();
    if (!from_root && !start.valid()) {
        return OwnedFd();
    }
    return walk(start, name, last, shown);
}
