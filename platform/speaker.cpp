// The PC speaker: PIT channel 2 through ports 42h/43h, gated by bits 0 and 1 of port 61h.
// Every finished tone is recorded for the host (start tick, frequency, length).
#include "platform/services.h"

namespace platform {

namespace {

void EndTone(Machine& m) {
    Speaker& s = m.speaker;
    if (!s.sounding) return;
    s.sounding = 0;
    uint32_t divisor = s.divisor ? s.divisor : 65536;
    ToneRecord t{s.tone_start, uint32_t((kPitHz + divisor / 2) / divisor),
                 uint32_t(detail::MachineTicks() - s.tone_start)};
    uint32_t tail = m.tone_tail.load(std::memory_order_relaxed);
    if (tail - m.tone_head.load(std::memory_order_acquire) < Machine::kToneRing) {
        m.tones[tail % Machine::kToneRing] = t;
        m.tone_tail.store(tail + 1, std::memory_order_release);
    }
}

void Update(Machine& m, bool divisor_changed) {
    Speaker& s = m.speaker;
    bool on = (s.port61 & 3) == 3;
    // A new divisor in the tick the gate opened (the beep opens the gate first) is the same
    // tone at its real pitch, not a tone of its own.
    bool retuned_at_once = divisor_changed && s.tone_start == detail::MachineTicks();
    if (s.sounding && (!on || (divisor_changed && !retuned_at_once))) EndTone(m);
    if (on && !s.sounding) {
        s.sounding = 1;
        s.tone_start = detail::MachineTicks();
    }
}

}  // namespace

void SpeakerOut(uint16_t port, uint8_t value) {
    Machine& m = CurrentMachine();
    Speaker& s = m.speaker;
    switch (port) {
        case 0x43:
            if ((value & 0xC0) == 0x80) {
                s.control = value;
                s.low_pending = 0;
            }
            break;
        case 0x42:
            if (!s.low_pending) {
                s.divisor = (s.divisor & 0xFF00) | value;
                s.low_pending = 1;
            } else {
                s.divisor = uint16_t((s.divisor & 0x00FF) | value << 8);
                s.low_pending = 0;
                Update(m, true);
            }
            break;
        case 0x61:
            s.port61 = value;
            Update(m, false);
            break;
        default:
            break;
    }
}

uint8_t SpeakerIn(uint16_t port) {
    Speaker& s = CurrentMachine().speaker;
    return port == 0x61 ? s.port61 : 0xFF;
}

}  // namespace platform
