// The counted heap: exact figures for strings and sized blocks, the figure back at its start
// when everything is freed, and the failure policy with its hook.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/heap.h"

using namespace orlo;

namespace {

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { start = FreeMemory(); }
    void TearDown() override {
        HeapError = nullptr;
        EXPECT_EQ(FreeMemory(), start) << "a test left memory allocated";
    }
    uint32_t start = 0;
};

TEST_F(HeapTest, StartsWithTheWholeCapacity) { EXPECT_EQ(start, kHeapCapacity); }

TEST_F(HeapTest, HeapStringsCostLengthPlusOne) {
    HeapString name = NewString("Accessories");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(start - FreeMemory(), 12u);
    EXPECT_EQ(PString::FromCounted(name), PString("Accessories"));

    HeapString empty = NewString("");
    ASSERT_NE(empty, nullptr);  // an empty string still gets its 1-byte block
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(start - FreeMemory(), 13u);

    AssignString(name, "Games");  // the old 12 bytes go back, 6 are taken
    EXPECT_EQ(PString::FromCounted(name), PString("Games"));
    EXPECT_EQ(start - FreeMemory(), 7u);

    DisposeString(name);
    DisposeString(empty);
    EXPECT_EQ(name, nullptr);
    DisposeString(name);  // nothing to free
    EXPECT_EQ(FreeMemory(), start);
}

TEST_F(HeapTest, AssignStringOnNilOnlyAllocates) {
    HeapString p = nullptr;
    AssignString(p, "x");
    EXPECT_EQ(start - FreeMemory(), 2u);
    DisposeString(p);
}

TEST_F(HeapTest, SizedBlocksCarryTheirCountInFront) {
    uint8_t* block = nullptr;
    AllocSized(block, 300);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(start - FreeMemory(), 302u);
    EXPECT_EQ(SizedSize(block), 300);
    EXPECT_EQ(block[-2], 300 & 0xFF);  // little-endian, user part only
    EXPECT_EQ(block[-1], 300 >> 8);

    for (int i = 0; i < 300; ++i) block[i] = uint8_t(i * 7);
    uint8_t* copy = DuplicateSized(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block);
    EXPECT_EQ(SizedSize(copy), 300);
    EXPECT_EQ(std::memcmp(copy, block, 300), 0);
    EXPECT_EQ(start - FreeMemory(), 604u);

    FreeSized(block);
    FreeSized(copy);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(copy, nullptr);
    FreeSized(block);
    EXPECT_EQ(SizedSize(nullptr), 0);
    EXPECT_EQ(DuplicateSized(nullptr), nullptr);
}

TEST_F(HeapTest, ZeroSizedBlockIsStillABlock) {
    uint8_t* block = nullptr;
    AllocSized(block, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(SizedSize(block), 0);
    EXPECT_EQ(start - FreeMemory(), 2u);
    FreeSized(block);
}

struct Counted : HeapObject {
    explicit Counted(int v) : value(v) { ++constructed; }
    virtual ~Counted() = default;
    int value;
    static inline int constructed = 0;
};
struct Bigger : Counted {
    Bigger() : Counted(2) {}
    char payload[1000] = {};
};

TEST_F(HeapTest, ObjectsOnTheHeapAreCountedWithTheirDynamicSize) {
    Counted* a = new Counted(1);
    Counted* b = new Bigger;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(start - FreeMemory(), sizeof(Counted) + sizeof(Bigger));
    delete b;  // through the base: the whole object goes back
    delete a;
}

uint32_t asked = 0;
const void* asked_from = nullptr;
void* reserve = nullptr;
bool ReleaseReserve(uint32_t size, const void* caller) {
    asked = size;
    asked_from = caller;
    if (reserve == nullptr) return false;
    HeapFree(reserve);
    reserve = nullptr;
    return true;  // try again
}

TEST_F(HeapTest, ExhaustionGivesNilAfterAskingTheHook) {
    std::vector<void*> blocks;
    while (void* b = HeapAlloc(32 * 1024)) blocks.push_back(b);
    EXPECT_LT(FreeMemory(), 32u * 1024);
    EXPECT_EQ(HeapAlloc(FreeMemory() + 1), nullptr);
    void* rest = HeapAlloc(FreeMemory());  // the last byte can still be had
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeMemory(), 0u);

    // Strings, sized blocks and objects all fail softly.
    EXPECT_EQ(NewString(""), nullptr);
    uint8_t* sized = reinterpret_cast<uint8_t*>(1);
    AllocSized(sized, 1);
    EXPECT_EQ(sized, nullptr);
    Counted::constructed = 0;
    EXPECT_EQ(new Counted(3), nullptr);
    EXPECT_EQ(Counted::constructed, 0);  // no object was built in no memory

    // The hook is asked with the size; when it frees memory the request is tried again.
    HeapError = ReleaseReserve;
    EXPECT_EQ(HeapAlloc(100), nullptr);
    EXPECT_EQ(asked, 100u);
    reserve = rest;
    rest = nullptr;
    void* retried = HeapAlloc(100);
    EXPECT_NE(retried, nullptr);
    EXPECT_EQ(reserve, nullptr);

    HeapFree(retried);
    for (void* b : blocks) HeapFree(b);
}

// Requests of every kind, each made from a function of its own that marks where it is right
// after the request (a call, never a jump), so that the hook's caller can be told apart from
// the heap's own code.
const void* marked = nullptr;
__attribute__((noinline)) void Mark() { marked = __builtin_return_address(0); }
#define REQUEST(name, statement) \
    __attribute__((noinline)) void name() { statement; Mark(); asm volatile(""); }
HeapString kept_string = nullptr;
uint8_t* kept_block = nullptr;
const uint8_t kOneByte[3] = {1, 0, 7};
REQUEST(AskAlloc, HeapFree(HeapAlloc(64)))
REQUEST(AskString, kept_string = NewString("name"))
REQUEST(AskAssign, AssignString(kept_string, "other"))
REQUEST(AskSized, AllocSized(kept_block, 16))
REQUEST(AskDuplicate, kept_block = DuplicateSized(kOneByte + 2))
REQUEST(AskObject, delete new Counted(1))
REQUEST(AskTry, TryAllocSized(kept_block, 16))
#undef REQUEST

TEST_F(HeapTest, TheHookLearnsWhichCodeMadeTheRequestAndTryIsNeverAHeapError) {
    void* hog = HeapAlloc(FreeMemory());
    ASSERT_NE(hog, nullptr);
    HeapError = ReleaseReserve;
    struct Case {
        const char* name;
        void (*request)();
    } cases[] = {{"HeapAlloc", AskAlloc},     {"NewString", AskString},
                 {"AssignString", AskAssign}, {"AllocSized", AskSized},
                 {"DuplicateSized", AskDuplicate}, {"new", AskObject}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked_from = nullptr;
        c.request();
        // The return address lies inside the function that asked, before its mark.
        const auto from = reinterpret_cast<uintptr_t>(asked_from);
        EXPECT_GT(from, reinterpret_cast<uintptr_t>(c.request));
        EXPECT_LT(from, reinterpret_cast<uintptr_t>(marked));
    }
    EXPECT_EQ(kept_string, nullptr);
    EXPECT_EQ(kept_block, nullptr);

    asked = 0;
    AskTry();
    EXPECT_EQ(kept_block, nullptr);
    EXPECT_EQ(asked, 0u) << "TryAllocSized asked the hook";
    HeapFree(hog);
    AskTry();
    EXPECT_NE(kept_block, nullptr);
    FreeSized(kept_block);
}

}  // namespace
