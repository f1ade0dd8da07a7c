// What a replaced file keeps of the one it replaces: its owner, its extended
// attributes (the access list among them) and its permission bits, so that a
// save grants no one more than the old file did, nor less where it can help it.
#include "platform/common/internal.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// An attribute's name list or value, as the calls below answer it: read again
// while it grows between asking its size and reading it.
template <typename Read> bool read_sized(std::string& text, Read read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        text.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = read(text.data(), text.size());
        if (got >= 0) {
            text.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

std::vector<std::string> split_names(const std::string& list)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find('\0', start);
        const size_t stop = end == std::string::npos ? list.size() : end;
        if (stop > start) {
            names.push_back(list.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return names;
}

// Gives `fd` exactly the extended attributes of the file at `old_path`:
// each of the old file's, and none it lacks (a folder's default access list
// that the new file took up). False where one could not be read, copied or
// taken away.
bool copy_attributes(const std::string& old_path, int fd)
{
    std::string list;
    if (!read_sized(
            list, [&](char* buffer, size_t size) { return ::listxattr(old_path.c_str(), buffer, size); })) {
        return errno == ENOTSUP; // a file system that takes none
    }
    const std::vector<std::string> names = split_names(list);
    bool all = true;
    for (const std::string& name : names) {
        std::string value;
        std::string present;
        if (!read_sized(value, [&](char* buffer, size_t size) {
                return ::getxattr(old_path.c_str(), name.c_str(), buffer, size);
            })) {
            all = false;
            continue;
        }
        const bool same = read_sized(present, [&](char* buffer, size_t size) {
            return ::fgetxattr(fd, name.c_str(), buffer, size);
        }) && present == value;
        if (!same && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            all = false;
        }
    }
    std::string own;
    if (!read_sized(own, [&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); })) {
        return all && errno == ENOTSUP;
    }
    for (const std::string& name : split_names(own)) {
        bool kept = false;
        for (const std::string& old_name : names) {
            kept = kept || old_name == name;
        }
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0) {
            all = false;
        }
    }
    return all;
}

} // namespace

void keep_what_the_old_file_grants(int old_file, const struct stat& old, int fd)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Anyone else's save makes the file theirs, as a new file would be.
        }
    }
    // The old file is reached through its descriptor, not its name, which
    // may have changed since it was checked.
    const bool all = copy_attributes("/proc/self/fd/" + std::to_string(old_file), fd);
    mode_t mode = old.st_mode & 07777;
    if (!all) {
        // What could not be copied may have held the owning group or others
        // back (an access list's mask): they get nothing rather than more.
        mode &= 0700;
    }
    // The bits go last: a change of owner clears the set-id ones, and they
    // set an access list's mask to the old file's.
    ::fchmod(fd, mode);
}
