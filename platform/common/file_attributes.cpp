// What a replaced file keeps of the one it replaces: its owner and group,
// its extended attributes (the access list among them) and its permission
// bits, so that a save grants no one more than the old file did, nor less
// where it can help it.
#include "platform/common/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// An attribute's name list or value, as the calls below answer it: read again
// while it grows between asking its size and reading it. A size-0 read asks
// the size again rather than reading, so what grew from empty is read anew.
template <typename Read> bool read_sized(std::string& text, Read read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            return false;
        }
        text.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = read(text.data(), text.size());
        if (got >= 0 && static_cast<size_t>(got) <= text.size()) {
            text.resize(static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && errno != ERANGE) {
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

// The old file, as its attributes are read: through a descriptor of its own
// where this user may open it, else (a file one may write but not read)
// through the name /proc gives its O_PATH descriptor, on which the system
// lists no attributes itself.
struct OldFile {
    OwnedFd opened;
    std::string proc_name;

    ssize_t list(char* buffer, size_t size) const
    {
        return opened.valid() ? ::flistxattr(opened.get(), buffer, size)
                              : ::listxattr(proc_name.c_str(), buffer, size);
    }
    ssize_t get(const char* name, char* buffer, size_t size) const
    {
        return opened.valid() ? ::fgetxattr(opened.get(), name, buffer, size)
                              : ::getxattr(proc_name.c_str(), name, buffer, size);
    }
};

// The file `target` names in `folder`, if it is still the one examined
// (`old`, whose O_PATH descriptor is `examined`). False where it is not, or
// where it can be reached neither way.
bool reach_old_file(
    int folder, const std::string& target, int examined, const struct stat& old, OldFile& file)
{
    // Without waiting and without following a link: should a pipe or a link
    // have taken the name since, it is not the file examined.
    file.opened = OwnedFd(
        ::openat(folder, target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.opened.valid()) {
        if (errno != EACCES) {
            return false;
        }
        file.proc_name = "/proc/self/fd/" + std::to_string(examined);
        return true;
    }
    struct stat now { };
    return ::fstat(file.opened.get(), &now) == 0 && now.st_dev == old.st_dev && now.st_ino == old.st_ino;
}

// Gives `fd` exactly the extended attributes of the old file: each of the
// old file's, and none it lacks (a folder's default access list that the new
// file took up). False where one could not be read, copied or taken away.
bool copy_attributes(const OldFile& old, int fd)
{
    std::string list;
    if (!read_sized(list, [&](char* buffer, size_t size) { return old.list(buffer, size); })) {
        return errno == ENOTSUP; // a file system that takes none
    }
    const std::vector<std::string> names = split_names(list);
    bool all = true;
    for (const std::string& name : names) {
        std::string value;
        std::string present;
        if (!read_sized(
                value, [&](char* buffer, size_t size) { return old.get(name.c_str(), buffer, size); })) {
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

// Gives `fd` the old file's owner and group, or where this user may not give
// the file away (only root may), its group alone, which a member of that
// group may. Answers whether the group is the old one.
bool keep_owner(const struct stat& old, int fd)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0) {
        return false;
    }
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) {
        return true;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
        return true;
    }
    return ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

} // namespace

std::string keep_what_the_old_file_grants(
    int folder, const std::string& target, int examined, const struct stat& old, int fd)
{
    const bool group_kept = keep_owner(old, fd);
    OldFile old_file;
    const bool attributes_kept
        = reach_old_file(folder, target, examined, old, old_file) && copy_attributes(old_file, fd);
    mode_t mode = old.st_mode & 07777;
    std::string narrowed;
    if (!attributes_kept) {
        // What could not be copied may have held the owning group or others
        // back (an access list's mask): they get nothing rather than more.
        mode &= 0700;
        narrowed = "its extended attributes could not be copied, so its group and others get no rights";
    } else if (!group_kept) {
        // The old group's rights are not another group's to take over.
        mode &= ~static_cast<mode_t>(0070);
        narrowed = "its group could not be kept, so the group gets no rights";
    }
    // The bits go last: a change of owner clears the set-id ones, and they
    // set an access list's mask to the old file's.
    ::fchmod(fd, mode);
    return narrowed;
}
