// What a replaced file keeps of the one it replaces: its owner and group,
// its extended attributes (the access list among them) and its permission
// bits, so that a save grants no one more than the old file did, nor less
// where it can help it.
//
// They are given after the bytes are written and before the rename, in an
// order that never lets anyone in whom the finished file keeps out: the file
// is the player's alone (0600) until its owner and group are set, then come
// the other attributes, then the access list, and the mode last. A new
// owner or group meets a file it may not open; the access list, once set,
// grants just what the old file did; and the mode, set last, keeps the
// set-id bits that a write or a change of owner would clear.
#include "platform/common/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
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

// A file as its attributes are read: through a descriptor of its own where
// this user may open it, else (a file one may write but not read, a folder
// one may search but not read) through the name /proc gives its O_PATH
// descriptor, on which the system lists no attributes itself.
struct AttributeSource {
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
    int folder, const std::string& target, int examined, const struct stat& old, AttributeSource& file)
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

// The access list, which the kernel keeps as an attribute of its own. It is
// given (or taken away) in a step of its own, after the others.
constexpr char access_list_name[] = "system.posix_acl_access";

// An extended attribute: its name and value.
using Attribute = std::pair<std::string, std::string>;

template <typename Attributes> auto value_of(Attributes& attributes, const std::string& name)
{
    decltype(&attributes.front().second) value = nullptr;
    for (auto& attribute : attributes) {
        if (attribute.first == name && value == nullptr) {
            value = &attribute.second;
        }
    }
    return value;
}

// Gives `fd` the old file's attribute `name`, or where the old file lacks
// it (`value` null), takes it away (a folder's default access list that the
// new file took up). False where that cannot be done.
bool give_attribute(int fd, const std::string& name, const std::string* value)
{
    std::string present;
    const bool has = read_sized(
        present, [&](char* buffer, size_t size) { return ::fgetxattr(fd, name.c_str(), buffer, size); });
    if (value == nullptr) {
        return !has || ::fremovexattr(fd, name.c_str()) == 0 || errno == ENODATA;
    }
    return (has && present == *value) || ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) == 0;
}

// The old file's extended attributes by name; false where one could not be
// read. A file system that takes none has none.
bool read_attributes(const AttributeSource& old, std::vector<Attribute>& attributes)
{
    std::string list;
    if (!read_sized(list, [&](char* buffer, size_t size) { return old.list(buffer, size); })) {
        return errno == ENOTSUP;
    }
    bool all = true;
    for (const std::string& name : split_names(list)) {
        std::string value;
        if (read_sized(
                value, [&](char* buffer, size_t size) { return old.get(name.c_str(), buffer, size); })) {
            attributes.emplace_back(name, value);
        } else {
            all = false;
        }
    }
    return all;
}

// Gives `fd` exactly the old file's attributes, each of them and none it
// lacks; the access list last, and only `with_access_list`. False where one
// could not be given or taken away.
bool give_attributes(int fd, const std::vector<Attribute>& attributes, bool with_access_list)
{
    bool all = true;
    for (const auto& [name, value] : attributes) {
        if (name != access_list_name) {
            all = give_attribute(fd, name, &value) && all;
        }
    }
    std::string own;
    if (!read_sized(own, [&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); })) {
        return all && errno == ENOTSUP;
    }
    for (const std::string& name : split_names(own)) {
        if (name != access_list_name && value_of(attributes, name) == nullptr) {
            all = give_attribute(fd, name, nullptr) && all;
        }
    }
    if (!all || !with_access_list) {
        return all;
    }
    // Only now, and only where everything else was copied: an access list
    // on a file whose other attributes (or group) differ may grant another
    // set of users what the old one held back.
    return give_attribute(fd, access_list_name, value_of(attributes, access_list_name));
}

// Who the new file belongs to, next to the old one.
struct Ownership {
    bool owner_kept = false;
    bool group_kept = false;
};

// Gives `fd` the old file's owner and group, or where this user may not give
// the file away (only root may), its group alone, which a member of that
// group may.
Ownership keep_owner(const struct stat& old, int fd)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0) {
        return {};
    }
    Ownership kept { now.st_uid == old.st_uid, now.st_gid == old.st_gid };
    if (!kept.owner_kept) {
        // Given away, the file must not let its new owner in before its mode
        // says what the owner may do.
        ::fchmod(fd, 0);
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            return { true, true };
        }
        ::fchmod(fd, 0600);
    }
    kept.group_kept = kept.group_kept || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    return kept;
}

// The set-id bits that `wanted` has and `fd` has not, in words; empty when none.
std::string set_id_bits_lost(mode_t wanted, int fd)
{
    struct stat now { };
    const mode_t had = ::fstat(fd, &now) == 0 ? now.st_mode : 0;
    const mode_t lost = wanted & ~had & (S_ISUID | S_ISGID);
    if (lost == (S_ISUID | S_ISGID)) {
        return "its set-user-ID and set-group-ID bits were dropped";
    }
    if (lost == S_ISUID) {
        return "its set-user-ID bit was dropped";
    }
    return lost == S_ISGID ? "its set-group-ID bit was dropped" : "";
}

// The umask, which can only be read by setting it (the game opens files
// from one thread).
mode_t current_umask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The default access list of the folder (an O_PATH descriptor), read
// through a descriptor of its own, or through /proc where this user may
// search the folder but not read it. False where it has none; `known` false
// where that cannot be told.
bool folder_default_list(int folder, std::string& list, bool& known)
{
    AttributeSource source;
    source.opened = OwnedFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!source.opened.valid()) {
        source.proc_name = "/proc/self/fd/" + std::to_string(folder);
    }
    const bool found = read_sized(list,
        [&](char* buffer, size_t size) { return source.get("system.posix_acl_default", buffer, size); });
    known = found || errno == ENODATA || errno == ENOTSUP;
    return found;
}

} // namespace

std::string keep_what_the_old_file_grants(int folder, const std::string& target, int examined, int fd)
{
    // The old file as it is now, at the end of the save.
    struct stat old { };
    if (::fstat(examined, &old) != 0) {
        give_attribute(fd, access_list_name, nullptr);
        ::fchmod(fd, 0600);
        return "its extended attributes could not be copied, so only its owner has rights";
    }
    const Ownership kept = keep_owner(old, fd);
    AttributeSource old_file;
    std::vector<Attribute> attributes;
    const bool attributes_read
        = reach_old_file(folder, target, examined, old, old_file) && read_attributes(old_file, attributes);
    // Where the owner is not kept, the old owner falls to the group class or
    // the others: neither may get a right the old owner lacked. The list is
    // bounded before it is given, since giving it sets the mode's bits.
    const unsigned owner_bits = (old.st_mode >> 6) & 07;
    std::string* list = value_of(attributes, access_list_name);
    const bool list_kept = kept.owner_kept || list == nullptr || access_list_bound(*list, owner_bits);
    const bool attributes_kept
        = attributes_read && give_attributes(fd, attributes, kept.group_kept && list_kept);
    const mode_t wanted = old.st_mode & 07777;
    mode_t mode = wanted;
    std::string narrowed;
    if (!attributes_kept || !kept.group_kept || !list_kept) {
        // What was not copied may have held back the owning group, users the
        // access list names, or others; and where the group is not kept, its
        // members fall to the others. Only the owner keeps rights, and no
        // access list naming anyone is left: with the group's bits gone (an
        // empty mask) the kernel would not even read it.
        give_attribute(fd, access_list_name, nullptr);
        mode &= 07700;
        narrowed = !attributes_kept
            ? "its extended attributes could not be copied, so only its owner has rights"
            : !kept.group_kept ? "its group could not be kept, so only its owner has rights"
                               : "its owner could not be kept, so only its owner has rights";
    } else if (!kept.owner_kept) {
        // As the list was bounded (the mask is the mode's group bits).
        const mode_t bounded = (mode & ~static_cast<mode_t>(077)) | (mode & ((owner_bits << 3) | owner_bits));
        if (bounded != mode) {
            narrowed = "its owner could not be kept, so no one else gets a right its owner lacked";
        }
        mode = bounded;
    }
    // A set-id bit would now name another user or group than the old file's.
    if (!kept.owner_kept) {
        mode &= ~static_cast<mode_t>(S_ISUID);
    }
    if (!kept.group_kept) {
        mode &= ~static_cast<mode_t>(S_ISGID);
    }
    // The bits go last: a write or a change of owner clears the set-id ones,
    // and they set an access list's mask to the old file's.
    ::fchmod(fd, mode);
    const std::string set_id = set_id_bits_lost(wanted, fd);
    if (!set_id.empty()) {
        narrowed += (narrowed.empty() ? "" : "; ") + set_id;
    }
    return narrowed;
}

void give_new_file_rights(int folder, int fd)
{
    // fopen's mode, which the umask or a default access list then narrows.
    constexpr mode_t create_mode = 0666;
    std::string list;
    bool known = false;
    const bool has_default = folder_default_list(folder, list, known);
    mode_t mode = create_mode & ~current_umask();
    // Where it cannot be told, or the list cannot be given, the file stays
    // its owner's (0600): never more than creating it would have granted.
    if (!known
        || (has_default
            && (!access_list_of_new_file(list, create_mode, mode)
                || ::fsetxattr(fd, access_list_name, list.data(), list.size(), 0) != 0))) {
        return;
    }
    ::fchmod(fd, mode);
}
