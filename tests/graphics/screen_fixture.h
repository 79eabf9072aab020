// A machine in mode 12h for the driver's tests, and a reference picture to compare the screen
// with: tests paint the picture into VGA memory directly, let the driver draw, change the
// picture by hand the way the drawing should, and compare every pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/vga_driver.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

namespace orlo::test {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// 640 x 480 colour indices.
struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight, 0);

    uint8_t& at(int x, int y) { return px[y * kWidth + x]; }
    uint8_t at(int x, int y) const { return px[y * kWidth + x]; }

    // Every pixel a different-looking colour, so that a pixel that moves or changes shows.
    static Picture Noise(uint32_t seed = 1) {
        Picture p;
        uint32_t v = seed * 2654435761u + 12345;
        for (uint8_t& c : p.px) {
            v ^= v << 13;
            v ^= v >> 17;
            v ^= v << 5;
            c = uint8_t(v & 15);
        }
        return p;
    }
    static Picture Plain(uint8_t colour) {
        Picture p;
        for (uint8_t& c : p.px) c = colour;
        return p;
    }
};

// What the write operation `op` makes of a pixel `old` written with `colour`.
inline uint8_t Combine(uint8_t op, uint8_t old, uint8_t colour) {
    switch (op) {
        case OpAnd: return old & colour;
        case OpOr: return old | colour;
        case OpXor: return old ^ colour;
        default: return colour;
    }
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetVideoMode(0x12, 639, 479);
        SetWriteOperation(OpCopy);
        DirtyFreeRegisters();
    }
    void TearDown() override { SetWriteOperation(OpCopy); }

    platform::VgaState& vga() { return machine_.machine().vga; }

    // The registers whose value between calls is "any" get values no primitive may rely on.
    void DirtyFreeRegisters() {
        platform::OutW(0x3CE, 0x0A00);  // Set/Reset
        platform::OutW(0x3CE, 0x0502);  // Colour Compare
        platform::OutW(0x3CE, 0x0204);  // Read Map Select
    }

    void Show(const Picture& p) {
        for (int pl = 0; pl < 4; ++pl)
            for (int i = 0; i < kWidth * kHeight / 8; ++i) vga().planes[pl][i] = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int pl = 0; pl < 4; ++pl)
                    if ((p.at(x, y) >> pl) & 1)
                        vga().planes[pl][y * 80 + x / 8] |= uint8_t(0x80 >> (x % 8));
    }

    Picture Screen() {
        Picture p;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p.at(x, y) = platform::VgaPixel(vga(), x, y);
        return p;
    }

    // Compares the whole screen, naming the first few wrong pixels.
    ::testing::AssertionResult ScreenIs(const Picture& expected) {
        int wrong = 0;
        ::testing::AssertionResult result = ::testing::AssertionFailure();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t got = platform::VgaPixel(vga(), x, y);
                if (got == expected.at(x, y)) continue;
                if (wrong < 5) {
                    result << "(" << x << ", " << y << ") is " << int(got) << ", expected "
                           << int(expected.at(x, y)) << "; ";
                }
                ++wrong;
            }
        }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return result << wrong << " pixels wrong";
    }

private:
    platform::TestMachine machine_;
};

// The register state every primitive assumes and leaves behind between calls.
inline void ExpectStateBetweenCalls(const platform::VgaState& v) {
    EXPECT_EQ(v.gc[1], 0x00) << "Enable Set/Reset";
    EXPECT_EQ(v.gc[3], 0x00) << "Data Rotate";
    EXPECT_EQ(v.gc[5], 0x00) << "Mode";
    EXPECT_EQ(v.gc[7], 0x0F) << "Colour Don't Care";
    EXPECT_EQ(v.gc[8], 0xFF) << "Bit Mask";
    EXPECT_EQ(v.seq[2], 0x0F) << "Map Mask";
}

}  // namespace orlo::test
