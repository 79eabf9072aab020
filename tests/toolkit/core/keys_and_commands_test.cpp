// The command queue and the key code tables.
#include <gtest/gtest.h>

#include "toolkit/core/input.h"

using namespace orlo;

namespace {

// Takes one event off the command queue. With nothing waiting, What comes back as evNothing, which
// the tests below use to show that the queue is empty.
Event Command() {
    Event e;
    ReadCommandEvent(e);
    return e;
}

class CommandQueueTest : public ::testing::Test {
protected:
    // The queue is a global, so a command left over from another test would come out ahead of the
    // ones posted here.
    void SetUp() override { CommandQueue = {}; }
};

TEST_F(CommandQueueTest, CommandsComeOutInOrderAndZeroIsNeverQueued) {
    Event e;
    e.What = evKeyDown;
    e.KeyCode = kbEnter;
    PostCommand(5, e, false);
    EXPECT_EQ(e.What, evKeyDown);  // not consumed
    EXPECT_EQ(e.KeyCode, kbEnter);

    e.Position = {3, 4};
    PostCommand(0, e, true);  // queues nothing but empties the event
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(e.Command, 0);
    EXPECT_EQ(e.Source, NoSource);

    PostCommand(6, e, true);
    // The 0 posted between 5 and 6 must leave no entry, or the second read would give 0 instead of
    // 6.
    for (uint16_t want : {5, 6}) {
        Event c = Command();
        EXPECT_EQ(c.What, evCommand);
        EXPECT_EQ(c.Command, want);
        EXPECT_EQ(c.Source, NoSource);
    }
    EXPECT_EQ(Command().What, evNothing);
}

TEST_F(CommandQueueTest, FullQueueKeepsTheFirstThirtyOne) {
    Event e;
    // Nothing is read during the 32 posts, so the queue overflows on the last one. That one is
    // dropped, and 1 to 31 keep their places.
    for (uint16_t cmd = 1; cmd <= 32; ++cmd) PostCommand(cmd, e, false);
    for (uint16_t want = 1; want <= 31; ++want) EXPECT_EQ(Command().Command, want);
    EXPECT_EQ(Command().What, evNothing);  // the 32nd was lost, and stays lost

    PostCommand(40, e, false);  // room again
    EXPECT_EQ(Command().Command, 40);
    EXPECT_EQ(Command().What, evNothing);
}

// A letter gives the same code in either case, 0x1E00 for both 'a' and 'A'. A character without an
// Alt code gives 0.
TEST(KeyCodes, AltKeyCode) {
    struct Case {
        uint8_t ch;
        uint16_t code;
    } cases[] = {
        {'a', 0x1E00}, {'A', 0x1E00}, {'q', 0x1000}, {'P', 0x1900}, {'l', 0x2600},
        {'Z', 0x2C00}, {'m', 0x3200}, {'1', 0x7800}, {'9', 0x8000}, {'0', 0x8100},
        {'-', 0x8200}, {'=', 0x8300}, {0xF0, 0x0200}, {0, 0},      {' ', 0},
        {'[', 0},      {';', 0},      {',', 0},      {0x84, 0},    {0xA0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << int(c.ch));
        EXPECT_EQ(AltKeyCode(c.ch), c.code);
    }
}

// The low byte decides: 0x1F13 and 0x0013 both carry character 13h and become kbLeft. A key
// without a mapped character, such as 0x1F00, comes back unchanged.
TEST(KeyCodes, MapControlKey) {
    struct Case {
        uint16_t key;
        uint16_t mapped;
    } cases[] = {
        {0x1F13, kbLeft},      {0x2004, kbRight},  {0x1205, kbUp},   {0x2D18, kbDown},
        {0x1E01, kbHome},      {0x2106, kbEnd},    {0x2207, kbDel},  {0x2F16, kbIns},
        {0x1312, kbPgUp},      {0x2E03, kbPgDn},   {0x2308, kbBackspace},
        {kbBackspace, kbBackspace},                 // Backspace's own character is 08h
        {0x0013, kbLeft},                           // only the character counts
        {0x1E61, 0x1E61},      {kbLeft, kbLeft},   {kbEnter, kbEnter}, {0x1F00, 0x1F00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "key " << c.key);
        EXPECT_EQ(MapControlKey(c.key), c.mapped);
    }
}

}  // namespace
