/*
 * Leaves the next program's path and command line as length-prefixed strings in low memory and
 * publishes their far pointers in the handoff segment, where the launcher picks them up.
 */
#include "shell/handoff.h"

#include <cstring>

#include "launcher/handoff_protocol.h"
#include "platform/pc.h"

namespace orlo {

namespace {

constexpr size_t kRoom = 120;

// The two strings, in memory the launcher can reach after this program has ended.
struct HandoffStrings {
    uint8_t path[1 + kRoom];
    uint8_t command_line[1 + kRoom + 1];
};

platform::FarPtr strings;

void StoreFar(uint16_t offset, platform::FarPtr p) {
    platform::PokeW(kHandoffSegment, offset, p.off);
    platform::PokeW(kHandoffSegment, uint16_t(offset + 2), p.seg);
}

}  // namespace

void HandOver(const std::string& path, const std::string& tail, uint8_t flags) {
    // One block serves every call: a later handoff overwrites the strings in place.
    if (strings.IsNull()) strings = platform::LowAlloc(sizeof(HandoffStrings));
    auto* s = reinterpret_cast<HandoffStrings*>(platform::Far(strings));
    size_t n = path.size() < kRoom ? path.size() : kRoom;
    s->path[0] = uint8_t(n);
    std::memcpy(s->path + 1, path.data(), n);
    size_t t = tail.size() < kRoom ? tail.size() : kRoom;
    // The length includes the flags byte: a tail of 5 characters gives length 6, with the flags in
    // command_line[6]. At 120 characters the flags land in the array's last byte.
    s->command_line[0] = uint8_t(t + 1);
    std::memcpy(s->command_line + 1, tail.data(), t);
    s->command_line[1 + t] = flags;

    platform::FarPtr path_pointer = strings;
    platform::FarPtr line_pointer{uint16_t(strings.off + offsetof(HandoffStrings, command_line)),
                                  strings.seg};
    StoreFar(kHandoffPathOffset, path_pointer);
    StoreFar(kHandoffCommandLineOffset, line_pointer);
}

}  // namespace orlo
