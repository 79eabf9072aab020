#include "platform/vga.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace {

using Planes = std::array<uint8_t, 4>;

constexpr uint16_t kSrc = 1000;  // where the latches are loaded from
constexpr uint16_t kDst = 2000;  // where the write lands

// The planes of one byte holding eight pixels, leftmost first.
Planes PlanesOf(const std::array<uint8_t, 8>& colours) {
    Planes planes{};
    for (int k = 0; k < 8; ++k) {
        for (int p = 0; p < 4; ++p) {
            if ((colours[k] >> p) & 1) planes[p] |= uint8_t(0x80 >> k);
        }
    }
    return planes;
}

class VgaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state = std::make_unique<VgaState>();
        VgaSetMode(vga(), 0x12);
    }

    VgaState& vga() { return *state; }

    // A 16-bit OUT to an index/data pair, as the machine layer splits it.
    void Out16(uint16_t port, uint8_t index, uint8_t value) {
        VgaOut(vga(), port, index);
        VgaOut(vga(), port + 1, value);
    }
    void Gc(uint8_t index, uint8_t value) { Out16(0x3CE, index, value); }
    void MapMask(uint8_t value) { Out16(0x3C4, 2, value); }

    void Put(uint16_t offset, const Planes& planes) {
        for (int p = 0; p < 4; ++p) vga().planes[p][offset] = planes[p];
    }
    Planes At(uint16_t offset) const {
        Planes planes;
        for (int p = 0; p < 4; ++p) planes[p] = state->planes[p][offset];
        return planes;
    }
    Planes Latches() const {
        return {state->latch[0], state->latch[1], state->latch[2], state->latch[3]};
    }

    std::unique_ptr<VgaState> state;
};

// ---- write mode 0 ----

struct WriteMode0Case {
    const char* what;
    uint8_t rotate_function;  // GC 3
    uint8_t set_reset;        // GC 0
    uint8_t enable;           // GC 1
    uint8_t bit_mask;         // GC 8
    uint8_t map_mask;         // sequencer 2
    Planes latch;             // loaded from kSrc
    Planes before;            // kDst before the write
    uint8_t data;
    Planes expected;  // kDst after
};

const WriteMode0Case kWriteMode0[] = {
    // B4h = 1011 0100 rotated right by 3 = 1001 0110 = 96h; XOR with each latch.
    {"rotate 3, XOR",
     0x1B,
     0x00,
     0x00,
     0xFF,
     0x0F,
     {0xFF, 0x0F, 0x00, 0xAA},
     {},
     0xB4,
     {0x69, 0x99, 0x96, 0x3C}},
    // 01h rotated right by 1 = 80h; OR with the latch.
    {"rotate 1, OR",
     0x11,
     0x00,
     0x00,
     0xFF,
     0x0F,
     {0x01, 0x00, 0x00, 0x00},
     {},
     0x01,
     {0x81, 0x80, 0x80, 0x80}},
    // Set/reset 04h enabled on planes 0 and 2: plane 0 gets 00h, plane 2 FFh, planes 1 and 3
    // the data.
    {"enable set/reset on two planes",
     0x00,
     0x04,
     0x05,
     0xFF,
     0x0F,
     {},
     {},
     0x3C,
     {0x00, 0x3C, 0xFF, 0x3C}},
    // Set/reset 03h enabled everywhere, AND: planes 0, 1 keep the latch, planes 2, 3 clear.
    {"set/reset, AND",
     0x08,
     0x03,
     0x0F,
     0xFF,
     0x0F,
     {0xF0, 0xCC, 0xFF, 0xFF},
     {},
     0x00,
     {0xF0, 0xCC, 0x00, 0x00}},
    // The solid-drawing run: colour 0Ah into the left nibble, the latch (5Ah) in the right.
    {"set/reset through the bit mask",
     0x00,
     0x0A,
     0x0F,
     0xF0,
     0x0F,
     {0x5A, 0x5A, 0x5A, 0x5A},
     {},
     0x00,
     {0x0A, 0xFA, 0x0A, 0xFA}},
    // Bit mask 0: every plane gets its latch, not what kDst held.
    {"bit mask 0 keeps the latches",
     0x00,
     0x0F,
     0x0F,
     0x00,
     0x0F,
     {0x12, 0x34, 0x56, 0x78},
     {0xEE, 0xEE, 0xEE, 0xEE},
     0xFF,
     {0x12, 0x34, 0x56, 0x78}},
    // Map mask 0Ah: planes 1 and 3 take the data, planes 0 and 2 keep kDst's bytes.
    {"map mask writes planes 1 and 3",
     0x00,
     0x00,
     0x00,
     0xFF,
     0x0A,
     {},
     {0x11, 0x22, 0x33, 0x44},
     0xC3,
     {0x11, 0xC3, 0x33, 0xC3}},
};

TEST_F(VgaTest, WriteMode0) {
    for (const WriteMode0Case& c : kWriteMode0) {
        SCOPED_TRACE(c.what);
        Put(kSrc, c.latch);
        Put(kDst, c.before);
        VgaRead(vga(), kSrc);
        Gc(5, 0x00);
        Gc(3, c.rotate_function);
        Gc(0, c.set_reset);
        Gc(1, c.enable);
        Gc(8, c.bit_mask);
        MapMask(c.map_mask);
        VgaWrite(vga(), kDst, c.data);
        EXPECT_EQ(At(kDst), c.expected);
    }
}

// ---- write mode 1 ----

TEST_F(VgaTest, WriteMode1CopiesLatchesScreenToScreen) {
    // A row of four bytes copied byte by byte, as scrolling does it: read the source, write
    // the destination. The data, bit mask, function and set/reset play no part.
    const uint16_t from = 80 * 10 + 4, to = 80 * 2 + 4;
    for (int i = 0; i < 4; ++i)
        Put(from + i, {uint8_t(0x10 + i), uint8_t(0x20 + i), uint8_t(0x30 + i), uint8_t(0x40 + i)});
    Gc(5, 0x01);
    Gc(3, 0x1B);
    Gc(8, 0x0F);
    Gc(1, 0x0F);
    Gc(0, 0x05);
    for (int i = 0; i < 4; ++i) {
        VgaRead(vga(), from + i);
        VgaWrite(vga(), to + i, 0x5A);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(to + i), At(from + i)) << "byte " << i;

    // Only the planes in the map mask are copied.
    Put(kSrc, {0xA1, 0xA2, 0xA3, 0xA4});
    Put(kDst, {0x01, 0x02, 0x03, 0x04});
    MapMask(0x03);
    VgaRead(vga(), kSrc);
    VgaWrite(vga(), kDst, 0x00);
    EXPECT_EQ(At(kDst), (Planes{0xA1, 0xA2, 0x03, 0x04}));
}

// ---- write mode 2 ----

struct WriteMode2Case {
    uint8_t function;
    Planes expected;
};

TEST_F(VgaTest, WriteMode2ExpandsColourThroughFunctionAndBitMask) {
    // Colour 09h expands to planes FF 00 00 FF; latch F0 F0 0F 0F; bit mask 3Ch keeps the
    // latch in bits C3h. Rotation 3 is programmed and must be ignored in this mode.
    const WriteMode2Case cases[] = {
        // copy: (src & 3C) | (latch & C3)
        {0, {0xFC, 0xC0, 0x03, 0x3F}},
        // AND: src & latch = F0 00 00 0F
        {1, {0xF0, 0xC0, 0x03, 0x0F}},
        // OR: FF F0 0F FF
        {2, {0xFC, 0xF0, 0x0F, 0x3F}},
        // XOR: 0F F0 0F F0
        {3, {0xCC, 0xF0, 0x0F, 0x33}},
    };
    for (const WriteMode2Case& c : cases) {
        SCOPED_TRACE(c.function);
        Put(kSrc, {0xF0, 0xF0, 0x0F, 0x0F});
        VgaRead(vga(), kSrc);
        Gc(5, 0x02);
        Gc(3, uint8_t(c.function << 3 | 3));
        Gc(8, 0x3C);
        VgaWrite(vga(), kSrc, 0xF9);  // only bits 0-3 count
        EXPECT_EQ(At(kSrc), c.expected);
    }
}

TEST_F(VgaTest, TextRendererPaintsMaskedPixels) {
    // Mode 0Ah (write mode 2, read mode 1) with don't care 0: a read returns FFh and loads
    // the latches; the write paints only the glyph's pixels (mask 81h) in colour 0Eh.
    Put(kSrc, PlanesOf({5, 5, 5, 5, 5, 5, 5, 5}));
    Gc(5, 0x0A);
    Gc(7, 0x00);
    EXPECT_EQ(VgaRead(vga(), kSrc), 0xFF);
    Gc(8, 0x81);
    VgaWrite(vga(), kSrc, 0x0E);
    EXPECT_EQ(At(kSrc), PlanesOf({14, 5, 5, 5, 5, 5, 5, 14}));
}

// ---- write mode 3 ----

struct WriteMode3Case {
    uint8_t function;
    Planes expected;
};

TEST_F(VgaTest, WriteMode3UsesRotatedDataAsMask) {
    // Data 1Eh = 0001 1110 rotated right by 2 = 1000 0111 = 87h; AND bit mask F0h = 80h:
    // only the leftmost pixel is written. Source: set/reset 06h (planes 00 FF FF 00), even
    // though enable set/reset is 05h. Latch: colour 9 (FF 00 00 FF).
    const WriteMode3Case cases[] = {
        // copy: pixel 0 becomes 6, the rest stay 9.
        {0, PlanesOf({6, 9, 9, 9, 9, 9, 9, 9})},
        // XOR: pixel 0 becomes 9 ^ 6 = 15.
        {3, PlanesOf({15, 9, 9, 9, 9, 9, 9, 9})},
    };
    for (const WriteMode3Case& c : cases) {
        SCOPED_TRACE(c.function);
        Put(kSrc, PlanesOf({9, 9, 9, 9, 9, 9, 9, 9}));
        VgaRead(vga(), kSrc);
        Gc(5, 0x03);
        Gc(3, uint8_t(c.function << 3 | 2));
        Gc(0, 0x06);
        Gc(1, 0x05);
        Gc(8, 0xF0);
        VgaWrite(vga(), kSrc, 0x1E);
        EXPECT_EQ(At(kSrc), c.expected);
    }
}

TEST_F(VgaTest, RecolourThroughColourCompareAndWriteMode3) {
    // Mode 0Bh: the read marks the pixels of colour 15, the write puts colour 4 through
    // that mask (the result also serves as the data), the other pixels keep their colour.
    Put(kSrc, PlanesOf({0, 15, 15, 3, 15, 0, 4, 15}));
    Gc(5, 0x0B);
    Gc(2, 0x0F);
    Gc(0, 0x04);
    const uint8_t match = VgaRead(vga(), kSrc);
    EXPECT_EQ(match, 0x69);  // pixels 1, 2, 4, 7
    Gc(8, match);
    VgaWrite(vga(), kSrc, match);
    EXPECT_EQ(At(kSrc), PlanesOf({0, 4, 4, 3, 4, 0, 4, 4}));
}

// ---- reads ----

TEST_F(VgaTest, ReadMode0ReturnsSelectedPlaneAndLoadsAllLatches) {
    Put(kSrc, {0x11, 0x22, 0x44, 0x88});
    const uint8_t expected[] = {0x11, 0x22, 0x44, 0x88};
    for (int map = 0; map < 4; ++map) {
        SCOPED_TRACE(map);
        std::memset(vga().latch, 0, sizeof(vga().latch));
        Gc(4, uint8_t(map));
        EXPECT_EQ(VgaRead(vga(), kSrc), expected[map]);
        EXPECT_EQ(Latches(), (Planes{0x11, 0x22, 0x44, 0x88}));
    }
}

struct ColourCompareCase {
    uint8_t compare;
    uint8_t dont_care;
    uint8_t expected;
};

TEST_F(VgaTest, ReadMode1ComparesColours) {
    // Pixels, left to right: 0 5 5 3 15 5 0 7.
    Put(kSrc, PlanesOf({0, 5, 5, 3, 15, 5, 0, 7}));
    const ColourCompareCase cases[] = {
        {0x05, 0x0F, 0x64},  // colour 5 at pixels 1, 2, 5
        {0x00, 0x0F, 0x82},  // colour 0 at pixels 0, 6
        {0x05, 0x01, 0x7D},  // plane 0 only: odd colours at 1, 2, 3, 4, 5, 7
        {0x07, 0x07, 0x09},  // planes 0-2: low bits 7 at pixels 4 (15) and 7
        {0x0C, 0x08, 0x08},  // plane 3 only, compared with 1: pixel 4
        {0x03, 0x00, 0xFF},  // no plane takes part: every bit matches
    };
    Gc(5, 0x08);
    for (const ColourCompareCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "compare " << int(c.compare) << " don't care " << int(c.dont_care));
        Gc(2, c.compare);
        Gc(7, c.dont_care);
        EXPECT_EQ(VgaRead(vga(), kSrc), c.expected);
    }
    EXPECT_EQ(Latches(), PlanesOf({0, 5, 5, 3, 15, 5, 0, 7}));
}

// ---- a drawing run as the system's driver does it ----

TEST_F(VgaTest, SolidRunAndXorRunRestore) {
    // A run from x = 3 to x = 12 on row 5 over colour 1: two bytes, masks FFh >> 3 = 1Fh and
    // FFh << (7 - 4) = F8h.
    const uint16_t row = 5 * 80;
    Put(row, PlanesOf({1, 1, 1, 1, 1, 1, 1, 1}));
    Put(row + 1, PlanesOf({1, 1, 1, 1, 1, 1, 1, 1}));
    auto run = [&](uint8_t function) {
        Gc(5, 0x00);
        Gc(3, uint8_t(function << 3));
        Gc(1, 0x0F);
        Gc(0, 0x0C);
        Gc(8, 0x1F);
        VgaRead(vga(), row);
        VgaWrite(vga(), row, 0xFF);
        Gc(8, 0xF8);
        VgaRead(vga(), row + 1);
        VgaWrite(vga(), row + 1, 0xFF);
        Gc(1, 0x00);
        Gc(3, 0x00);
        Gc(8, 0xFF);
    };
    run(0);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(VgaPixel(vga(), x, 5), x >= 3 && x <= 12 ? 12 : 1) << "x " << x;
    }
    // XOR twice gives back the picture; once gives 12 ^ 12 = 0 inside the run.
    run(3);
    EXPECT_EQ(VgaPixel(vga(), 3, 5), 0);
    EXPECT_EQ(VgaPixel(vga(), 2, 5), 1);
    run(3);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(VgaPixel(vga(), x, 5), x >= 3 && x <= 12 ? 12 : 1) << "x " << x;
    }
}

// ---- ports ----

TEST_F(VgaTest, IndexDataPortsReachRegisters) {
    Gc(5, 0x0A);
    Gc(8, 0x3C);
    MapMask(0x06);
    EXPECT_EQ(vga().gc[5], 0x0A);
    EXPECT_EQ(vga().gc[8], 0x3C);
    EXPECT_EQ(vga().seq[2], 0x06);
    VgaOut(vga(), 0x3CE, 8);
    EXPECT_EQ(VgaIn(vga(), 0x3CE), 8);
    EXPECT_EQ(VgaIn(vga(), 0x3CF), 0x3C);
    VgaOut(vga(), 0x3C4, 2);
    EXPECT_EQ(VgaIn(vga(), 0x3C5), 0x06);

    // Indexes past the last register reach nothing.
    auto before = std::make_unique<VgaState>(vga());
    Gc(9, 0x77);
    Out16(0x3C4, 5, 0x77);
    EXPECT_EQ(VgaIn(vga(), 0x3CF), 0xFF);
    EXPECT_EQ(std::memcmp(before->gc, vga().gc, sizeof(vga().gc)), 0);
    EXPECT_EQ(std::memcmp(before->seq, vga().seq, sizeof(vga().seq)), 0);
    EXPECT_EQ(VgaIn(vga(), 0x3D0), 0xFF);
}

TEST_F(VgaTest, WordWriteIsItsTwoByteWrites) {
    // Every port of the adapter, indexes in range and past it, in any state of the
    // attribute flip-flop and the DAC's component counter.
    auto bytes = std::make_unique<VgaState>(vga());
    uint32_t seed = 1;
    for (int trial = 0; trial < 2000; ++trial) {
        seed = seed * 1103515245u + 12345u;
        const uint16_t port = uint16_t(0x3C0 + (seed >> 8) % 16);
        const uint8_t index = uint8_t(seed >> 24) % (trial % 2 ? 24 : 256);
        const uint16_t value = uint16_t((seed >> 16 & 0xFF) << 8 | index);
        VgaOutW(vga(), port, value);
        VgaOut(*bytes, port, uint8_t(value));
        VgaOut(*bytes, uint16_t(port + 1), uint8_t(value >> 8));
        ASSERT_EQ(std::memcmp(bytes.get(), state.get(), sizeof(VgaState)), 0)
            << "port " << std::hex << port << " value " << value;
    }
}

TEST_F(VgaTest, AttributeFlipFlop) {
    VgaIn(vga(), 0x3DA);
    VgaOut(vga(), 0x3C0, 0x05);  // index
    VgaOut(vga(), 0x3C0, 0x2A);  // data
    EXPECT_EQ(vga().attr[5], 0x2A);
    VgaOut(vga(), 0x3C0, 0x14);  // index again after data
    VgaOut(vga(), 0x3C0, 0x03);
    EXPECT_EQ(vga().attr[0x14], 0x03);

    // An index written, then 3DAh read: the next write is an index, not data.
    VgaOut(vga(), 0x3C0, 0x03);
    VgaIn(vga(), 0x3DA);
    VgaOut(vga(), 0x3C0, 0x27);  // index 7, palette address source set
    VgaOut(vga(), 0x3C0, 0x11);
    EXPECT_EQ(vga().attr[3], 0x03);
    EXPECT_EQ(vga().attr[7], 0x11);
    EXPECT_EQ(VgaIn(vga(), 0x3C0), 0x27);
    EXPECT_EQ(VgaIn(vga(), 0x3C1), 0x11);

    // Palette registers hold six bits; the others eight.
    VgaOut(vga(), 0x3C0, 0x22);
    VgaOut(vga(), 0x3C0, 0xFF);
    EXPECT_EQ(vga().attr[2], 0x3F);
    VgaOut(vga(), 0x3C0, 0x30);
    VgaOut(vga(), 0x3C0, 0x81);
    EXPECT_EQ(vga().attr[0x10], 0x81);
}

TEST_F(VgaTest, InputStatusAlternatesRetrace) {
    // A wait for retrace and a wait for its end both finish.
    int reads = 0;
    while (!(VgaIn(vga(), 0x3DA) & 0x08) && reads < 4) ++reads;
    while ((VgaIn(vga(), 0x3DA) & 0x08) && reads < 8) ++reads;
    EXPECT_LT(reads, 4);
    EXPECT_EQ(VgaIn(vga(), 0x3BA), 0xFF);  // not decoded in colour modes
}

TEST_F(VgaTest, DacPortsAutoIncrement) {
    VgaOut(vga(), 0x3C8, 0xFE);
    const uint8_t values[] = {1, 2, 3, 4, 5, 0x7F, 7, 8, 9};
    for (uint8_t v : values) VgaOut(vga(), 0x3C9, v);
    // Three components an entry, 6 bits each; the index wraps from FFh to 0.
    EXPECT_EQ(vga().dac[0xFE][0], 1);
    EXPECT_EQ(vga().dac[0xFE][2], 3);
    EXPECT_EQ(vga().dac[0xFF][0], 4);
    EXPECT_EQ(vga().dac[0xFF][2], 0x3F);
    EXPECT_EQ(vga().dac[0x00][0], 7);
    EXPECT_EQ(vga().dac[0x00][2], 9);
    EXPECT_EQ(VgaIn(vga(), 0x3C8), 0x01);
    EXPECT_EQ(VgaIn(vga(), 0x3C7), 0x00);

    VgaOut(vga(), 0x3C7, 0xFF);
    EXPECT_EQ(VgaIn(vga(), 0x3C7), 0x03);
    const uint8_t expected[] = {4, 5, 0x3F, 7, 8, 9};
    for (uint8_t e : expected) EXPECT_EQ(VgaIn(vga(), 0x3C9), e);

    // Setting an index restarts at the red component.
    VgaOut(vga(), 0x3C8, 0x10);
    VgaOut(vga(), 0x3C9, 0x21);
    VgaOut(vga(), 0x3C8, 0x11);
    VgaOut(vga(), 0x3C9, 0x22);
    EXPECT_EQ(vga().dac[0x10][0], 0x21);
    EXPECT_EQ(vga().dac[0x11][0], 0x22);

    VgaOut(vga(), 0x3C6, 0x0F);
    EXPECT_EQ(VgaIn(vga(), 0x3C6), 0x0F);
}

// ---- mode set ----

struct ModeCase {
    uint8_t mode;
    std::array<uint8_t, 9> gc;
    std::array<uint8_t, 21> attr;
    uint8_t misc;
};

TEST_F(VgaTest, SetModeProgramsBiosDefaults) {
    const ModeCase cases[] = {
        {0x12,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
         {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
          0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
         0xE3},
        {0x03,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
         {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
          0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
         0x67},
        {0x07,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF},
         {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18, 0x18,
          0x18, 0x18, 0x18, 0x18, 0x18, 0x0E, 0x00, 0x0F, 0x08, 0x00},
         0xA6},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Dirty everything a mode set must reset; the planes must survive it.
        std::memset(vga().gc, 0x5A, sizeof(vga().gc));
        std::memset(vga().attr, 0x5A, sizeof(vga().attr));
        std::memset(vga().latch, 0x5A, sizeof(vga().latch));
        std::memset(vga().dac, 0x5A, sizeof(vga().dac));
        vga().seq[2] = 0x01;
        vga().dac_pel_mask = 0x0F;
        vga().attr_flipflop = 1;
        vga().planes[2][123] = 0x77;

        VgaSetMode(vga(), c.mode);
        EXPECT_EQ(vga().mode, c.mode);
        EXPECT_EQ(std::memcmp(vga().gc, c.gc.data(), 9), 0);
        EXPECT_EQ(std::memcmp(vga().attr, c.attr.data(), 21), 0);
        EXPECT_EQ(vga().seq[2], 0x0F);
        EXPECT_EQ(Latches(), (Planes{0, 0, 0, 0}));
        EXPECT_EQ(vga().dac_pel_mask, 0xFF);
        EXPECT_EQ(vga().attr_flipflop, 0);
        EXPECT_EQ(VgaIn(vga(), 0x3C0), 0x20);  // palette address source: picture on
        EXPECT_EQ(VgaIn(vga(), 0x3CC), c.misc);
        EXPECT_EQ(vga().planes[2][123], 0x77);
        for (int n = 64; n < 256; ++n) {
            EXPECT_EQ(vga().dac[n][0] | vga().dac[n][1] | vga().dac[n][2], 0) << n;
        }
    }
}

struct DacCase {
    uint8_t entry;
    uint8_t r, g, b;
};

TEST_F(VgaTest, SetModeLoadsEgaColours) {
    // Bits 0-2 are blue, green, red at 2Ah; bits 3-5 add 15h to the same.
    const DacCase cases[] = {
        {0x00, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x2A}, {0x06, 0x2A, 0x2A, 0x00},
        {0x07, 0x2A, 0x2A, 0x2A}, {0x14, 0x2A, 0x15, 0x00}, {0x38, 0x15, 0x15, 0x15},
        {0x3A, 0x15, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F, 0x3F},
    };
    for (uint8_t mode : {0x12, 0x03}) {
        VgaSetMode(vga(), mode);
        for (const DacCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " entry " << int(c.entry));
            EXPECT_EQ(vga().dac[c.entry][0], c.r);
            EXPECT_EQ(vga().dac[c.entry][1], c.g);
            EXPECT_EQ(vga().dac[c.entry][2], c.b);
        }
    }
}

struct ShownCase {
    uint8_t pixel;
    uint32_t rgb;
};

TEST_F(VgaTest, TextModesShowTheirColours) {
    VgaSetMode(vga(), 0x03);
    const ShownCase colour[] = {
        {0, 0x000000}, {1, 0x0000AA}, {6, 0xAA5500}, {7, 0xAAAAAA}, {8, 0x555555}, {15, 0xFFFFFF},
    };
    for (const ShownCase& c : colour)
        EXPECT_EQ(VgaShownColour(vga(), c.pixel), c.rgb) << int(c.pixel);

    // Monochrome: black, normal grey, intensity alone dark grey, bright white.
    VgaSetMode(vga(), 0x07);
    const ShownCase mono[] = {{0, 0x000000}, {7, 0xAAAAAA}, {8, 0x555555}, {15, 0xFFFFFF}};
    for (const ShownCase& c : mono)
        EXPECT_EQ(VgaShownColour(vga(), c.pixel), c.rgb) << int(c.pixel);
    EXPECT_EQ(VgaIn(vga(), 0x3DA), 0xFF);  // the mono adapter's status is at 3BAh
    VgaOut(vga(), 0x3C0, 0x01);
    VgaIn(vga(), 0x3BA);
    EXPECT_EQ(vga().attr_flipflop, 0);
}

TEST_F(VgaTest, UnknownModeChangesNothing) {
    vga().gc[3] = 0x18;
    auto before = std::make_unique<VgaState>(vga());
    EXPECT_FALSE(VgaModeSupported(0x13));
    VgaSetMode(vga(), 0x13);
    EXPECT_EQ(std::memcmp(before.get(), state.get(), sizeof(VgaState)), 0);
    EXPECT_TRUE(VgaModeSupported(0x12));
}

// ---- the shown picture ----

TEST_F(VgaTest, ShownColourFollowsPaletteRegisterAndPlaneEnable) {
    EXPECT_EQ(VgaShownColour(vga(), 3), 0x00AAAAu);
    vga().attr[3] = 0x3F;  // palette register 3 now points at white
    EXPECT_EQ(VgaShownColour(vga(), 3), 0xFFFFFFu);
    EXPECT_EQ(VgaShownColour(vga(), 2), 0x00AA00u);

    // Colour plane enable 0: every pixel shows colour 0's entry (here made blue).
    vga().attr[0] = 0x01;
    vga().attr[0x12] = 0x00;
    for (uint8_t pixel = 0; pixel < 16; ++pixel) EXPECT_EQ(VgaShownColour(vga(), pixel), 0x0000AAu);

    // Plane enable 03h: pixel 15 shows as 3.
    vga().attr[0x12] = 0x03;
    EXPECT_EQ(VgaShownColour(vga(), 15), 0xFFFFFFu);
    EXPECT_EQ(VgaShownColour(vga(), 12), 0x0000AAu);
}

TEST_F(VgaTest, ShownColourScalesDacComponents) {
    const uint8_t values[][2] = {{0x00, 0x00}, {0x01, 0x04}, {0x15, 0x55},
                                 {0x20, 0x82}, {0x2A, 0xAA}, {0x3F, 0xFF}};
    for (const auto& v : values) {
        vga().dac[0][0] = v[0];
        vga().dac[0][1] = v[0];
        vga().dac[0][2] = v[0];
        const uint32_t c = v[1];
        EXPECT_EQ(VgaShownColour(vga(), 0), c << 16 | c << 8 | c) << int(v[0]);
    }
}

struct DacIndexCase {
    bool p54_select;  // mode control bit 7
    uint8_t colour_select;
    uint8_t pel_mask;
    uint8_t index;  // the DAC entry palette register 5 (2Bh) leads to
};

TEST_F(VgaTest, ShownColourFormsDacIndex) {
    const DacIndexCase cases[] = {
        {false, 0x03, 0xFF, 0x2B},  // bits 0-1 of colour select unused: 2Bh
        {true, 0x03, 0xFF, 0x3B},   // 03h << 4 | 0Bh
        {false, 0x0C, 0xFF, 0xEB},  // (0Ch bits 2-3) << 4 = C0h | 2Bh
        {true, 0x0C, 0xFF, 0xCB},   // C0h | 0Bh
        {false, 0x00, 0x0F, 0x0B},  // pel mask 0Fh: 2Bh & 0Fh
    };
    for (const DacIndexCase& c : cases) {
        SCOPED_TRACE(int(c.index));
        std::memset(vga().dac, 0, sizeof(vga().dac));
        vga().dac[c.index][0] = 0x3F;
        vga().attr[5] = 0x2B;
        vga().attr[0x10] = c.p54_select ? 0x81 : 0x01;
        vga().attr[0x14] = c.colour_select;
        vga().dac_pel_mask = c.pel_mask;
        EXPECT_EQ(VgaShownColour(vga(), 5), 0xFF0000u);
    }
}

TEST_F(VgaTest, PixelReadsFourPlanes) {
    // Byte 80 * 2 + 1 holds pixels 8-15 of row 2: colours 1 2 4 8 15 0 3 12.
    Put(80 * 2 + 1, PlanesOf({1, 2, 4, 8, 15, 0, 3, 12}));
    const uint8_t expected[] = {1, 2, 4, 8, 15, 0, 3, 12};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(VgaPixel(vga(), 8 + k, 2), expected[k]) << k;
    EXPECT_EQ(VgaPixel(vga(), 7, 2), 0);
    EXPECT_EQ(VgaPixel(vga(), 8, 1), 0);

    // The last pixel of the screen, and coordinates off the screen.
    vga().planes[3][80 * 479 + 79] = 0x01;
    EXPECT_EQ(VgaPixel(vga(), 639, 479), 8);
    vga().planes[3][80 * 480] = 0xFF;
    EXPECT_EQ(VgaPixel(vga(), 0, 480), 0);
    EXPECT_EQ(VgaPixel(vga(), -1, 0), 0);
    EXPECT_EQ(VgaPixel(vga(), 640, 0), 0);
}

TEST_F(VgaTest, RenderShowsEveryPixelThroughPalette) {
    // Arbitrary plane contents, a shuffled palette and plane enable 07h.
    uint32_t seed = 12345;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 65536; ++i) {
            seed = seed * 1103515245 + 12345;
            vga().planes[p][i] = uint8_t(seed >> 16);
        }
    }
    for (int n = 0; n < 16; ++n) vga().attr[n] = uint8_t((n * 7 + 3) & 0x3F);
    vga().attr[0x12] = 0x07;

    std::vector<uint32_t> rgb(640 * 480);
    VgaRenderGraphics(vga(), rgb.data());
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(rgb[y * 640 + x], VgaShownColour(vga(), VgaPixel(vga(), x, y)))
                << "at " << x << ", " << y;
        }
    }

    // A pixel worked out by hand: (9, 0) is bit 6 of byte 1; colour 13 masked to 5 shows
    // palette register 5 = 26h (bits 1, 2, 5): red 2Ah + 15h, green 2Ah, blue 0 = FFAA00h.
    for (int p = 0; p < 4; ++p) vga().planes[p][1] = (13 >> p) & 1 ? 0x40 : 0x00;
    VgaRenderGraphics(vga(), rgb.data());
    EXPECT_EQ(rgb[9], 0xFFAA00u);
}

}  // namespace
