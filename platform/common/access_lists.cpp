// Access lists as the kernel keeps them in system.posix_acl_access and
// system.posix_acl_default: a version (2), then entries of a tag, the
// permissions (read 4, write 2, execute 1) and a user or group id, each
// little-endian. Where a list has a mask, the mask bounds every entry but the
// owner's and the others'; the mode's group bits show the mask. And where the
// mode's group bits are 0, the kernel does not read the list at all.
#include "platform/common/internal.h"

#include <cstdint>

namespace {

constexpr uint16_t tag_owner = 0x01, tag_user = 0x02, tag_owning_group = 0x04, tag_group = 0x08,
                   tag_mask = 0x10, tag_others = 0x20;
constexpr size_t header_size = 4;
constexpr size_t entry_size = 8;

uint16_t read16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(
        static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

void write16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

bool well_formed(const std::string& list)
{
    return list.size() >= header_size && (list.size() - header_size) % entry_size == 0 && read16(list, 0) == 2
        && read16(list, 2) == 0;
}

bool has_tag(const std::string& list, uint16_t tag)
{
    for (size_t at = header_size; at < list.size(); at += entry_size) {
        if (read16(list, at) == tag) {
            return true;
        }
    }
    return false;
}

// The entry whose permissions show in the mode's group bits: the mask, or
// the owning group's entry in a list without one.
uint16_t group_class_tag(const std::string& list)
{
    return has_tag(list, tag_mask) ? tag_mask : tag_owning_group;
}

// Keeps of each entry tagged `tag` only the permissions in `bits`; answers
// the permissions left on the last such entry.
uint16_t narrow(std::string& list, uint16_t tag, unsigned bits)
{
    uint16_t left = 0;
    for (size_t at = header_size; at < list.size(); at += entry_size) {
        if (read16(list, at) == tag) {
            left = static_cast<uint16_t>(read16(list, at + 2) & bits);
            write16(list, at + 2, left);
        }
    }
    return left;
}

} // namespace

bool access_list_bound(std::string& list, unsigned bits)
{
    if (!well_formed(list)) {
        return false;
    }
    const uint16_t group_class = narrow(list, group_class_tag(list), bits);
    narrow(list, tag_others, bits);
    // A list the kernel would skip: the users and groups it names would fall
    // to the others, whatever it held them to.
    return group_class != 0 || !(has_tag(list, tag_user) || has_tag(list, tag_group));
}

bool access_list_of_new_file(std::string& list, mode_t create_mode, mode_t& mode)
{
    if (!well_formed(list)) {
        return false;
    }
    const unsigned owner = (create_mode >> 6) & 07;
    const unsigned group = (create_mode >> 3) & 07;
    const unsigned others = create_mode & 07;
    mode = static_cast<mode_t>((narrow(list, tag_owner, owner) << 6)
        | (narrow(list, group_class_tag(list), group) << 3) | narrow(list, tag_others, others));
    return true;
}
