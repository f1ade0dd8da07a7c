// Text files on eight channels: line reading and safe whole-file writing.
//
// Fatal ends (runtime_error_set, then program_end):
//   9  a channel outside 0 to 7;
//   5  reading a channel not open for reading, reading past the end of a file,
//      writing a channel not open for writing, writing an empty text, or a
//      write that the system refuses (also at close, when the data is flushed).
// A write goes to a temporary file beside its target and replaces the target
// only at file_close, after the data is on storage, so a level is never left
// half written.
#include "platform/common/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int channel_count = 8;
constexpr size_t line_piece = 1024;

enum ChannelMode { closed = -1, writing = 0, reading = 1 };

struct Channel {
    ChannelMode mode = closed;
    FILE* file = nullptr;
    std::string target; // writing: the file replaced at close
    std::string temporary; // writing: where the bytes go until then
};

Channel channels[channel_count];

Channel& channel_at(int channel)
{
    if (channel < 0 || channel >= channel_count) {
        fatal_error(9);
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

// Drops whatever the channel held; an unfinished write leaves its target as it was.
void drop(Channel& ch)
{
    if (ch.file != nullptr) {
        std::fclose(ch.file);
    }
    if (ch.mode == writing) {
        ::unlink(ch.temporary.c_str());
    }
    ch = Channel {};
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

int open_for_writing(Channel& ch, const std::string& name)
{
    // An existing file matched without regard to case is the one replaced.
    const std::string found = resolve_path(name);
    const std::string target = found.empty() ? name : found;
    // A folder (or anything else that is no plain file) cannot be replaced.
    struct stat info { };
    if (!found.empty() && (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) {
        report_missing("file cannot be created", name);
        return 0;
    }
    std::string temporary = target + ".tmp-XXXXXX";
    const int fd = name.empty() ? -1 : ::mkstemp(temporary.data());
    if (fd < 0) {
        report_missing("file cannot be created", name);
        return 0;
    }
    ::fchmod(fd, 0644);
    ch.file = ::fdopen(fd, "wb");
    if (ch.file == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
        report_missing("file cannot be created", name);
        return 0;
    }
    ch.mode = writing;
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

// Puts the written bytes on storage and moves them over the target.
bool finish_write(Channel& ch)
{
    bool ok = std::fflush(ch.file) == 0;
    ok = ok && ::fsync(::fileno(ch.file)) == 0;
    ok = (std::fclose(ch.file) == 0) && ok;
    ch.file = nullptr;
    ok = ok && ::rename(ch.temporary.c_str(), ch.target.c_str()) == 0;
    if (!ok) {
        ::unlink(ch.temporary.c_str());
        return false;
    }
    sync_folder(folder_of(ch.target));
    return true;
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
        fatal_error(5);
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
        fatal_error(5);
    }
    if (std::fwrite(text.data(), 1, text.size(), ch.file) != text.size()) {
        fatal_error(5);
    }
}

void file_close(int channel)
{
    backend_trace("file_close " + std::to_string(channel));
    Channel& ch = channel_at(channel);
    if (ch.mode == writing) {
        const bool ok = finish_write(ch);
        ch = Channel {};
        if (!ok) {
            fatal_error(5);
        }
        return;
    }
    drop(ch);
}

void files_close_all()
{
    for (Channel& ch : channels) {
        drop(ch);
    }
}
