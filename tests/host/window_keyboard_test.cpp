// The window's keyboard, fed SDL key events as the window gets them: keys reach the program,
// Ctrl+F11 writes numbered screenshots and never reaches it.
#include "host/window_keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "host/screenshot.h"
#include "platform/machine_host.h"
#include "platform/vga.h"

namespace fs = std::filesystem;

namespace {

class WindowKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orlo-keyboard-XXXXXX";
        dir_ = mkdtemp(name);
        setenv("XDG_PICTURES_DIR", dir_.c_str(), 1);
        tm_.machine().keyboard_owner = 0;  // no DOS program: unclaimed keys go to the console
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Presses `scancode` with Ctrl held, as SDL reports it, and lets both go again.
    void CtrlPress(SDL_Scancode scancode) {
        keyboard_.Key(SDL_SCANCODE_LCTRL, KMOD_LCTRL, true, true);
        keyboard_.Key(scancode, KMOD_LCTRL, true, true);
        keyboard_.Key(scancode, KMOD_LCTRL, false, true);
        keyboard_.Key(SDL_SCANCODE_LCTRL, KMOD_NONE, false, true);
    }

    fs::path dir_;
    platform::TestMachine tm_;
    std::vector<std::pair<uint16_t, uint8_t>> console_;  // keys nobody claimed
    host::WindowKeyboard keyboard_{tm_.machine(),
                                   [this](uint16_t key, uint8_t flags) {
                                       console_.push_back({key, flags});
                                   }};
};

TEST_F(WindowKeyboardTest, CtrlF11WritesNumberedScreenshotsAndTheKeyGoesNowhere) {
    CtrlPress(SDL_SCANCODE_F11);
    CtrlPress(SDL_SCANCODE_F11);
    EXPECT_TRUE(console_.empty());
    EXPECT_TRUE(fs::exists(dir_ / "orlo" / "orlo-0001.png"));
    EXPECT_TRUE(fs::exists(dir_ / "orlo" / "orlo-0002.png"));

    // The number goes on from the highest there, whatever else lies in the folder.
    fs::remove(dir_ / "orlo" / "orlo-0001.png");
    std::ofstream(dir_ / "orlo" / "orlo-12.png.txt") << "";
    CtrlPress(SDL_SCANCODE_F11);
    EXPECT_TRUE(fs::exists(dir_ / "orlo" / "orlo-0003.png"));

    // Ctrl+F12 and F11 alone are the program's.
    CtrlPress(SDL_SCANCODE_F12);
    keyboard_.Key(SDL_SCANCODE_F11, KMOD_NONE, true, true);
    EXPECT_EQ(console_, (std::vector<std::pair<uint16_t, uint8_t>>{{0x8A00, 0x04}, {0x8500, 0}}));
}

TEST_F(WindowKeyboardTest, AScreenshotIsTheScreenAsShown) {
    platform::Machine& m = tm_.machine();
    m.memory[platform::bda::kTextColour] = 'A';
    m.memory[platform::bda::kTextColour + 1] = 0x1E;
    CtrlPress(SDL_SCANCODE_F11);
    host::Picture shown;
    host::RenderScreen(m, shown, {.pointer = true, .cursor_on = true});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / "orlo" / "orlo-0001.png").c_str()));
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on this little-endian machine
    std::vector<uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(int(image.width), shown.width);
    ASSERT_EQ(int(image.height), shown.height);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    EXPECT_EQ(pixels, shown.pixels);
}

TEST(Screenshot, DirectoryFollowsThePicturesFolder) {
    char name[] = "/tmp/orlo-pictures-XXXXXX";
    fs::path config = mkdtemp(name);
    setenv("HOME", "/home/ann", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_PICTURES_DIR", "/pictures", 1);
    EXPECT_EQ(host::ScreenshotDirectory(), "/pictures/orlo");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(host::ScreenshotDirectory(), "/home/ann/Pictures/orlo");
    std::ofstream(config / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Afbeeldingen\"\n";
    EXPECT_EQ(host::ScreenshotDirectory(), "/home/ann/Afbeeldingen/orlo");
    fs::remove_all(config);
}

}  // namespace
