// The VGA model's runs against the byte-at-a-time loops they stand for: for random register
// states and random runs, both give the same four planes, latches and read results.
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

class VgaSpanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = std::make_unique<VgaState>();
        span = std::make_unique<VgaState>();
        loop = std::make_unique<VgaState>();
        VgaSetMode(*base, 0x12);
        for (auto& plane : base->planes)
            for (auto& byte : plane) byte = uint8_t(random());
        // Some stretches of one colour, so that colour compare finds whole matching bytes.
        for (int p = 0; p < 4; ++p) std::memset(base->planes[p] + 4000, p & 1 ? 0xFF : 0, 800);
    }

    uint8_t Pick(std::initializer_list<uint8_t> common) {
        if (random() % 3 == 0) return uint8_t(random());
        return common.begin()[random() % common.size()];
    }

    // The registers the drawing code uses most, and anything else now and then.
    void RandomRegisters(VgaState& vga) {
        vga.gc[0] = uint8_t(random());                                    // set/reset
        vga.gc[1] = Pick({0x00, 0x0F, 0x05});                             // enable set/reset
        vga.gc[2] = uint8_t(random());                                    // colour compare
        vga.gc[3] = Pick({0x00, 0x08, 0x10, 0x18, 0x03});                 // rotate, function
        vga.gc[4] = uint8_t(random());                                    // read map select
        vga.gc[5] = Pick({0x00, 0x01, 0x02, 0x03, 0x08, 0x0A, 0x0B});     // modes
        vga.gc[7] = Pick({0x0F, 0x00, 0x0F, 0x07});                       // colour don't care
        vga.gc[8] = Pick({0xFF, 0xFF, 0x00, 0xAA, 0x0F, 0xF0});           // bit mask
        vga.seq[2] = Pick({0x0F, 0x0F, 0x01, 0x02, 0x04, 0x08, 0x05, 0x00});  // map mask
        for (auto& latch : vga.latch) latch = uint8_t(random());
    }

    uint16_t RandomOffset() {
        switch (random() % 4) {
            case 0: return uint16_t(0x10000 - random() % 64);  // near the end: runs wrap
            case 1: return uint16_t(4000 + random() % 800);      // the one-colour stretch
            default: return uint16_t(random());
        }
    }

    int RandomCount() {
        switch (random() % 5) {
            case 0: return int(random() % 4);
            case 1: return int(random() % 1400);  // across the copy's pieces
            default: return int(random() % 120);
        }
    }

    std::string Describe(const char* op, uint16_t a, uint16_t b, int count) const {
        std::ostringstream s;
        s << op << " " << a << " " << b << " count " << count << " gc";
        for (uint8_t r : span->gc) s << " " << std::hex << int(r);
        s << " map " << int(span->seq[2]);
        return s.str();
    }

    void ExpectSame() {
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(0, std::memcmp(span->planes[p], loop->planes[p], sizeof(span->planes[p])))
                << "plane " << p;
        ASSERT_EQ(0, std::memcmp(span->latch, loop->latch, sizeof(span->latch))) << "latches";
    }

    std::mt19937 random{20};
    std::unique_ptr<VgaState> base, span, loop;
};

TEST_F(VgaSpanTest, RunsMatchByteAtATime) {
    for (int trial = 0; trial < 3000; ++trial) {
        *span = *base;
        RandomRegisters(*span);
        *loop = *span;
        const int count = RandomCount();
        const uint16_t offset = RandomOffset();
        switch (trial % 4) {
            case 0: {
                SCOPED_TRACE(Describe("read", offset, 0, count));
                std::vector<uint8_t> got(size_t(count) + 1, 0xEE), want(size_t(count) + 1, 0xEE);
                VgaReadSpan(*span, offset, got.data(), count);
                for (int i = 0; i < count; ++i) want[size_t(i)] = VgaRead(*loop, uint16_t(offset + i));
                ASSERT_EQ(got, want);
                ExpectSame();
                break;
            }
            case 1: {
                SCOPED_TRACE(Describe("write", offset, 0, count));
                std::vector<uint8_t> values(size_t(count) + 1);
                for (auto& v : values) v = uint8_t(random());
                VgaWriteSpan(*span, offset, values.data(), count);
                for (int i = 0; i < count; ++i) VgaWrite(*loop, uint16_t(offset + i), values[size_t(i)]);
                ExpectSame();
                break;
            }
            case 2: {
                const uint8_t value = uint8_t(random());
                SCOPED_TRACE(Describe("fill", offset, value, count));
                VgaFillSpan(*span, offset, value, count);
                for (int i = 0; i < count; ++i) VgaWrite(*loop, uint16_t(offset + i), value);
                ExpectSame();
                break;
            }
            default: {
                // The destination: the same bytes, close by on either side (overlapping), a
                // row away, or anywhere.
                uint16_t to;
                switch (random() % 4) {
                    case 0: to = offset; break;
                    case 1: to = uint16_t(offset + int(random() % 17) - 8); break;
                    case 2: to = uint16_t(offset + (random() % 2 ? 80 : -80)); break;
                    default: to = RandomOffset(); break;
                }
                SCOPED_TRACE(Describe("copy", offset, to, count));
                VgaCopySpan(*span, offset, to, count);
                for (int i = 0; i < count; ++i)
                    VgaWrite(*loop, uint16_t(to + i), VgaRead(*loop, uint16_t(offset + i)));
                ExpectSame();
                break;
            }
        }
    }
}

TEST_F(VgaSpanTest, RowsMatchTheirSpans) {
    for (int trial = 0; trial < 3000; ++trial) {
        *span = *base;
        RandomRegisters(*span);
        if (trial % 2 == 0) {
            // Half of them in the state of a copy to the screen, the fast path's.
            span->gc[1] = 0x00;
            span->gc[3] = 0x00;
            span->gc[5] = Pick({0x00, 0x08});
            span->gc[8] = 0xFF;
        }
        *loop = *span;
        const int count = RandomCount() % 200, rows = int(random() % 30);
        // Rows a screen row apart, packed, overlapping, or anywhere.
        const int pitches[] = {80, count, 1, int(random() % 300) - 20};
        const int pitch = pitches[random() % 4];
        // The rows in memory packed, a few bytes apart, or one plane's of a saved area.
        const int strides[] = {count, count + int(random() % 40), 4 * count};
        const int stride = strides[random() % 3];
        const uint16_t offset = RandomOffset();
        SCOPED_TRACE(Describe("rows", offset, uint16_t(pitch), count) + " stride " +
                     std::to_string(stride));
        std::vector<uint8_t> values(size_t(stride * rows + count) + 1);
        if (trial % 4 >= 2) {
            // Reads, into a buffer whose gaps between the rows stay as they were.
            std::vector<uint8_t> got(values.size(), 0xEE), want(values.size(), 0xEE);
            VgaReadRows(*span, offset, pitch, got.data(), stride, count, rows);
            for (int r = 0; r < rows; ++r)
                for (int i = 0; i < count; ++i)
                    want[size_t(r * stride + i)] = VgaRead(*loop, uint16_t(offset + r * pitch + i));
            ASSERT_EQ(got, want);
            ExpectSame();
            continue;
        }
        for (auto& v : values) v = uint8_t(random());
        VgaWriteRows(*span, offset, pitch, values.data(), stride, count, rows);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < count; ++i)
                VgaWrite(*loop, uint16_t(offset + r * pitch + i), values[size_t(r * stride + i)]);
        ExpectSame();
    }
}

// Copies of rows: in place (drawing through the latches), a row up or down (scrolling), or
// anywhere, with rows packed, overlapping or apart.
TEST_F(VgaSpanTest, CopiedRowsMatchByteAtATime) {
    for (int trial = 0; trial < 3000; ++trial) {
        *span = *base;
        RandomRegisters(*span);
        *loop = *span;
        const int count = RandomCount() % 200, rows = int(random() % 30);
        const int pitches[] = {80, -80, count, int(random() % 300) - 150};
        const int pitch = pitches[random() % 4];
        const uint16_t from = RandomOffset();
        uint16_t to;
        switch (random() % 3) {
            case 0: to = from; break;
            case 1: to = uint16_t(from + (random() % 2 ? 80 : -80)); break;
            default: to = RandomOffset(); break;
        }
        SCOPED_TRACE(Describe("copy rows", from, to, count) + " pitch " + std::to_string(pitch) +
                     " rows " + std::to_string(rows));
        VgaCopyRows(*span, from, to, pitch, count, rows);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < count; ++i)
                VgaWrite(*loop, uint16_t(to + r * pitch + i), VgaRead(*loop, uint16_t(from + r * pitch + i)));
        ExpectSame();
    }
}

}  // namespace
