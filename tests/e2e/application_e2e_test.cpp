// End to end: OR94 under the launcher comes up in graphics with the desktop background and
// goes back to the DOS screen with Alt+X; a missing or damaged resource file gives the
// failure window; a crash leaves the fatal error line on the text screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/orlo_run.h"

namespace fs = std::filesystem;

namespace {

class ApplicationEndToEnd : public e2e::OrloTest {
protected:
    void SetUp() override {
        OrloTest::SetUp();
        home_ = dir_ / "home";
        fs::create_directories(home_ / "ORLO");
    }

    // orlo with no program argument: the launcher C:\ORLO\ORLO.EXE starts OR94.
    e2e::OrloRun Orlo(const std::string& script,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return RunScript(home_, script, {}, env);
    }

    // orlo as above, with the machine's clock set to `clock` ("1994-03-09 19:05:00").
    e2e::OrloRun OrloAt(const std::string& clock, const std::string& script) {
        return RunScript(home_, script, {"--clock", clock});
    }

    // The home's resource file: the built one with `bytes` written at `offset`.
    void ResourceFileWith(size_t offset, const std::string& bytes) {
        fs::copy_file(RESOURCE_FILE, Ovl(), fs::copy_options::overwrite_existing);
        PatchResourceFile(offset, bytes);
    }
    // The home's resource file with `bytes` written at `offset`.
    void PatchResourceFile(size_t offset, const std::string& bytes) {
        std::fstream f(Ovl(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(offset));
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    fs::path Ovl() const { return home_ / "ORLO" / "ORLO.OVL"; }

    fs::path home_;
};

// The black pixels of a PNG file in [x0, x1) x [y0, y1).
int BlackPixels(const std::string& path, int x0, int y0, int x1, int y1) {
    const e2e::PngPicture picture = e2e::ReadPng(path);
    if (picture.rgb.empty()) return -1;
    int black = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) black += picture.At(x, y) == 0;
    return black;
}

// A first start finds no desktop data file: the desktop's defaults come up with the error box
// of the data file, which is answered first (after its beep, which lasts two ticks).
const std::string kFirstStart = "idle\nwait 3\nidle\nkey enter\nidle\n";

// The DOS screen the launcher leaves: its banner on row 1.
const char kBanner[] = "expect-text 1 0 Orlo Version 1.0, a desktop for DOS\n";

TEST_F(ApplicationEndToEnd, ComesUpWithTheDesktopAndAltXGoesBackToTheDosScreen) {
    e2e::OrloRun run = Orlo(kFirstStart + std::string("idle\nexpect-mode 12h\n"
                            "expect-pixel 505 20 3\nexpect-pixel 620 200 3\nexpect-pixel 0 479 3\n"
                            "expect-pixel 639 479 3\nexpect-pixel 90 80 3\n"
                            "screenshot started.png\n"
                            "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n") +
                            kBanner + "screenshot ended.png\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // The desktop palette's colour 3 is shown between the panels; back in text mode the
    // banner is grey on black.
    EXPECT_EQ(e2e::PngPixel(Shot("started.png"), 505, 20), 0xD3D3D3u);
    EXPECT_EQ(e2e::PngPixel(Shot("ended.png"), 1, 1), 0x000000u);
}

TEST_F(ApplicationEndToEnd, TheStoredBackgroundPatternAndColoursAreDrawn) {
    // Settings block: pattern AA 55 ... (the eighth byte not FFh, so the screen is cleared
    // with the background colour 1 first), pattern colour 14.
    ResourceFileWith(1, std::string("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\x03\x01\x0E", 11));
    e2e::OrloRun run = Orlo(kFirstStart + "idle\nexpect-pixel 504 30 14\nexpect-pixel 505 30 1\nexpect-pixel 504 31 1\n"
                            "expect-pixel 505 31 14\nexpect-pixel 639 479 14\n"
                            "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

// The failure window: the checkered colour 10, the white box with its double frame, the
// seven lines in black, the OK button; Enter ends the program.
const char kFailureWindow[] =
    "idle\nexpect-mode 12h\n"
    "expect-pixel 0 0 10\nexpect-pixel 1 0 0\nexpect-pixel 1 1 10\nexpect-pixel 639 479 10\n"
    "expect-pixel 170 125 0\nexpect-pixel 171 126 0\nexpect-pixel 172 127 15\n"
    "expect-pixel 469 354 0\nexpect-pixel 468 353 0\nexpect-pixel 467 352 15\n"
    "expect-pixel 169 124 0\n"
    "expect-pixel 300 318 3\nexpect-pixel 359 329 2\nexpect-pixel 281 306 15\n"
    "screenshot failure.png\n";

TEST_F(ApplicationEndToEnd, AnEmptyResourceFileGivesTheFailureWindow) {
    std::ofstream(Ovl()).flush();
    e2e::OrloRun run = Orlo(std::string(kFailureWindow) + "key enter\nidle\nexpect-mode 3\n" + kBanner);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    // The text: black pixels in the band of the first line.
    EXPECT_GT(BlackPixels(Shot("failure.png"), 190, 145, 450, 162), 100);
    EXPECT_EQ(fs::file_size(Ovl()), 0u) << "the resource file is never written to";
}

TEST_F(ApplicationEndToEnd, ADamagedFontBlockGivesTheFailureWindow) {
    // The first toolkit block (the standard font) claims characters 32 to 255 of 64 rows:
    // far more than its bytes hold.
    ResourceFileWith(106 + 2 + 4, std::string("\xFF\x40", 2));
    // A click on OK ends it too.
    e2e::OrloRun run =
        Orlo(std::string(kFailureWindow) + "click 320 317\nidle\nexpect-mode 3\n" + kBanner);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
}

// The run-time errors the main program is made to end with: the code, and the line it
// writes, whose address is where the program was hit, the same in every run (two runs
// load the program at different places).
TEST_F(ApplicationEndToEnd, ACrashOrAFailedHeapRequestWritesTheSameFatalErrorLineEveryRun) {
    struct Case {
        const char* crash;
        const char* code;
    } cases[] = {{"fault", "216"}, {"heap", "203"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash);
        const std::vector<std::pair<std::string, std::string>> env = {{"ORLO_FORCE_CRASH", c.crash}};
        // The first run shows the line: a check of its length that cannot hold reports what
        // is there.
        const std::string prefix = std::string("R.V. Fatal Error: ") + c.code + ", Address: ";
        e2e::OrloRun first =
            Orlo("idle\nexpect-mode 3\nexpect-text 0 0 " + prefix + "????:????.\n", env);
        const size_t at = first.errors.find("found \"" + prefix);
        ASSERT_NE(at, std::string::npos) << first.errors;
        const std::string address = first.errors.substr(at + 7 + prefix.size(), 9);
        EXPECT_NE(address, "0000:0000");
        ASSERT_EQ(first.errors.substr(at + 7 + prefix.size() + 9, 2), ".\"") << first.errors;

        // The second run writes the same, and so does the run time's own report.
        e2e::OrloRun second = Orlo("idle\nexpect-mode 3\nexpect-text 0 0 " + prefix + address +
                                       ".\nexpect-text 1 0 Runtime error " + c.code + " at " +
                                       address + ".\n",
                                   env);
        EXPECT_EQ(second.exit_code, 0) << second.errors;  // the launcher's own end
    }
}

// ---- the clock and the screen saver ----

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kBlack = 0x000000u;

// The first and last column of (x0, y0)-(x1, y1) with a pixel where hit(x, y) holds;
// (640, -1) when there is none.
template <class Hit>
std::pair<int, int> Columns(int x0, int y0, int x1, int y1, Hit hit) {
    int first = 640, last = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (hit(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Where the text of the clock (190,460)-(505,473) is drawn.
std::pair<int, int> ClockInk(const e2e::PngPicture& p) {
    return Columns(190, 460, 505, 473, [&](int x, int y) { return p.At(x, y) != kWhite; });
}

// Where two pictures differ, in the rows from y0 down.
std::pair<int, int> Differences(const e2e::PngPicture& a, const e2e::PngPicture& b, int y0 = 0) {
    return Columns(0, y0, 639, 479, [&](int x, int y) { return a.At(x, y) != b.At(x, y); });
}

int Count(const e2e::PngPicture& p, uint32_t rgb) {
    return int(std::count(p.rgb.begin(), p.rgb.end(), rgb));
}

// The clock's white box on the white main panel, below the circle panel's band.
const char kClockBox[] = "expect-pixel 190 460 15\nexpect-pixel 505 473 15\nexpect-pixel 189 460 15\n"
                         "expect-pixel 506 473 15\nexpect-pixel 190 452 3\n";

TEST_F(ApplicationEndToEnd, TheClockShowsTheDateAndTimeAndRedrawsTheMinuteAlone) {
    e2e::OrloRun run = OrloAt("1994-03-09 19:05:00",
                              kFirstStart + kClockBox + "screenshot 1905.png\n"
                              "wait 1092\nidle\nscreenshot 1906.png\nkey alt+x\nidle\nkey enter\nidle\n"
                              "expect-mode 3\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const e2e::PngPicture at_1905 = e2e::ReadPng(Shot("1905.png"));
    const e2e::PngPicture at_1906 = e2e::ReadPng(Shot("1906.png"));
    ASSERT_EQ(at_1905.rgb.size(), 640u * 480u);
    ASSERT_EQ(at_1906.rgb.size(), 640u * 480u);
    // "- Wednesday March 9, 1994, 19:05 -" centred: text from well left to well right.
    const auto [first, last] = ClockInk(at_1905);
    EXPECT_GT(first, 200);
    EXPECT_LT(last, 495);
    EXPECT_GT(last - first, 150);
    // Only the last digits of the time changed, at the right end of the line.
    const auto [changed_first, changed_last] = Differences(at_1905, at_1906);
    EXPECT_GT(changed_first, first + (last - first) * 3 / 4);
    EXPECT_LE(changed_last, last);
}

TEST_F(ApplicationEndToEnd, TheClockSpeaksDutchAndTellsTwelveHourTime) {
    const std::string script = kFirstStart + "screenshot clock.png\nkey alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n";
    ASSERT_EQ(OrloAt("1994-03-09 19:05:00", script).exit_code, 0);
    fs::rename(dir_ / "clock.png", dir_ / "english.png");
    ResourceFileWith(32, std::string(1, '\x01'));  // Dutch
    PatchResourceFile(89, std::string(1, '\x00'));  // 12-hour
    e2e::OrloRun run = OrloAt("1994-03-09 19:05:00", script);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const e2e::PngPicture english = e2e::ReadPng(Shot("english.png"));
    const e2e::PngPicture dutch = e2e::ReadPng(Shot("clock.png"));
    ASSERT_EQ(dutch.rgb.size(), 640u * 480u);
    // "- Woensdag 9 Maart 1994, 07:05 PM -" is another line, still in the clock's box (the
    // menu bar above speaks Dutch too).
    const auto [first, last] = Differences(english, dutch, 400);
    EXPECT_GE(first, 190);
    EXPECT_LE(last, 505);
    EXPECT_NE(ClockInk(english), ClockInk(dutch));
}

TEST_F(ApplicationEndToEnd, TheScreenSaverBlanksAfterFiveMinutesAndTheWakingKeyIsLost) {
    e2e::OrloRun run = Orlo(kFirstStart + "wait 5470\nidle\nscreenshot blank.png\n"
                            "key alt+x\nidle\nexpect-mode 12h\nscreenshot woken.png\n"
                            "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const e2e::PngPicture blank = e2e::ReadPng(Shot("blank.png"));
    const e2e::PngPicture woken = e2e::ReadPng(Shot("woken.png"));
    ASSERT_EQ(blank.rgb.size(), 640u * 480u);
    EXPECT_EQ(Count(blank, kBlack), 640 * 480) << "the pointer too";
    EXPECT_EQ(woken.At(505, 20), 0xD3D3D3u);
    EXPECT_EQ(woken.At(300, 466), kWhite);
}

TEST_F(ApplicationEndToEnd, AMouseMovementEndsTheScreenSaver) {
    e2e::OrloRun run = Orlo(kFirstStart + "wait 5470\nidle\nscreenshot blank.png\n"
                            "mouse 100 100\nidle\nscreenshot woken.png\n"
                            "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Count(e2e::ReadPng(Shot("blank.png")), kBlack), 640 * 480);
    EXPECT_EQ(e2e::PngPixel(Shot("woken.png"), 505, 20), 0xD3D3D3u);
}

TEST_F(ApplicationEndToEnd, WithTheScreenSaverSwitchedOffTheScreenStays) {
    ResourceFileWith(43, std::string(1, '\x00'));
    e2e::OrloRun run = Orlo(kFirstStart + "wait 5470\nidle\nscreenshot shown.png\n"
                            "key alt+x\nidle\nkey enter\nidle\nexpect-mode 3\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(e2e::PngPixel(Shot("shown.png"), 505, 20), 0xD3D3D3u);
}

}  // namespace
