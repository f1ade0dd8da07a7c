// Text files on eight channels: line reading and safe whole-file writing.
//
// Fatal ends (runtime_error_set, then program_end) are kept for the game's
// own misuse of a channel:
//   fatal_index_outside  a channel outside 0 to 7;
//   fatal_file_misuse    reading a channel not open for reading, reading past the end
//                        of a file, writing a channel not open for writing, or writing an empty text.
// A write goes to a temporary file beside its target and replaces the target
// only at file_close, after the data is on storage, so a level is never left
// half written. When the system refuses a step of that (a full disk, a rename
// a sticky folder forbids), the temporary file goes, the target stays as it
// was, one line names the file and the reason, and the game plays on: the
// player may free space and save again. Only a plain file is ever replaced,
// and a link is followed only where the kernel would follow it.
#include "platform/common/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int channel_count = 8;
constexpr size_t line_piece = 1024;

enum ChannelMode { closed = -1, writing = file_for_writing, reading = file_for_reading };

struct Channel {
    ChannelMode mode = closed;
    FILE* file = nullptr; // null while writing: the system refused a step
    std::string name; // writing: as the game gave it, for the message
    std::string target; // writing: the file replaced at close
    std::string temporary; // writing: where the bytes go until then
};

Channel channels[channel_count];

Channel& channel_at(int channel)
{
    if (channel < 0 || channel >= channel_count) {
        fatal_error(fatal_index_outside);
    }
    return channels[channel];
}

// A plain file or a folder. A pipe would hold the game waiting for a writer
// and a device may never end, so the game takes neither for one of its files.
bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

// Flushes a folder's entry list, so that a rename in it survives a power cut.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the channel's temporary file. Answers, for the line that tells the
// player, the file left behind where the folder keeps it (append-only).
std::string remove_temporary(Channel& ch)
{
    std::string left;
    if (!ch.temporary.empty() && !temporary_file_remove(ch.temporary)) {
        left = " (left behind: " + ch.temporary + ")";
    }
    ch.temporary.clear();
    return left;
}

// Drops whatever the channel held; an unfinished write leaves its target as it was.
void drop(Channel& ch)
{
    if (ch.file != nullptr) {
        std::fclose(ch.file);
    }
    const std::string left = remove_temporary(ch);
    if (!left.empty()) {
        report_missing("file cannot be written", ch.name + ": not finished" + left);
    }
    ch = Channel {};
}

// The system refused a step of a write. The target stays as it was, and the
// channel takes the game's remaining writes to it without a word, so that a
// save the player repeats says one line a try.
void give_up(Channel& ch, int reason)
{
    if (ch.file != nullptr) {
        std::fclose(ch.file);
        ch.file = nullptr;
    }
    const std::string why = std::strerror(reason != 0 ? reason : EIO);
    report_missing("file cannot be written", ch.name + ": " + why + remove_temporary(ch));
}

// Whether the kernel would follow this link where it protects links
// (fs.protected_symlinks), a protection that never applies here because the
// game reads links itself: in a sticky folder that anyone may write, a link
// is followed only when it is this user's or the folder owner's, since anyone
// could have planted it there to name a file of this user's.
bool may_follow(const std::string& link, const struct stat& info)
{
    struct stat folder { };
    if (::stat(folder_of(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || info.st_uid == ::geteuid() || info.st_uid == folder.st_uid;
}

// The file a path finally names: a save through a symbolic link replaces what
// the link points to and leaves the link. Empty for a loop of links and for a
// link the kernel would not follow.
std::string followed(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        if (!may_follow(path, info)) {
            return {};
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) == sizeof link) {
            return {};
        }
        const std::string points_to(link, static_cast<size_t>(length));
        path = points_to[0] == '/' ? points_to : folder_of(path) + "/" + points_to;
    }
    return {};
}

// The temporary file beside the target: the target's name and a suffix, the
// name cut short where the whole would pass the folder's limit on a name's
// length (a target named at length through a link).
std::string temporary_pattern(const std::string& target)
{
    static constexpr char suffix[] = ".tmp-XXXXXX";
    constexpr long suffix_length = sizeof suffix - 1;
    const size_t slash = target.rfind('/');
    const size_t last = slash == std::string::npos ? 0 : slash + 1;
    long limit = ::pathconf(folder_of(target).c_str(), _PC_NAME_MAX);
    if (limit <= 0) {
        limit = NAME_MAX;
    }
    const size_t room = static_cast<size_t>(std::max(limit - suffix_length, 0L));
    return target.substr(0, last) + target.substr(last, room) + suffix;
}

// Whether this user may replace the existing file, as writing it in place
// would allow: it must be writable, and in a sticky folder only the file's
// owner, the folder's owner or root may rename over it. (A root stripped of
// its rights is caught at the rename, which fails as any refused step does.)
bool may_replace(const std::string& target, const struct stat& file)
{
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    struct stat folder { };
    if (::stat(folder_of(target).c_str(), &folder) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || user == 0 || file.st_uid == user || folder.st_uid == user;
}

// A replaced file keeps its owner (when this user may give it away, as root
// may) and its permission bits; the bits go last, as a change of owner clears
// the set-id ones.
void keep_owner_and_mode(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Anyone else's save makes the file theirs, as a new file would be.
        }
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// The mode fopen gives a new file: 0666 less the umask, which can only be
// read by setting it (the game opens files from one thread).
mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int open_for_reading(Channel& ch, const std::string& name)
{
    const std::string path = resolve_path(name);
    struct stat info { };
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        report_missing("file not found", name);
        return 0;
    }
    ch.file = std::fopen(path.c_str(), "rb");
    if (ch.file == nullptr) {
        report_missing("file cannot be opened", name);
        return 0;
    }
    ch.mode = reading;
    return 1;
}

// Answers 1 only where opening the file itself for writing would succeed, so
// that a save the system would refuse is known before anything is written.
int open_for_writing(Channel& ch, const std::string& name)
{
    // An existing file matched without regard to case is the one replaced.
    const std::string found = resolve_path(name);
    const std::string target = name.empty() ? "" : followed(found.empty() ? name : found);
    struct stat info { };
    const bool present = !target.empty() && ::stat(target.c_str(), &info) == 0;
    const bool replacing = present && S_ISREG(info.st_mode);
    // Only a plain file is replaced: a folder, a pipe, a device or a socket in
    // its place stays as it is, as does a file this user may not write.
    if (target.empty() || (present && !replacing) || (replacing && !may_replace(target, info))) {
        report_missing("file cannot be created", name);
        return 0;
    }
    std::string temporary = temporary_pattern(target);
    const int fd = temporary_file_create(temporary);
    if (fd < 0) {
        report_missing("file cannot be created", name);
        return 0;
    }
    if (replacing) {
        keep_owner_and_mode(fd, info);
    } else {
        ::fchmod(fd, new_file_mode());
    }
    ch.file = ::fdopen(fd, "wb");
    if (ch.file == nullptr) {
        ::close(fd);
        temporary_file_remove(temporary);
        report_missing("file cannot be created", name);
        return 0;
    }
    ch.mode = writing;
    ch.name = name;
    ch.target = target;
    ch.temporary = temporary;
    return 1;
}

// Nothing is left to read on a channel that is not reading.
bool at_end(Channel& ch)
{
    if (ch.mode != reading) {
        return true;
    }
    const int c = std::getc(ch.file);
    if (c == EOF) {
        return true;
    }
    std::ungetc(c, ch.file);
    return false;
}

// Puts the written bytes on storage and moves them over the target; answers
// the system's reason when it refuses a step, else 0.
int finish_write(Channel& ch)
{
    if (std::fflush(ch.file) != 0 || ::fsync(::fileno(ch.file)) != 0) {
        return errno;
    }
    const int closed = std::fclose(ch.file);
    ch.file = nullptr;
    if (closed != 0 || !temporary_file_rename(ch.temporary, ch.target)) {
        return errno;
    }
    ch.temporary.clear();
    sync_folder(folder_of(ch.target));
    return 0;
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

int file_open(int channel, const std::string& file, int mode)
{
    Channel& ch = channel_at(channel);
    drop(ch);
    int result = 0;
    if (mode == reading) {
        result = open_for_reading(ch, file);
    } else if (mode == writing) {
        result = open_for_writing(ch, file);
    }
    backend_trace("file_open " + std::to_string(channel) + " " + trace_word(file) + " " + std::to_string(mode)
        + " " + std::to_string(result));
    return result;
}

std::string file_read_line(int channel)
{
    backend_trace("file_read_line " + std::to_string(channel));
    Channel& ch = channel_at(channel);
    if (ch.mode != reading || at_end(ch)) {
        fatal_error(fatal_file_misuse);
    }
    // A call takes at most line_piece bytes, its line feed included.
    std::string line;
    size_t taken = 0;
    while (taken < line_piece) {
        const int c = std::getc(ch.file);
        if (c == EOF) {
            break;
        }
        ++taken;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

int file_end(int channel)
{
    backend_trace("file_end " + std::to_string(channel));
    return at_end(channel_at(channel)) ? 1 : 0;
}

void file_write_string(int channel, const std::string& text)
{
    backend_trace("file_write_string " + std::to_string(channel) + " " + trace_word(text));
    Channel& ch = channel_at(channel);
    if (ch.mode != writing || text.empty()) {
        fatal_error(fatal_file_misuse);
    }
    if (ch.file != nullptr && std::fwrite(text.data(), 1, text.size(), ch.file) != text.size()) {
        give_up(ch, errno);
    }
}

void file_close(int channel)
{
    backend_trace("file_close " + std::to_string(channel));
    Channel& ch = channel_at(channel);
    if (ch.mode == writing && ch.file != nullptr) {
        const int reason = finish_write(ch);
        if (reason != 0) {
            give_up(ch, reason);
        }
    }
    drop(ch);
}

void files_close_all()
{
    for (Channel& ch : channels) {
        drop(ch);
    }
}
