// Mode, palette and blanking through the video BIOS, and the register state every primitive
// leaves for the next.
#include <cstring>
#include <functional>
#include <string>

#include "graphics/palettes.h"
#include "graphics/vga_driver.h"
#include "screen_fixture.h"
#include "system/heap.h"

namespace orlo::test {
namespace {

// Runs the driver primitives listed in a table on a noise screen and checks that the registers end
// in the state expected between calls, then tests modes, palettes and blanking by reading back the
// test machine's registers, video memory and BIOS data. The screen fixture first puts a machine
// into mode 12h and dirties the registers no primitive may rely on, so values such as the previous
// mode follow from that setup. Two tables supply the parameterised suites, for primitives and for
// palettes. The palette memory test works without the fixture because it has to start and end
// machines itself.
Rect R(int x1, int y1, int x2, int y2) {
    return Rect{{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}};
}

using ModesTest = ScreenTest;

// ---- register state between calls ----

struct Primitive {
    const char* name;
    std::function<void()> run;
};

// The table's lambdas capture nothing, so the saved block is held here, where SaveRect can set it
// and the suite's TearDown can free it.
uint8_t* g_save = nullptr;

const Primitive kPrimitives[] = {
    {"ClearScreen", [] { ClearScreen(7); }},
    {"GetPixel", [] { GetPixel(100, 100); }},
    {"VerticalLine", [] { VerticalLine(33, 10, 50, 4, 0xFF); }},
    {"VerticalLineDotted", [] { VerticalLine(33, 10, 50, 4, 0x00); }},
    {"HorizontalLine", [] { HorizontalLine(3, 10, 300, 4, 0xAA); }},
    {"FrameRect", [] { FrameRect(R(10, 10, 90, 60), 2); }},
    {"FrameRectXor",
     [] {
         // The write operation stays in force until it is set again, so OpCopy has to be back
         // before the registers are checked.
         SetWriteOperation(OpXor);
         FrameRect(R(10, 10, 90, 60), 2);
         SetWriteOperation(OpCopy);
     }},
    {"FillRect", [] { FillRect(R(5, 5, 200, 100), 6, CheckerPattern); }},
    {"FillRectOr",
     [] {
         SetWriteOperation(OpOr);
         FillRect(R(5, 5, 200, 100), 6, SolidPattern);
         SetWriteOperation(OpCopy);
     }},
    {"ShadeInner", [] { DrawShade(R(10, 10, 200, 100), ShadeInner, 2, 1, SolidPattern); }},
    {"ShadeBar", [] { DrawShade(R(10, 10, 200, 100), ShadeBar, 2, 1, SolidPattern); }},
    {"ShadeDrop", [] { DrawShade(R(10, 10, 200, 100), ShadeDrop, 4, 1, CheckerPattern); }},
    {"RecolourRect",
     [] {
         // Pairs of old and new colour: 0 becomes 15, and 15 becomes 4.
         const uint8_t pairs[] = {0x00, 0x0F, 0x0F, 0x04};
         RecolourRect(R(3, 3, 99, 50), pairs);
     }},
    {"MoveRectPixelsDown", [] { MoveRectPixels(R(10, 10, 50, 30), Point{2, 2}); }},
    {"MoveRectPixelsUp", [] { MoveRectPixels(R(12, 12, 52, 32), Point{-2, -2}); }},
    {"ScrollRectRows", [] { ScrollRectRows(R(10, 20, 300, 200), -16); }},
    {"SaveRect", [] { SaveRect(R(10, 10, 100, 100), g_save); }},
    {"RestoreRect",
     [] {
         // RestoreRect needs a block to work from. Passing true frees that block and leaves g_save
         // null.
         SaveRect(R(10, 10, 100, 100), g_save);
         RestoreRect(g_save, true);
     }},
    {"SetPalette", [] { SetPalette(DesktopPalette); }},
    {"BlankScreen", [] { BlankScreen(); }},
    {"UnblankScreen", [] { UnblankScreen(); }},
    {"SetVideoMode", [] { SetVideoMode(0x12, 639, 479); }},
};

class RegisterStateTest : public ScreenTest, public ::testing::WithParamInterface<Primitive> {
protected:
    void TearDown() override {
        // The SaveRect entry leaves its block allocated, so it is freed here while the fixture is
        // still intact.
        FreeSized(g_save);
        ScreenTest::TearDown();
    }
};

// Six registers are compared; whether the primitive drew the right picture is not checked here.
TEST_P(RegisterStateTest, LeavesTheStateBetweenCalls) {
    Show(Picture::Noise(40));
    GetParam().run();
    ExpectStateBetweenCalls(vga());
}

// The entry names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Every, RegisterStateTest, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- modes ----

TEST_F(ModesTest, SetVideoModeRecordsTheModeItLeaves) {
    // The fixture went from the power-on text mode to 12h.
    EXPECT_EQ(PreviousVideoMode, 0x03);
    EXPECT_EQ(ScreenMaxX, 639);
    EXPECT_EQ(ScreenMaxY, 479);
    EXPECT_EQ(vga().mode, 0x12);

    // The argument is the variable the call itself overwrites: 03h goes in as the new mode and 12h
    // is left in it.
    SetVideoMode(PreviousVideoMode, 79, 24);
    EXPECT_EQ(PreviousVideoMode, 0x12);
    EXPECT_EQ(vga().mode, 0x03);
    // The BIOS keeps the current video mode in its data area at 40h:49h.
    EXPECT_EQ(platform::PeekB(0x40, 0x49), 0x03);
    EXPECT_EQ(ScreenMaxX, 79);
    EXPECT_EQ(ScreenMaxY, 24);

    SetVideoMode(0x12, 639, 479);
    EXPECT_EQ(PreviousVideoMode, 0x03);
    EXPECT_EQ(vga().mode, 0x12);
    EXPECT_EQ(ScreenMaxY, 479);
}

TEST_F(ModesTest, GraphicsModeStartsCleared) {
    // Noise goes in first, so the blank screen must come from the mode set, even though the mode
    // is already 12h.
    Show(Picture::Noise(41));
    SetVideoMode(0x12, 639, 479);
    EXPECT_TRUE(ScreenIs(Picture::Plain(0)));
}

// ---- palettes ----

struct PaletteCase {
    const char* name;
    const Palette* palette;
};

const PaletteCase kPalettes[] = {
    {"Desktop", &DesktopPalette},
    {"TextMode", &TextModePalette},
    {"Picture", &PicturePalette},
};

class SetPaletteTest : public ScreenTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(SetPaletteTest, ProgramsAttributeRegistersAndDac) {
    const Palette& palette = *GetParam().palette;
    platform::VgaState& v = vga();
    // The values run from 3Fh down to 30h and none equals its own index, so a register SetPalette
    // skipped would fail the check below.
    for (int n = 0; n < 16; ++n) v.attr[n] = uint8_t(0x3F - n);  // as another program left them
    v.dac[16][0] = 7;
    SetPalette(palette);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(v.attr[n], n) << "attribute register " << n;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(v.dac[n][c], palette[3 * n + c]) << "DAC " << n;
        // Colour n shows as entry n of the table.
        const uint32_t rgb = platform::VgaShownColour(v, uint8_t(n));
        // This widens the 6-bit red level to 8 bits by repeating its top bits: 63 gives 252 | 3 =
        // 255, and 32 gives 128 | 2 = 130.
        EXPECT_EQ(rgb >> 16 & 0xFF, uint32_t(palette[3 * n] << 2 | palette[3 * n] >> 4));
    }
    EXPECT_EQ(v.dac[16][0], 7) << "entries beyond 15 are left alone";
}

INSTANTIATE_TEST_SUITE_P(All, SetPaletteTest, ::testing::ValuesIn(kPalettes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModesTest, RepeatedPaletteChangesUseNoMoreConventionalMemory) {
    // The first call comes before the first probe, so memory it takes once is not counted as
    // growth.
    SetPalette(DesktopPalette);
    const platform::FarPtr before = platform::LowAlloc(16);
    for (int i = 0; i < 5000; ++i) SetPalette(i % 2 ? TextModePalette : DesktopPalette);
    const platform::FarPtr after = platform::LowAlloc(16);
    ASSERT_FALSE(after.IsNull());
    // The second probe must lie directly behind the 16 bytes of the first; a block kept by any
    // call in the loop would push it further up.
    EXPECT_EQ(after.Linear(), before.Linear() + 16);
}

// A machine started after another one (perhaps mapped at the same address) gets its own
// block: the table never lands in memory the program took for something else.
TEST(PaletteMemoryTest, EachMachineGetsItsOwnBlock) {
    for (int round = 0; round < 3; ++round) {
        // The machine ends with each round, so whatever the driver remembers from the last round
        // refers to memory that is gone.
        platform::TestMachine machine;
        // Later rounds take more than the first one did, over where its table went.
        const uint16_t bytes = round == 0 ? 16 : 1024;
        const platform::FarPtr mine = platform::LowAlloc(bytes);
        std::memset(platform::Far(mine), 0xEE, bytes);
        SetPalette(DesktopPalette);
        for (int i = 0; i < bytes; ++i)
            ASSERT_EQ(platform::Far(mine)[i], 0xEE) << "round " << round << ", byte " << i;
        // The colours must still reach this machine's DAC: red of colour 15 is at its 6-bit
        // maximum.
        EXPECT_EQ(machine.machine().vga.dac[15][0], 63);
    }
}

// ---- blanking ----

TEST_F(ModesTest, BlankShowsColourZeroEverywhereAndUnblankBringsThePictureBack) {
    const Picture picture = Picture::Noise(42);
    Show(picture);
    SetPalette(DesktopPalette);
    // Colour 0 is read before blanking, to have an independent value to compare with.
    const uint32_t black = platform::VgaShownColour(vga(), 0);

    BlankScreen();
    // Attribute register 12h enables the colour planes. With all four off, every pixel is looked
    // up as colour 0 while video memory keeps its contents.
    EXPECT_EQ(vga().attr[0x12], 0x00);
    for (uint8_t c = 0; c < 16; ++c) EXPECT_EQ(platform::VgaShownColour(vga(), c), black);
    EXPECT_TRUE(ScreenIs(picture)) << "the frame buffer is untouched";

    UnblankScreen();
    EXPECT_EQ(vga().attr[0x12], 0x0F);
    EXPECT_EQ(platform::VgaShownColour(vga(), 15), 0xFFFFFFu);
    // Colour 8 has only its plane 3 bit set, so it would show as colour 0 if that plane stayed
    // off.
    EXPECT_EQ(platform::VgaShownColour(vga(), 8), 0x0000FFu);
    EXPECT_TRUE(ScreenIs(picture));
}

}  // namespace
}  // namespace orlo::test
