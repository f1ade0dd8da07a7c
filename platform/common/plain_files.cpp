// Finding the game's files by name, opening one to be read, and reading it
// within a bound.
//
// A name is looked at before it is opened (to match it without regard to
// case), and someone who may write the folder can put anything in its place
// between the two: a pipe, whose open waits for a writer for good, or a
// device. So the look only chooses the name; what counts is what the one
// open reached, checked on its descriptor, and every read goes through it.
// A plain file may still have no practical end (a sparse file of a
// terabyte, a file of /proc that reads on past the size it reports), so
// every read stops at a bound of its kind.
#include "platform/common/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// A plain file or a folder. A pipe would hold the game waiting for a writer
// and a device may never end, so the game takes neither for one of its files.
bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string resolve_path(const std::string& name)
{
    if (name.empty()) {
        return {};
    }
    if (exists(name)) {
        return name;
    }
    // Only the last part is matched without regard to case, in the folder as written.
    const size_t slash = name.rfind('/');
    const std::string folder = folder_of(name);
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.empty()) {
        return {};
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::vector<std::string> matches;
    const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, last.c_str()) == 0 && exists(prefix + entry->d_name)) {
            matches.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    if (matches.empty()) {
        return {};
    }
    // Several spellings of one name: the same one every time.
    std::sort(matches.begin(), matches.end());
    return prefix + matches.front();
}

OwnedFd plain_file_open(const std::string& name, const std::string& refused)
{
    const std::string path = resolve_path(name);
    if (path.empty()) {
        report_missing("file not found", name);
        return OwnedFd();
    }
    // Without waiting: a pipe opens at once, and is then turned away below.
    // Without taking a terminal: a link may lead to one.
    OwnedFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        report_missing(refused, name);
        return OwnedFd();
    }
    struct stat info { };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        report_missing("file not found", name);
        return OwnedFd();
    }
    // A plain file's reads never wait; some file systems still answer "try
    // again" to a read without waiting, which would end the read early.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags == -1 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
        report_missing(refused, name);
        return OwnedFd();
    }
    return file;
}

namespace {

bool reports_more_than(int fd, size_t bound)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 && static_cast<uintmax_t>(info.st_size) > bound;
}

} // namespace

bool file_too_large(int fd, size_t bound, const std::string& name)
{
    if (!reports_more_than(fd, bound)) {
        return false;
    }
    report_missing("file too large", name);
    return true;
}

bool read_file_bytes(int fd, size_t max_bytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (reports_more_than(fd, max_bytes)) {
        errno = EFBIG;
        return false;
    }
    // The size the file reports is no promise: it may read on past it.
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            bytes.clear();
            return false;
        }
        if (bytes.size() + static_cast<size_t>(count) > max_bytes) {
            bytes.clear();
            errno = EFBIG;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}
