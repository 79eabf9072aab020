// The pieces of the virtual PC's firmware that the delivery machinery and the interrupt
// dispatcher share. Internal to the platform.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {

void InitBios(Machine& machine);          // power-on state of the BIOS area and devices
void BiosTimerTick();                     // INT 08h's own work for the tick just delivered
void BiosSetTickCount(Machine& machine, uint32_t ticks);  // the count at 0040:006C
void BiosKeyboardInterrupt(uint16_t key); // a key into the 16-key ring, dropped when full
bool BiosKeyWaiting();                    // the ring holds a key
bool BiosKeyRingFull();                   // the ring has no room for another key
void MouseHardwareEvent(const InputEvent& event);
void MouseReset(Machine& machine);

void VideoInterrupt(Regs& regs);     // INT 10h
void DiskInterrupt(Regs& regs);      // INT 13h
void KeyboardInterrupt(Regs& regs);  // INT 16h
void ClockInterrupt(Regs& regs);     // INT 1Ah
void DosInterrupt(Regs& regs);       // INT 21h
void MouseInterrupt(Regs& regs);     // INT 33h

void SpeakerOut(uint16_t port, uint8_t value);
uint8_t SpeakerIn(uint16_t port);

// Sleeps until the console shows more than `reads` reads, or at most `timeout_ns`.
void WaitForConsole(Machine& machine, uint32_t reads, int64_t timeout_ns);

namespace detail {
int64_t TickClockNs(uint64_t tick);  // the machine's wall-clock time at the start of a tick
}

}  // namespace platform
