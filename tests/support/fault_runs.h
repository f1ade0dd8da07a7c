// What the runs of the game with faulty files share: scripts built press by
// press, the level they keep, and what they read back of a run.
#pragma once

#include "support/runner.h"

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// As root, chmod stops no read and no write: such runs go as nobody.
constexpr int nobody = 65534;
// nobody when this is root, else -1 (this user).
int unprivileged_user();

// Input lines built press by press, each press released for two passes.
class Script {
public:
    Script() { hold(0, 0, 0, "", 3); }

    void hold(int x, int y, int button, const std::string& keys, int passes)
    {
        text_ += std::to_string(pass_) + " " + std::to_string(x) + " " + std::to_string(y) + " "
            + std::to_string(button) + (keys.empty() ? "" : " " + keys) + "\n";
        pass_ += passes;
    }
    void press(int x, int y)
    {
        hold(x, y, 1, "", 1);
        hold(x, y, 0, "", 2);
    }
    void key(const std::string& keys, int passes = 1)
    {
        hold(300, 20, 0, keys, passes);
        hold(300, 20, 0, "", 2);
    }
    // Starts a level and leaves it at once: play answers the leave key only
    // after "Ready?", and a level without walkers is lost the moment it starts.
    void start_and_leave()
    {
        hold(170, 92, 1, "1", 3);
        hold(170, 92, 0, "", 2);
    }

    // From the main menu to the setup's PLAY page, at slot `slot`, and OK.
    void play_custom(int slot)
    {
        press(150, 190); // editor
        press(220, 190); // PLAY tab
        for (int s = 1; s < slot; ++s) {
            press(140, 80);
        }
        press(300, 220); // OK
    }
    // From the setup to the editor on MAKE at slot `slot`, and paint a walker.
    void make(int slot)
    {
        press(90, 190); // MAKE tab
        for (int s = 1; s < slot; ++s) {
            press(40, 80);
        }
        press(300, 220); // OK
        key("54"); // the walker tool
        hold(300, 20, 0, "", 35);
        press(30, 30);
    }
    void make_and_save(int slot)
    {
        make(slot);
        key("15"); // save
        key("1"); // back to the setup
    }

    const std::string& text() const { return text_; }
    int passes() const { return pass_; }

private:
    std::string text_;
    int pass_ = 0;
};

// A level the runs keep: two walkers on ground.
extern const std::string old_level;

// Lines of the text that hold `part`.
int count_lines(const std::string& text, const std::string& part);
// Trace lines without their pass numbers.
std::vector<std::string> operations(const std::vector<std::string>& lines);
// A folder's names, sorted.
std::vector<std::string> folder_names(const std::string& folder);
// A run as `user` (-1: this one) in a fresh copy of data/ that the user may
// enter and read.
RunOptions run_by(int user);
// The run quit or ran out of passes, with a dump and no fatal error.
void expect_clean_end(const RunResult& run);
// Names in the folders a save touches that look like temporary files.
std::vector<std::string> temporary_files_in(const std::vector<std::string>& folders);

// Another user: the stranger who plants a link, and the one an access list names.
constexpr uid_t daemon_user = 1;
// A group nobody is not in, unless a run makes it one of its groups.
constexpr gid_t adm_group = 4;

// One entry of an access list: what it names (ACL_USER_OBJ and so on, as
// the kernel numbers them), the permissions, and the user or group.
struct AccessEntry {
    uint16_t tag;
    uint16_t permissions;
    uint32_t id;
};
constexpr uint16_t owner_entry = 0x01, user_entry = 0x02, group_entry = 0x04, mask_entry = 0x10,
                   others_entry = 0x20;
constexpr uint32_t no_id = 0xffffffff;
// An access list as the kernel keeps it in system.posix_acl_access: version
// 2, then each entry, little-endian.
std::string access_list(std::initializer_list<AccessEntry> entries);
