// The BIOS of the virtual PC: power-on state, the timer tick, the keyboard ring, and the
// video, keyboard and timer services.
#include <cstring>

#include "platform/machine_host.h"
#include "platform/services.h"

namespace platform {

namespace {

// Keeps the state of a PC BIOS in the emulated machine's memory and answers the software
// interrupts and port accesses a program makes. InitBios fills in the vectors and the BIOS area
// and must run first, since the key ring takes even its bounds from there. BiosTimerTick and
// BiosKeyboardInterrupt then feed the tick count and the key ring, which ClockInterrupt and
// KeyboardInterrupt read back for callers of Int. Int, In, Out and OutsW call detail::Service
// before their own work. Changes that affect the picture raise video_dirty, the flag that asks the
// host for a new frame.
Machine& M() { return CurrentMachine(); }
uint8_t* Mem() { return M().memory; }

// Words are stored low byte first whatever the host's byte order: bytes 1E 00 read as 0x001E.
uint16_t Word(uint32_t a) { return uint16_t(Mem()[a] | Mem()[a + 1] << 8); }
void SetWord(uint32_t a, uint16_t v) {
    Mem()[a] = uint8_t(v);
    Mem()[a + 1] = uint8_t(v >> 8);
}

// The key ring's slot after `slot` (offsets in the BIOS segment).
uint16_t NextSlot(uint16_t slot) {
    // A key takes two bytes. With the bounds InitBios sets, 0x1E goes to 0x20, while 0x3C + 2
    // reaches the end, 0x3E, and wraps to 0x1E.
    uint16_t next = slot + 2;
    return next >= Word(bda::kKeyBufEnd) ? Word(bda::kKeyBufStart) : next;
}

// Takes the machine as a parameter, unlike SetWord, so that InitBios and SetMode work on the
// machine they are given and not on the current one.
void SetWordIn(Machine& m, uint32_t a, uint16_t v) {
    m.memory[a] = uint8_t(v);
    m.memory[a + 1] = uint8_t(v >> 8);
}

void ClearText(Machine& m, uint32_t base) {
    // Each cell is a character byte followed by an attribute byte, so 0x0720 stores a blank (20h)
    // with attribute 07h. The 2000 cells fill 4000 bytes of the 4096-byte page.
    for (uint32_t i = 0; i < 80 * 25; ++i) SetWordIn(m, base + 2 * i, 0x0720);
}

// BIOS mode set: registers, the BIOS area, and the screen memory unless bit 7 asks to keep it.
void SetMode(Machine& m, uint8_t al) {
    // The low seven bits are the mode and the top bit is the keep flag: 0x83 sets mode 3 and
    // leaves the text on the screen.
    uint8_t mode = al & 0x7F;
    bool keep = al & 0x80;
    // A mode outside these three becomes 80x25 colour text before anything is stored, so the VGA
    // state and the BIOS area agree on the mode.
    if (mode != 0x03 && mode != 0x07 && mode != 0x12) mode = 0x03;
    VgaSetMode(m.vga, mode);
    m.memory[bda::kVideoMode] = mode;
    SetWordIn(m, bda::kColumns, 80);
    m.memory[bda::kActivePage] = 0;
    // Eight pages with two bytes each, column then row: every page's cursor goes to the top left.
    std::memset(&m.memory[bda::kCursorPos], 0, 16);
    if (mode == 0x12) {
        SetWordIn(m, bda::kPageSize, 0);
        m.memory[bda::kRows] = 29;
        m.memory[bda::kCharHeight] = 16;
        if (!keep) std::memset(m.vga.planes, 0, sizeof m.vga.planes);
    } else {
        SetWordIn(m, bda::kPageSize, 4096);
        m.memory[bda::kRows] = 24;
        m.memory[bda::kCharHeight] = mode == 0x07 ? 14 : 16;
        SetWordIn(m, bda::kCursorShape, mode == 0x07 ? 0x0B0C : 0x0607);
        SetWordIn(m, bda::kCrtcPort, mode == 0x07 ? 0x3B4 : 0x3D4);
        if (!keep) ClearText(m, mode == 0x07 ? bda::kTextMono : bda::kTextColour);
    }
    // Stored last and with release order, so a thread that reads the flag with acquire order and
    // sees it set also sees the mode and memory written above.
    m.video_dirty.store(1, std::memory_order_release);
}

}  // namespace

void InitBios(Machine& m) {
    // Vector table: every vector an IRET, the timer at the BIOS, the mouse driver if any.
    for (int i = 0; i < 256; ++i) std::memcpy(&m.memory[i * 4], &kBiosIretVector, 4);
    // Has to follow the loop, which would otherwise overwrite it. A vector is four bytes, so
    // vector 8 lies at address 0x20.
    std::memcpy(&m.memory[0x08 * 4], &kBiosTimerVector, 4);
    // Without a mouse the vector stays null, and Int tests for exactly that before it calls
    // MouseInterrupt.
    FarPtr mouse = m.mouse_present ? kMouseDriverVector : FarPtr{};
    std::memcpy(&m.memory[0x33 * 4], &mouse, 4);

    SetWordIn(m, bda::kEquipment, 0x0026);  // mouse, FPU absent, 80x25 colour, no floppy
    SetWordIn(m, bda::kMemorySize, 640);
    // Equal head and tail mean an empty ring. The bounds 0x1E to 0x3E give 16 slots, of which 15
    // can hold keys.
    SetWordIn(m, bda::kKeyHead, 0x1E);
    SetWordIn(m, bda::kKeyTail, 0x1E);
    SetWordIn(m, bda::kKeyBufStart, 0x1E);
    SetWordIn(m, bda::kKeyBufEnd, 0x3E);
    SetMode(m, 0x03);
    MouseReset(m);
}

void BiosSetTickCount(Machine& m, uint32_t ticks) {
    // The low word comes first in memory: 0x00012345 is stored as 0x2345, then 0x0001 two bytes
    // on.
    SetWordIn(m, bda::kTickCount, uint16_t(ticks));
    SetWordIn(m, bda::kTickCount + 2, uint16_t(ticks >> 16));
}

void BiosTimerTick() {
    uint32_t before = Word(bda::kTickCount) | uint32_t(Word(bda::kTickCount + 2)) << 16;
    uint32_t now = TimeOfDayTicks(detail::TickClockNs(detail::MachineTicks()));
    // The count restarts at midnight, so a value below the stored one means that a day has ended.
    // The flag stays set until INT 1Ah function 0 reads and clears it.
    if (now < before) Mem()[bda::kMidnight] = 1;
    BiosSetTickCount(M(), now);
}

void BiosKeyboardInterrupt(uint16_t key) {
    if (BiosKeyRingFull()) return;  // a full ring drops the key (the BIOS beeps)
    uint16_t tail = Word(bda::kKeyTail);
    // Ring offsets count from the BIOS segment at linear 0x400, so slot 0x1E is address 0x41E. The
    // key is written before the tail moves, because moving the tail is what makes it visible to
    // RingKey.
    SetWord(0x400 + tail, key);
    SetWord(bda::kKeyTail, NextSlot(tail));
}

bool BiosKeyWaiting() { return Word(bda::kKeyHead) != Word(bda::kKeyTail); }

// Full means that one more step of the tail would meet the head. One slot therefore stays free; if
// it were filled, head and tail would be equal and the ring would look empty.
bool BiosKeyRingFull() { return NextSlot(Word(bda::kKeyTail)) == Word(bda::kKeyHead); }

namespace {

// Takes (remove) or peeks at the oldest key of the ring; false when it is empty.
bool RingKey(bool remove, uint16_t& key) {
    // Moves only the head, while BiosKeyboardInterrupt moves only the tail. On an empty ring `key`
    // is left untouched.
    uint16_t head = Word(bda::kKeyHead);
    if (head == Word(bda::kKeyTail)) return false;
    key = Word(0x400 + head);
    if (remove) SetWord(bda::kKeyHead, NextSlot(head));
    return true;
}

}  // namespace

void KeyboardInterrupt(Regs& r) {
    uint16_t key = 0;
    switch (r.ah()) {
        // Blocks until a key arrives. The ring is tried again after each wait, so a wait that ends
        // without a key does no harm.
        case 0x00:
        case 0x10:
            while (!RingKey(true, key)) detail::WaitForKey();
            detail::NoteActivity();
            r.ax = key;
            break;
        case 0x01:
        case 0x11:
            // A peek: the key stays in the ring for a later function 0. When the ring is empty,
            // the poll is reported and the ring is looked at once more, as a key may have come in
            // meanwhile. If there is still none, the zero flag is set and AX keeps its value.
            if (!RingKey(false, key)) {
                detail::PollFoundNothing();
                if (!RingKey(false, key)) {
                    r.zero = true;
                    break;
                }
            }
            detail::NoteActivity();
            r.zero = false;
            r.ax = key;
            break;
        case 0x02:
        case 0x12:
            r.set_al(Mem()[bda::kShiftFlags]);
            break;
        default:
            break;
    }
}

void ClockInterrupt(Regs& r) {
    switch (r.ah()) {
        case 0x00:
            detail::PollFoundNothing();
            r.cx = Word(bda::kTickCount + 2);
            r.dx = Word(bda::kTickCount);
            // Reading the midnight flag also clears it, so each passing of midnight is reported to
            // one caller only.
            r.set_al(Mem()[bda::kMidnight]);
            Mem()[bda::kMidnight] = 0;
            break;
        case 0x01: {
            // Setting the count moves the machine's clock, as setting the time of day would.
            uint32_t now = Word(bda::kTickCount) | uint32_t(Word(bda::kTickCount + 2)) << 16;
            uint32_t want = uint32_t(r.cx) << 16 | r.dx;
            // Adds the difference between the two counts to the offset, keeping adjustments made
            // earlier. The new count is stored at once too, so the next tick compares with it and
            // does not take a clock set back for midnight.
            M().clock_offset_ns.fetch_add(TicksToNs(want) - TicksToNs(now));
            BiosSetTickCount(M(), want);
            break;
        }
        default:
            break;
    }
}

void VideoInterrupt(Regs& r) {
    detail::NoteActivity();
    Machine& m = M();
    VgaState& vga = m.vga;
    // Eight pages have a cursor position in the BIOS area; the mask keeps the index within those
    // 16 bytes.
    uint8_t page = r.bh() & 7;
    switch (r.ah()) {
        case 0x00:
            SetMode(m, r.al());
            break;
        case 0x01:
            SetWord(bda::kCursorShape, r.cx);
            m.video_dirty.store(1);
            break;
        case 0x02:
            Mem()[bda::kCursorPos + 2 * page] = r.dl();
            Mem()[bda::kCursorPos + 2 * page + 1] = r.dh();
            m.video_dirty.store(1);
            break;
        case 0x03:
            r.set_dl(Mem()[bda::kCursorPos + 2 * page]);
            r.set_dh(Mem()[bda::kCursorPos + 2 * page + 1]);
            r.cx = Word(bda::kCursorShape);
            break;
        case 0x05:
            Mem()[bda::kActivePage] = r.al() & 7;
            break;
        case 0x0F:
            r.set_al(Mem()[bda::kVideoMode]);
            r.set_ah(uint8_t(Word(bda::kColumns)));
            r.set_bh(Mem()[bda::kActivePage]);
            break;
        case 0x10:
            switch (r.al()) {
                case 0x00:  // one attribute register (0-15 palette, 11h overscan, 12h plane enable)
                    // BL comes from the program, so an index beyond the register array is ignored.
                    if (r.bl() < sizeof vga.attr) vga.attr[r.bl()] = r.bh();
                    break;
                case 0x01:
                    vga.attr[0x11] = r.bh();
                    break;
                case 0x02: {
                    // The table at ES:DX is 17 bytes: 16 palette registers, then the overscan
                    // colour.
                    const uint8_t* t = Linear(uint32_t(r.es) * 16 + r.dx);
                    std::memcpy(vga.attr, t, 16);
                    vga.attr[0x11] = t[16];
                    break;
                }
                case 0x03:
                    // Bit 3 of the mode control register chooses what attribute bit 7 means:
                    // blinking when BL is not zero, a bright background when it is zero.
                    vga.attr[0x10] = (vga.attr[0x10] & ~0x08) | (r.bl() ? 0x08 : 0);
                    break;
                case 0x07:
                    if (r.bl() < sizeof vga.attr) r.set_bh(vga.attr[r.bl()]);
                    break;
                case 0x08:
                    r.set_bh(vga.attr[0x11]);
                    break;
                case 0x09: {
                    uint8_t* t = Linear(uint32_t(r.es) * 16 + r.dx);
                    std::memcpy(t, vga.attr, 16);
                    t[16] = vga.attr[0x11];
                    break;
                }
                case 0x10:
                    // DH, CH and CL carry red, green and blue. The VGA's DAC holds six bits per
                    // colour, hence the mask.
                    vga.dac[r.bx & 0xFF][0] = r.dh() & 0x3F;
                    vga.dac[r.bx & 0xFF][1] = r.ch() & 0x3F;
                    vga.dac[r.bx & 0xFF][2] = r.cl() & 0x3F;
                    break;
                case 0x12: {
                    const uint8_t* t = Linear(uint32_t(r.es) * 16 + r.dx);
                    // Stops at the last DAC entry, whatever count is asked for: BX = 250 with CX =
                    // 10 loads entries 250 to 255 and leaves out the other four.
                    for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i)
                        for (int c = 0; c < 3; ++c) vga.dac[r.bx + i][c] = t[3 * i + c] & 0x3F;
                    break;
                }
                case 0x15:
                    r.set_dh(vga.dac[r.bx & 0xFF][0]);
                    r.set_ch(vga.dac[r.bx & 0xFF][1]);
                    r.set_cl(vga.dac[r.bx & 0xFF][2]);
                    break;
                case 0x17: {
                    uint8_t* t = Linear(uint32_t(r.es) * 16 + r.dx);
                    for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i)
                        for (int c = 0; c < 3; ++c) t[3 * i + c] = vga.dac[r.bx + i][c];
                    break;
                }
                default:
                    break;
            }
            m.video_dirty.store(1);
            break;
        case 0x12:
            if (r.bl() == 0x10) {  // EGA/VGA information: colour, 256 KiB, switches 9
                r.set_bh(0);
                r.set_bl(3);
                r.set_ch(0);
                r.set_cl(9);
            }
            break;
        case 0x1A:
            if (r.al() == 0x00) {  // display combination: VGA with colour analog display
                // AL returning the function number is how a caller learns that this call is
                // supported.
                r.set_al(0x1A);
                r.set_bl(0x08);
                r.set_bh(0x00);
            }
            break;
        default:
            break;
    }
}

// ---- dispatch, ports and the A000h window ----

void Int(uint8_t number, Regs& regs) {
    if (number == 0x16 || number == 0x33) detail::InputPoll();
    // Runs before the registers are acted on, so the service sees the effects of interrupts that
    // were pending. A number without a case below leaves the registers as they were.
    detail::Service();
    switch (number) {
        case 0x10: VideoInterrupt(regs); break;
        case 0x13: DiskInterrupt(regs); break;
        case 0x16: KeyboardInterrupt(regs); break;
        case 0x1A: ClockInterrupt(regs); break;
        case 0x21: DosInterrupt(regs); break;
        case 0x33:
            if (!GetVector(0x33).IsNull()) MouseInterrupt(regs);
            break;
        default: break;
    }
}

// Registers not passed in keep the defaults of Regs; the result holds everything the service
// returned, flags included.
Regs Int(uint8_t number, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    Int(number, r);
    return r;
}

uint8_t In(uint16_t port) {
    detail::Service();
    if (port >= 0x3C0 && port <= 0x3DF) return VgaIn(M().vga, port);
    if (port == 0x42 || port == 0x43 || port == 0x61) return SpeakerIn(port);
    // A port that nothing answers reads as all ones.
    return 0xFF;
}

namespace {
// Leaves Service and NoteActivity to its callers, so that OutsW can send many bytes as one
// instruction. Of the VGA ports, only the attribute controller (3C0h) and the DAC data port (3C9h)
// ask for a new frame.
void PortOut(Machine& m, uint16_t port, uint8_t value) {
    if (port >= 0x3C0 && port <= 0x3DF) {
        VgaOut(m.vga, port, value);
        if (port == 0x3C0 || port == 0x3C9) m.video_dirty.store(1);
    } else if (port == 0x42 || port == 0x43 || port == 0x61) {
        SpeakerOut(port, value);
    }
}
}  // namespace

void Out(uint16_t port, uint8_t value) {
    detail::Service();
    detail::NoteActivity();
    PortOut(M(), port, value);
}

// One instruction: what is pending is delivered before it, not between its two bytes.
void OutW(uint16_t port, uint16_t value) { OutsW(port, &value, 1); }

// One instruction too, however many words: what is pending is delivered before it.
void OutsW(uint16_t port, const uint16_t* values, int count) {
    detail::Service();
    detail::NoteActivity();
    Machine& m = M();
    if (port == 0x3C4 || port == 0x3CE) {
        // The sequencer or the graphics controller: registers the picture shown does not
        // depend on.
        for (int i = 0; i < count; ++i) VgaOutW(m.vga, port, values[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The low byte goes to the port and the high byte to the next one: 0x120C written to 3D4h
        // selects register 0Ch and gives it 12h through 3D5h.
        PortOut(m, port, uint8_t(values[i]));
        PortOut(m, uint16_t(port + 1), uint8_t(values[i] >> 8));
    }
}

uint8_t VideoRead(uint16_t offset) {
    detail::NoteActivity();
    return VgaRead(M().vga, offset);
}

namespace {
// The picture changed: the host draws a new frame.
void MarkVideoDirty(Machine& m) {
    // Tested before it is set, so a long run of writes does not keep storing to a flag shared with
    // the host. Relaxed order makes this only a request to redraw; it does not order the pixel
    // writes for another thread.
    if (!m.video_dirty.load(std::memory_order_relaxed))
        m.video_dirty.store(1, std::memory_order_relaxed);
}
}  // namespace

void VideoWrite(uint16_t offset, uint8_t value) {
    detail::NoteActivity();
    Machine& m = M();
    // Goes through the VGA model and not to plain memory, because the VGA's registers decide what
    // a write does to the planes.
    VgaWrite(m.vga, offset, value);
    MarkVideoDirty(m);
}

void VideoReadSpan(uint16_t offset, uint8_t* out, int count) {
    detail::NoteActivity();
    VgaReadSpan(M().vga, offset, out, count);
}

void VideoReadRows(uint16_t offset, int pitch, uint8_t* out, int stride, int count, int rows) {
    detail::NoteActivity();
    VgaReadRows(M().vga, offset, pitch, out, stride, count, rows);
}

void VideoWriteSpan(uint16_t offset, const uint8_t* values, int count) {
    detail::NoteActivity();
    Machine& m = M();
    VgaWriteSpan(m.vga, offset, values, count);
    MarkVideoDirty(m);
}

void VideoWriteRows(uint16_t offset, int pitch, const uint8_t* values, int stride, int count,
                    int rows) {
    detail::NoteActivity();
    Machine& m = M();
    // One activity note and one dirty mark serve the whole block, which makes this cheaper than a
    // VideoWriteSpan for each row.
    VgaWriteRows(m.vga, offset, pitch, values, stride, count, rows);
    MarkVideoDirty(m);
}

void VideoFillSpan(uint16_t offset, uint8_t value, int count) {
    detail::NoteActivity();
    Machine& m = M();
    VgaFillSpan(m.vga, offset, value, count);
    MarkVideoDirty(m);
}

void VideoCopySpan(uint16_t from, uint16_t to, int count) {
    detail::NoteActivity();
    Machine& m = M();
    VgaCopySpan(m.vga, from, to, count);
    MarkVideoDirty(m);
}

void VideoCopyRows(uint16_t from, uint16_t to, int pitch, int count, int rows) {
    detail::NoteActivity();
    Machine& m = M();
    VgaCopyRows(m.vga, from, to, pitch, count, rows);
    MarkVideoDirty(m);
}

}  // namespace platform
