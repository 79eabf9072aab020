// The VGA adapter as the machine's programs see it: four 64 KiB planes behind the A000h
// window, the graphics controller and sequencer registers, the attribute controller's palette
// and colour plane enable, and the DAC. The state is plain data, because it lives in the
// machine's shared memory; the functions give bit-exact hardware semantics.
#pragma once

#include <cstdint>

namespace platform {

struct VgaState {
    uint8_t planes[4][65536];
    uint8_t latch[4];
    uint8_t gc_index;
    uint8_t gc[9];  // graphics controller registers 0-8 (3CEh/3CFh)
    uint8_t seq_index;
    uint8_t seq[5];      // sequencer registers 0-4 (3C4h/3C5h); seq[2] is the map mask
    uint8_t attr_index;  // attribute controller (3C0h) index (bits 0-4) and palette
                         // address source (bit 5), and the flip-flop: 0 = the next 3C0h
                         // write is an index, 1 = it is data
    uint8_t attr_flipflop;
    uint8_t attr[21];     // 0-15 palette, 10h mode control, 11h overscan, 12h colour plane
                          // enable, 13h horizontal panning, 14h colour select
    uint8_t dac[256][3];  // 6-bit red, green, blue
    uint8_t dac_write_index;
    uint8_t dac_read_index;
    uint8_t dac_component;  // 0-2: which component the next 3C9h access touches
    uint8_t dac_pel_mask;   // 3C6h
    uint8_t mode;           // current BIOS video mode (03h, 07h, 12h ...)
    uint8_t dac_state;      // what 3C7h reads: 00h after a write index was set, 03h after a
                            // read index
    uint8_t input_status;   // the last value read from input status 1 (3DAh, 3BAh in mode 7)
    uint8_t reserved[1];
};

// Register defaults of a BIOS mode set: graphics controller, sequencer, attribute controller
// and the DAC as the BIOS programs them for `mode` (03h, 07h and 12h); the latches are
// cleared and `mode` is recorded. Planes are untouched; clearing them is the caller's
// business. Any other mode leaves the state unchanged (see VgaModeSupported).
//
// DAC: entries 0-63 get the 64 EGA colours (bits 0-2 blue, green, red at 2Ah, bits 3-5 the
// same at 15h); in mode 07h they are greys instead (bit 3 gives 2Ah, bit 4 15h), so the
// monochrome palette shows black, grey and white. Entries 64-255 are black.
void VgaSetMode(VgaState& vga, uint8_t mode);

// Whether VgaSetMode knows `mode`.
bool VgaModeSupported(uint8_t mode);

// A byte read or write at A000:offset, through read modes 0/1 and write modes 0-3. The
// window is always the planar 64 KiB (the text screen is conventional memory); every read
// loads the four latches.
uint8_t VgaRead(VgaState& vga, uint16_t offset);
void VgaWrite(VgaState& vga, uint16_t offset, uint8_t value);

// Runs of count bytes from offset (wrapping at the end of the window), each exactly the loop
// beside it under the registers as they stand, latches included:
//   VgaReadSpan   out[i] = VgaRead(offset + i)
//   VgaWriteSpan  VgaWrite(offset + i, values[i])
//   VgaFillSpan   VgaWrite(offset + i, value)
//   VgaCopySpan   VgaWrite(to + i, VgaRead(from + i)); with from = to, the read-and-write of
//                 each byte that drawing through the latches does
void VgaReadSpan(VgaState& vga, uint16_t offset, uint8_t* out, int count);
void VgaWriteSpan(VgaState& vga, uint16_t offset, const uint8_t* values, int count);
void VgaFillSpan(VgaState& vga, uint16_t offset, uint8_t value, int count);
void VgaCopySpan(VgaState& vga, uint16_t from, uint16_t to, int count);
// Rows of count bytes, each pitch bytes after the one before in the window and stride bytes
// after the one before in out or values: the VgaReadSpan or VgaWriteSpan of every row in turn.
void VgaReadRows(VgaState& vga, uint16_t offset, int pitch, uint8_t* out, int stride, int count,
                 int rows);
void VgaWriteRows(VgaState& vga, uint16_t offset, int pitch, const uint8_t* values, int stride,
                  int count, int rows);
// The VgaCopySpan of every row in turn, row r from from + r * pitch to to + r * pitch.
void VgaCopyRows(VgaState& vga, uint16_t from, uint16_t to, int pitch, int count, int rows);

// Port I/O for 3C0h-3CFh (attribute, sequencer, DAC, graphics controller). Reading input
// status 1 (3DAh; 3BAh in mode 07h) resets the attribute flip-flop and alternates between
// "in vertical retrace" (09h) and "displaying" (00h), so retrace waits end. 3CCh reads the
// miscellaneous output value of the current mode. Registers beyond those of VgaState and
// other ports are ignored (In returns FFh).
void VgaOut(VgaState& vga, uint16_t port, uint8_t value);
// A 16-bit write: VgaOut(port, low byte), then VgaOut(port + 1, high byte).
void VgaOutW(VgaState& vga, uint16_t port, uint16_t value);
uint8_t VgaIn(VgaState& vga, uint16_t port);

// The 4-bit colour index stored at pixel (x, y) of mode 12h (640x480, 80 bytes a row); 0
// outside the screen.
uint8_t VgaPixel(const VgaState& vga, int x, int y);

// The colour shown for a 4-bit pixel value: colour plane enable, then the attribute palette
// register, then the DAC entry (with the mode control and colour select bits as hardware
// uses them, and the pel mask), as 0x00RRGGBB with 6-bit components scaled to 8 bits.
uint32_t VgaShownColour(const VgaState& vga, uint8_t pixel);

// The mode 12h picture as shown: 640x480 pixels of 0x00RRGGBB, row by row.
void VgaRenderGraphics(const VgaState& vga, uint32_t* rgb);

}  // namespace platform
