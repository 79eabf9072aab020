// The host's command line, script parsing, and the picture it shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "host/frame.h"
#include "host/options.h"
#include "host/script.h"
#include "host/text_font.h"
#include "platform/machine_host.h"
#include "platform/pc.h"

namespace {

// The first word that is not an option names the program, and what follows it belongs to that
// program: "--two" lands in arguments, though an unknown option before the program, such as
// "--bogus" in the next test, is an error.
TEST(Options, CommandLine) {
    std::string error;
    // The value of --drive is one word: letter, "=", directory, then settings parted by commas.
    // Here it splits into drive E on /tmp/x, a label, 124 KB free and the read-only mark.
    auto o = host::ParseOptions({"--headless", "--virtual-time", "--drive",
                                 "E=/tmp/x,label=WORK,free=124,ro", "--scale", "3", "C:\\A.EXE",
                                 "one", "--two"},
                                error);
    // An assertion that stops the test, because the lines below dereference o.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->virtual_time);
    ASSERT_EQ(o->drives.size(), 1u);
    EXPECT_EQ(o->drives[0].letter, 'E');
    EXPECT_EQ(o->drives[0].directory, "/tmp/x");
    EXPECT_EQ(o->drives[0].label, "WORK");
    EXPECT_EQ(o->drives[0].free_kb, 124u);
    EXPECT_TRUE(o->drives[0].read_only);
    EXPECT_EQ(o->scale, 3);
    EXPECT_EQ(o->program, "C:\\A.EXE");
    EXPECT_EQ(o->arguments, (std::vector<std::string>{"one", "--two"}));
}

// Every row must fail by itself: an unknown option, a value that is missing, a drive letter that
// is a digit, an empty directory, an unknown drive setting, a scale of zero, a day that February
// does not have, and words that are no date.
TEST(Options, BadCommandLines) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},          {"--drive"},           {"--drive", "1=/tmp"},
        {"--drive", "E="},    {"--drive", "E=/x,zz"}, {"--scale", "0"},
        {"--clock", "1994-02-30 10:00"}, {"--clock", "yesterday"}, {"--script"},
    };
    for (const auto& args : cases) {
        // A new string for each row, so that the message of an earlier row cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(host::ParseOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// The result is in nanoseconds. For the first date that is 763171200 seconds of whole days plus
// 68700 for 19:05, times 1000000000; the LL on the day number keeps the product in 64 bits.
TEST(Options, ClockIsLocalTimeSinceNineteenSeventy) {
    // 1994-03-09 is day 8833 after 1970-01-01.
    EXPECT_EQ(host::ParseClock("1994-03-09 19:05:00"),
              (8833LL * 86400 + 19 * 3600 + 5 * 60) * 1000000000);
    // The seconds may be left out. 2000 is a leap year, being divisible by 400, so 29 February
    // exists: day 10957 is 1 January, and 59 days later comes 11016.
    EXPECT_EQ(host::ParseClock("2000-02-29 00:00"), 11016LL * 86400 * 1000000000);
    EXPECT_FALSE(host::ParseClock("1999-02-29 00:00"));
    // The last minute before 1980, the year in which DOS dates begin, is refused.
    EXPECT_FALSE(host::ParseClock("1979-12-31 23:59"));
}

// Gives the message of a failed parse, or an empty string when the script parses, so a table can
// hold "" for text that is valid. The "s" is the script name that the messages start with.
std::string ParseError(const std::string& text) {
    std::istringstream in(text);
    std::string error;
    auto commands = host::ParseScript(in, "s", error);
    return commands ? "" : error;
}

TEST(Script, ParsesEveryCommand) {
    std::istringstream in(
        "# all of them\n"
        "key alt+x\n  type Hello, world!\n hold shift\nrelease shift\nmouse 1 2\npress\n"
        "press right\nrelease left\nclick 3 4\ndblclick 5 6\nwait 18\nidle\nscreenshot a.png\n"
        "expect-pixel 1 2 0Fh\nexpect-mode 12h\nexpect-mode 3\nexpect-text 0 0 C:\\> dir\n"
        "expect-file x\nquit\n");
    std::string error;
    auto commands = host::ParseScript(in, "s", error);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 19u);
    EXPECT_EQ((*commands)[1].rest, "Hello, world!");
    EXPECT_EQ((*commands)[1].line, 3);
    // Text at the end of a command is kept whole in rest, blanks included, while the numbers
    // before it go to args.
    EXPECT_EQ((*commands)[16].rest, "C:\\> dir");
    EXPECT_EQ((*commands)[16].args, (std::vector<std::string>{"0", "0"}));
}

// A message is built from the script name, the line number, the reason and the command as written.
// The limits are inclusive, so rows sit just past them: 640 fails where 639 is the last column.
TEST(Script, ErrorsNameTheLine) {
    // Numbers may be hexadecimal with a trailing h: "2h" parses, "10h" is 16 and exceeds 15,
    // "100h" is 256 and exceeds 255. A number too long for an integer must be reported as out of
    // range, not as something that is no number.
    const std::pair<const char*, const char*> cases[] = {
        {"idle\nbogus 1\n", "s:2: unknown command: bogus 1"},
        {"key\n", "s:1: arguments missing: key"},
        {"key nosuchkey\n", "s:1: unknown key \"nosuchkey\": key nosuchkey"},
        {"mouse 1\n", "s:1: arguments missing: mouse 1"},
        {"mouse 1 2 3\n", "s:1: too many arguments: mouse 1 2 3"},
        {"wait soon\n", "s:1: \"soon\" is not a number: wait soon"},
        {"expect-pixel 1 -2 3\n", "s:1: \"-2\" is out of range (0 to 479): expect-pixel 1 -2 3"},
        {"wait 99999999999999999999\n",
         "s:1: \"99999999999999999999\" is out of range (0 to 1573040): wait 99999999999999999999"},
        {"wait 1573041\n", "s:1: \"1573041\" is out of range (0 to 1573040): wait 1573041"},
        {"mouse 640 0\n", "s:1: \"640\" is out of range (0 to 639): mouse 640 0"},
        {"click 0 480\n", "s:1: \"480\" is out of range (0 to 479): click 0 480"},
        {"dblclick 1 2h\n", ""},
        {"expect-pixel 639 479 10h\n",
         "s:1: \"10h\" is out of range (0 to 15): expect-pixel 639 479 10h"},
        {"expect-text 25 0 x\n", "s:1: \"25\" is out of range (0 to 24): expect-text 25 0 x"},
        {"expect-text 24 80 x\n", "s:1: \"80\" is out of range (0 to 79): expect-text 24 80 x"},
        {"expect-mode 100h\n", "s:1: \"100h\" is out of range (0 to 255): expect-mode 100h"},
        {"expect-mode text\n", "s:1: unknown mode: expect-mode text"},
        {"type\n", "s:1: text missing: type"},
        {"press a\n", "s:1: press takes left, right or middle: press a"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ParseError(text), want) << text;
}

// The program acts on the first input it finds (here: it starts another program, which
// takes a while to attach): what the rest of the command gives is queued with that input
// all the same, as from a quick hand.
TEST(Script, TheInputOfACommandArrivesAtOnce) {
    // The counts are queued events, not characters: "aB" needs two more for Shift around the B. A
    // double click has one move and two pairs of press and release, which makes five.
    const std::pair<const char*, uint32_t> cases[] = {
        {"type aB\n", 4},          // a, Shift down, B, Shift up
        {"click 3 4\n", 3},        // move, press, release
        {"dblclick 5 6\n", 5},
    };
    for (const auto& [text, events] : cases) {
        // A new machine for each row, since input_tail is compared with the row's own count and
        // the watcher takes 0 to mean that nothing has been queued yet.
        platform::TestMachine tm;
        platform::Machine& m = tm.machine();
        // Kept so that the watcher can give the foreground back to the same program.
        const int32_t program = m.foreground_pid.load();
        std::istringstream in(text);
        std::string error;
        auto commands = host::ParseScript(in, "s", error);
        ASSERT_TRUE(commands) << error;
        host::ScriptHost sh;
        sh.machine = &m;
        sh.virtual_time = true;
        sh.program_running = [] { return true; };

        std::atomic<uint32_t> seen{0};
        // Tells the main thread that the watcher runs. Without it the whole command could be
        // queued before anyone looks, and the change of foreground would come too late to test
        // anything.
        std::atomic<bool> watching{false};
        std::thread watcher([&] {
            watching = true;
            // The limit lets the watcher end when no input ever comes, so the test fails on the
            // counts and join does not hang.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Spins without sleeping, to change the foreground as soon as possible after the first
            // event.
            while (m.input_tail.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            }
            m.foreground_pid.store(platform::kForegroundStarting);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Read while the other program is still starting. A runner that held back the rest
            // until it had attached would show fewer events here, say 1 of 4, even though the
            // final count came out right.
            seen = m.input_tail.load();
            m.foreground_pid.store(program);
        });
        while (!watching) std::this_thread::yield();
        bool quit = false;
        EXPECT_TRUE(host::ScriptRunner(sh).Run(*commands, "s", error, quit)) << error;
        // Joined before seen is read and before the machine that the thread uses goes out of
        // scope.
        watcher.join();
        EXPECT_EQ(seen.load(), events) << text;
        // Nothing was queued a second time after the foreground came back.
        EXPECT_EQ(m.input_tail.load(), events) << text;
    }
}

// A DOS program that a host program started (a shell) ends: idle is not over until the
// host program, which has the console again, waits for input.
TEST(Script, IdleAfterADosProgramEndsWaitsForTheHostProgramBehindIt) {
    platform::TestMachine tm;
    platform::Machine& m = tm.machine();
    // The child only waits for a signal. It leaves by _exit so that it does not run the exit
    // handlers it inherited from the test program.
    pid_t dos_program = fork();
    if (dos_program == 0) {
        pause();
        _exit(0);
    }
    m.foreground_pid = dos_program;
    m.foreground_attached = 1;
    platform::ForegroundChanged(m);  // busy
    std::atomic<bool> prompted{false};
    host::ScriptHost sh;
    sh.machine = &m;
    sh.virtual_time = true;
    sh.program_running = [] { return true; };
    // The console is reported quiet from the start, so quiet alone must not end the wait;
    // console_waiting is what holds it back until the prompt.
    sh.console_quiet = [](int) { return true; };
    sh.console_waiting = [&] { return prompted.load(); };
    std::thread host_program([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        kill(dos_program, SIGKILL);
        // Reaping matters: a killed child stays as a zombie until then, and its process number
        // still looks alive to kill with signal 0.
        waitpid(dos_program, nullptr, 0);
        // For these 50 ms the DOS program is gone and the host program has not prompted yet. A
        // runner that took the end of the program for idle would return in this gap.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        prompted = true;
    });
    std::istringstream in("idle\n");
    std::string error;
    auto commands = host::ParseScript(in, "s", error);
    bool quit = false;
    EXPECT_TRUE(host::ScriptRunner(sh).Run(*commands, "s", error, quit)) << error;
    // Must come before the join: the thread sets prompted before it ends, so afterwards this would
    // hold however early Run returned.
    EXPECT_TRUE(prompted.load());
    host_program.join();
}

// GoogleTest builds a new fixture for each test, so each starts with its own machine. m refers
// into tm and has to be declared after it.
class FrameTest : public ::testing::Test {
protected:
    platform::TestMachine tm;
    platform::Machine& m = tm.machine();
    host::Picture picture;
};

TEST_F(FrameTest, TextCellsUseTheFontAndAttributeColours) {
    // "A" in bright white on blue in the top-left cell, the cursor away from it.
    platform::PokeW(0xB800, 0, 0x1F41);
    // Int 10h function 02h puts the cursor at row 16, column 16, taken from the two halves of DX.
    platform::Regs r;
    r.ax = 0x0200;
    r.dx = 0x1010;
    platform::Int(0x10, r);
    host::RenderScreen(m, picture, {.pointer = false, .cursor_on = false});
    // 80 by 25 cells of 8 by 16 pixels.
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 8; ++col) {
            // The highest bit of a font row is the leftmost pixel, hence 80h shifted right by the
            // column.
            bool on = host::kTextFont[uint8_t('A')][row] & (0x80 >> col);
            EXPECT_EQ(picture.pixels[size_t(row) * 640 + col], on ? 0xFFFFFFu : 0x0000AAu);
        }
}

TEST_F(FrameTest, PointerIsAndedThenXoredOverTheGraphicsPicture) {
    // The order counts: the mode is set first, then function 0 of Int 33h resets the mouse, which
    // leaves the pointer hidden, and function 1 shows it.
    platform::Regs r;
    r.ax = 0x0012;
    platform::Int(0x10, r);
    r = {};
    platform::Int(0x33, r);
    r.ax = 0x0001;
    platform::Int(0x33, r);
    // A colour-1 background under the pointer; a shape whose first row keeps, clears, inverts
    // and whitens one pixel each.
    for (int p = 0; p < 80 * 480; ++p) m.vga.planes[0][p] = 0xFF;
    // 64 bytes hold 16 words of screen mask followed by 16 of cursor mask. They lie in low memory
    // because the mouse call takes their address as segment and offset.
    platform::FarPtr shape = platform::LowAlloc(64);
    uint16_t masks[32] = {};
    masks[0] = 0xAFFF;   // screen mask: pixels 1 and 3 cleared
    masks[16] = 0x5000;  // cursor mask: pixels 1 and 3 inverted
    // The screen mask is now 2FFFh, with pixels 0, 1 and 3 clear. ANDing colour 1 with it and
    // XORing 5000h gives colours 0, 15, 1, 15 and 1 for the first five pixels.
    masks[0] &= 0x3FFF;  // and pixel 0 cleared too
    std::memcpy(platform::Far(shape), masks, 64);
    // Clearing the registers also makes BX and CX zero, which puts the hot spot at the top left
    // corner of the shape, so mask bit 15 falls on the mouse position itself.
    r = {};
    r.ax = 0x0009;
    r.es = shape.seg;
    r.dx = shape.off;
    platform::Int(0x33, r);
    platform::PushMouse(m, 100, 50, 0);
    r = {};
    r.ax = 0x0003;  // the mouse event is delivered at this call
    platform::Int(0x33, r);
    host::RenderScreen(m, picture);
    // The pixel at x 100, y 50, where the mouse was put.
    const uint32_t* row = &picture.pixels[50 * 640 + 100];
    EXPECT_EQ(row[0], 0x000000u);  // cleared: colour 0
    EXPECT_EQ(row[1], 0xFFFFFFu);  // cleared then inverted: colour 15
    EXPECT_EQ(row[2], 0x0000AAu);  // kept: colour 1
    EXPECT_EQ(row[3], 0xFFFFFFu);
    EXPECT_EQ(row[4], 0x0000AAu);
    EXPECT_EQ(picture.pixels[49 * 640 + 100], 0x0000AAu);  // above the hot spot: untouched
}

}  // namespace
