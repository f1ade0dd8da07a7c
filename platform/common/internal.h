// What the shared half of the platform and the two backends say to each other.
// The game never includes this: it sees platform.h only.
#pragma once

#include "../platform.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A descriptor, closed when it goes.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd)
        : fd_(fd)
    {
    }
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept
        : fd_(other.release())
    {
    }
    OwnedFd& operator=(OwnedFd&& other) noexcept
    {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// Sound slots 0 to 127: the shared half keeps which are loaded, each backend
// what they hold.
constexpr int sound_slots = 128;

// ------------------------------------------------ implemented by each backend
// (sdl/ for the window, headless/ for the runner; chosen at link time)

// Starts the backend; it prints the start line (start_line_print) once it
// has somewhere to show the game, so that a window that cannot open leaves
// only the line that says why.
void backend_start(const RuntimeSettings& settings, const std::string& title);
// Shows the finished 320 x 240 RGB565 picture, paces, then reads input.
void backend_present(const uint16_t* pixels);
MouseState backend_mouse();
int backend_key(int key_code);
// A sound comes as the whole of its file, read within max_sound_file_bytes;
// `name` is the game's, for the line that says the sound cannot be loaded.
void backend_sound_load(int slot, const std::vector<uint8_t>& bytes, const std::string& name);
void backend_sound_play(int slot, float pan, float volume);
// The music comes as a plain file open for reading (plain_file_open) that
// reports at most max_music_file_bytes; the backend keeps or closes it, and
// reads no more than that of it. Answers false when the music cannot be loaded.
bool backend_music_play(OwnedFd file, int loop);
void backend_music_stop();
void backend_music_volume(float volume);
// Records one traced platform call ("music_play music/x.mp3 1"); the headless
// backend writes it with the pass number, the window ignores it.
void backend_trace(const std::string& call);
// Shuts the backend down and ends the process with the status.
[[noreturn]] void backend_exit(int status);

// ------------------------------------------------ shared (platform/common)

// "Zorvina: starting, 320 x 240 at 60 frames per second", for backend_start.
void start_line_print(const RuntimeSettings& settings, const std::string& title);
// The file a game name refers to: as written when it exists, else the one
// whose last part matches without regard to case. Empty when none.
std::string resolve_path(const std::string& name);
// That file, opened once for reading and checked on its descriptor to be a
// plain file, so that nothing put in its place meanwhile makes the game
// wait: the open does not wait (a pipe's would, for a writer) and takes no
// terminal. Invalid where the name leads to no plain file, after the line
// "file not found: NAME", and where the system refuses the open, after the
// line "`refused`: NAME" (plain_files.cpp).
OwnedFd plain_file_open(const std::string& name, const std::string& refused);
// The most bytes the game reads of a file of each kind: many times the
// largest it writes or ships (a level of the largest grid is about 1 MiB),
// and little enough that a file with no practical end stops soon.
constexpr size_t max_level_file_bytes = size_t { 16 } << 20;
constexpr size_t max_sound_file_bytes = size_t { 64 } << 20;
constexpr size_t max_music_file_bytes = size_t { 128 } << 20;
// The most bytes an effect's decoded sound may take in the mixer.
constexpr uint64_t max_sound_decoded_bytes = uint64_t { 128 } << 20;
// The most bytes the samples of the WAV file `bytes` can take once decoded
// and converted to `rate` Hz, `frame_bytes` a frame (as the mixer keeps a
// sound effect), from what its header claims and what its data chunk
// holds; none where the bytes are not a WAV file with a format chunk before
// its data (wav_size.cpp).
std::optional<uint64_t> wav_decoded_bytes(
    const std::vector<uint8_t>& bytes, uint32_t rate, uint32_t frame_bytes);
// Whether the open file `fd` reports more than `bound` bytes, after the line
// "file too large: NAME" (plain_files.cpp).
bool file_too_large(int fd, size_t bound, const std::string& name);
// Reads the rest of the open file `fd` into `bytes`, at most max_bytes of
// it, whatever size the file reports; false, with errno (EFBIG where the
// file holds more), when it cannot (plain_files.cpp).
bool read_file_bytes(int fd, size_t max_bytes, std::vector<uint8_t>& bytes);
// Prints the platform's one line for a file it cannot find.
void report_missing(const std::string& what, const std::string& name);
// The code given to runtime_error_set, 0 when none.
int runtime_error_code();
// Closes every file channel at the end of the program; an unfinished write
// is dropped and never replaces its target.
void files_close_all();
// A text made safe for one word of a trace line (see files.cpp).
std::string trace_word(const std::string& text);

// The paths a save touches (path_walk.cpp).
// Makes `folder` the working folder and remembers its path, which every save
// walks again; false, with errno, when the folder cannot be entered.
bool program_folder_enter(const std::string& folder);
// The folder (an O_PATH descriptor) holding the file that `name` finally
// names, every link on the way followed only where a link planted in a shared
// sticky folder would not be; `last` is the file's name in it (no link), and
// `shown` the folder's path as walked, for messages ("" for the game folder).
// Invalid when a folder on the way is missing or a link is refused.
OwnedFd folder_of_file(const std::string& name, std::string& last, std::string& shown);
// `folder` and `part` with one slash between them; `part` alone for an empty folder.
std::string path_joined(const std::string& folder, const std::string& part);

// Gives the new file `fd`, its bytes written, what the old one grants: its
// owner where this user may give the file away (root), else its group where
// this user is in it, its extended attributes, its access list among them,
// and its permission bits, the mode last. The old file is `target` in
// `folder`, examined through the O_PATH descriptor `examined`; its
// attributes are read through a descriptor of its own, checked to be that
// file. Where an attribute cannot be copied or the group cannot be kept,
// only the owner keeps rights; where the owner cannot be kept, no one else
// gets a right the old owner lacked; a set-id bit is kept only with the
// owner or group it names. Answers what was taken away for the save's line,
// empty when nothing was (file_attributes.cpp).
std::string keep_what_the_old_file_grants(int folder, const std::string& target, int examined, int fd);
// Gives the new file `fd` in `folder`, its bytes written and no file there
// before it, the mode fopen would have given it: 0666 less the umask, or
// where the folder has a default access list, what that list gives a file
// created 0666 (file_attributes.cpp).
void give_new_file_rights(int folder, int fd);

// Access lists as the kernel keeps them as attributes (access_lists.cpp).
// Keeps of the list's group class (its mask, or its owning group's entry
// where it has none) and of its others' entry only the permissions in
// `bits`; false where the list is malformed, or where it then names a user
// or group while its group class has nothing, which the kernel would answer
// by skipping the list, letting those it names in as others.
bool access_list_bound(std::string& list, unsigned bits);
// Turns a folder's default list into the list the kernel gives a file
// created there with `create_mode` (the umask plays no part), and `mode`
// into that file's permission bits; false where the list is malformed.
bool access_list_of_new_file(std::string& list, mode_t create_mode, mode_t& mode);

// The temporary files of unfinished writes (temporary_files.cpp). Until it is
// renamed or removed, a file made here is removed by the handler that ends
// the program on a signal whose default action would end it.
// Installs that handler for each such signal still at its default, and
// ignores SIGXFSZ there, so that a write past the file-size limit fails as on
// a full disk.
void temporary_files_guard_signals();
// A new file in `folder` named after `target`, with ".tmp-" and six
// characters added (the target's part cut short where the whole would be too
// long a name); its name in `name`. The descriptor, or -1 with errno. The
// caller keeps `folder` open until the file is renamed or removed.
int temporary_file_create(int folder, const std::string& target, std::string& name);
// False, with errno, when the system keeps the file (an append-only folder).
bool temporary_file_remove(int folder, const std::string& name);
// False, with errno, when the system refuses the rename.
bool temporary_file_rename(int folder, const std::string& name, const std::string& target);

// Forgets everything the shared half holds, as it was when runtime_start had
// just run: file channels closed, sound, sprite and font slots empty but the
// platform's own font 0, no background, a black frame, no music volume
// remembered, no fatal code, the quit combination on. In-process tests share
// one platform and each starts from here.
void platform_reset();
// Its parts, one for each file that holds some of that state.
void sounds_forget();
void sprites_forget();
void fonts_forget();
void renderer_forget();

// The software renderer, shared so that every backend draws the same pixels.
const uint16_t* renderer_pixels();
// Starts a new frame from the background picture (black when none).
void renderer_begin_frame();

// Whether a sound slot holds a sound, for tests and tools.
bool sound_loaded(int slot);
// The glyph cell of a loaded font; false when the font is not loaded.
bool font_info(int font, CharSize& size);
