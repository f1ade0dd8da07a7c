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
// a link is followed only where the kernel would follow a protected one
// (path_walk.cpp), and every step after the walk works in the folder it
// reached, through its descriptor, so nothing reads the path again.
#include "platform/common/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int channel_count = 8;
constexpr size_t line_piece = 1024;

enum ChannelMode { closed = -1, writing = file_for_writing, reading = file_for_reading };

struct Channel {
    ChannelMode mode = closed;
    FILE* file = nullptr; // null while writing: the system refused a step
    std::string name; // as the game gave it, for the messages
    size_t taken = 0; // reading: the bytes read so far, at most max_level_file_bytes
    OwnedFd folder; // writing: the folder of the target and the temporary file
    std::string shown; // writing: that folder's path as walked, for the message
    std::string target; // writing: the file's name in the folder, replaced at close
    std::string temporary; // writing: the name the bytes go to until then
    OwnedFd old; // writing: the file replaced (O_PATH), examined at the open; invalid for a new file
};

Channel channels[channel_count];

Channel& channel_at(int channel)
{
    if (channel < 0 || channel >= channel_count) {
        fatal_error(fatal_index_outside);
    }
    return channels[channel];
}

// Flushes a folder's entry list, so that a rename in it survives a power cut.
void sync_folder(int folder)
{
    const OwnedFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.valid()) {
        ::fsync(listing.get());
    }
}

// Removes the channel's temporary file. Answers, for the line that tells the
// player, the file left behind where the folder keeps it (append-only).
std::string remove_temporary(Channel& ch)
{
    std::string left;
    if (!ch.temporary.empty() && !temporary_file_remove(ch.folder.get(), ch.temporary)) {
        left = " (left behind: " + path_joined(ch.shown, ch.temporary) + ")";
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

// Whether this user may put a new file in the place of the one `target`
// names in `folder`, as writing it in place would allow: nothing there yet,
// or a plain file this user may write. In a sticky folder only the file's
// owner, the folder's owner or root may rename over it; and where anyone may
// write that folder, a file there that is neither this user's nor the
// folder owner's is a stranger's, which the kernel's rule for protected files
// (fs.protected_regular) keeps even the folder's owner from writing to,
// whatever that setting is: a save into it would take over the stranger's
// rights. (A root stripped of its rights is caught at the rename, which
// fails as any refused step does.) `old` is then the file, opened without
// following a link, and `info` its status; nothing else is there for a new file.
bool may_replace(int folder, const std::string& target, OwnedFd& old, struct stat& info)
{
    old = OwnedFd(::openat(folder, target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!old.valid()) {
        return errno == ENOENT;
    }
    struct stat holder { };
    if (::fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || ::faccessat(folder, target.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0
        || ::fstat(folder, &holder) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    if ((holder.st_mode & S_ISVTX) == 0 || user == 0 || info.st_uid == user) {
        return true;
    }
    return holder.st_uid == user && (holder.st_mode & S_IWOTH) == 0;
}

int open_for_reading(Channel& ch, const std::string& name)
{
    OwnedFd file = plain_file_open(name, "file cannot be opened");
    if (!file.valid() || file_too_large(file.get(), max_level_file_bytes, name)) {
        return 0;
    }
    ch.file = ::fdopen(file.get(), "rb");
    if (ch.file == nullptr) {
        report_missing("file cannot be opened", name);
        return 0;
    }
    file.release(); // the stream's now
    ch.mode = reading;
    ch.name = name;
    return 1;
}

// Answers 1 only where opening the file itself for writing would succeed, so
// that a save the system would refuse is known before anything is written.
int open_for_writing(Channel& ch, const std::string& name)
{
    // An existing file matched without regard to case is the one replaced.
    const std::string found = resolve_path(name);
    std::string target;
    std::string shown;
    OwnedFd folder = name.empty() ? OwnedFd() : folder_of_file(found.empty() ? name : found, target, shown);
    OwnedFd old;
    struct stat info { };
    // Only a plain file is replaced: a folder, a pipe, a device or a socket in
    // its place stays as it is, as does a file this user may not write.
    if (!folder.valid() || !may_replace(folder.get(), target, old, info)) {
        report_missing("file cannot be created", name);
        return 0;
    }
    std::string temporary;
    const int fd = temporary_file_create(folder.get(), target, temporary);
    if (fd < 0) {
        report_missing("file cannot be created", name);
        return 0;
    }
    ch.file = ::fdopen(fd, "wb");
    if (ch.file == nullptr) {
        ::close(fd);
        temporary_file_remove(folder.get(), temporary);
        report_missing("file cannot be created", name);
        return 0;
    }
    ch.mode = writing;
    ch.name = name;
    ch.folder = std::move(folder);
    ch.shown = shown;
    ch.target = target;
    ch.temporary = temporary;
    ch.old = std::move(old);
    return 1;
}

// Nothing is left to read on a channel that is not reading, nor past the
// bound of a level file: a file that reads on past it (a file of /proc, one
// that grows while it is read) ends there, after one line.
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
    if (ch.taken < max_level_file_bytes) {
        return false;
    }
    report_missing("file too large", ch.name);
    ch.mode = closed; // what is left is never read
    return true;
}

// Gives the written file its mode and, where it replaces one, what the old
// file grants; answers what it grants less, for the line. Only now that the
// bytes are in: until this, the file is the player's alone (0600), and a
// write after the mode would clear its set-id bits.
std::string give_rights(Channel& ch)
{
    const int fd = ::fileno(ch.file);
    if (!ch.old.valid()) {
        give_new_file_rights(ch.folder.get(), fd);
        return {};
    }
    return keep_what_the_old_file_grants(ch.folder.get(), ch.target, ch.old.get(), fd);
}

// Puts the written bytes on storage and moves them over the target; answers
// the system's reason when it refuses a step, else 0, and in `narrowed`
// what the new file grants less than the old.
int finish_write(Channel& ch, std::string& narrowed)
{
    if (std::fflush(ch.file) != 0) {
        return errno;
    }
    narrowed = give_rights(ch);
    if (::fsync(::fileno(ch.file)) != 0) {
        return errno;
    }
    const int closed = std::fclose(ch.file);
    ch.file = nullptr;
    if (closed != 0 || !temporary_file_rename(ch.folder.get(), ch.temporary, ch.target)) {
        return errno;
    }
    ch.temporary.clear();
    sync_folder(ch.folder.get());
    return 0;
}

} // namespace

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
    while (taken < line_piece && ch.taken < max_level_file_bytes) {
        const int c = std::getc(ch.file);
        if (c == EOF) {
            break;
        }
        ++taken;
        ++ch.taken;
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
        std::string narrowed;
        const int reason = finish_write(ch, narrowed);
        if (reason != 0) {
            give_up(ch, reason);
        } else if (!narrowed.empty()) {
            report_missing("file written with fewer rights", ch.name + ": " + narrowed);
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
