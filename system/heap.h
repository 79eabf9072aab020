// The counted heap: every block the system allocates comes from here, so that the free
// memory figure (the start-up measurement, the memory report at exit, the help system's
// free-memory check, the figure in the help window) is real.
//
// Capacity. The heap is a fixed 400 KB (409,600 bytes), about what a 640 KB PC left to the
// program's heap once DOS, drivers, the program's code and its stack were loaded. With the
// desktop up (fonts, images, desktop items, icons, the dialog screen saves) well over 111 KB
// stay free, so online help opens; a desktop that really fills it is refused help, and
// requests beyond it fail as they would have.
//
// Counting. A block costs exactly the bytes asked for: a heap string its length + 1, a
// sized block its size + 2. The bookkeeping behind each block is not counted, so when
// everything allocated is freed the free figure is back at its starting value to the byte.
//
// Failure. A request that cannot be met calls `HeapError` (when set) with the size asked
// for and the code address the request came from (the return address of the call into the
// heap); when it returns true the request is tried again (it freed something), otherwise the
// request gives nullptr. The application decides the policy by setting the hook. What the
// program can do without asks through TryAllocSized, which never calls the hook.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/pstring.h"

namespace orlo {

constexpr uint32_t kHeapCapacity = 400 * 1024;

using HeapErrorFunction = bool (*)(uint32_t size, const void* caller);
extern HeapErrorFunction HeapError;

// While one lives, HeapError is not called: a request that cannot be met gives nullptr, for
// code that treats a full heap as damaged input rather than the end of the program.
class QuietHeap {
public:
    QuietHeap() : saved_(HeapError) { HeapError = nullptr; }
    ~QuietHeap() { HeapError = saved_; }
    QuietHeap(const QuietHeap&) = delete;
    QuietHeap& operator=(const QuietHeap&) = delete;

private:
    HeapErrorFunction saved_;
};

// A block of `size` bytes (not cleared), or nullptr. Aligned for any object.
void* HeapAlloc(uint32_t size);
// Returns a block of HeapAlloc; nullptr does nothing. The block knows its own size.
void HeapFree(void* block);

// Total free memory of the heap, in bytes.
uint32_t FreeMemory();

// A base for classes whose objects live on the counted heap: `new` on such a class takes
// its memory from HeapAlloc and gives nullptr (without constructing anything) when the heap
// cannot meet it; `delete` returns it.
struct HeapObject {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept { HeapFree(block); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

// Heap strings: a length byte and the characters, in exactly length + 1 bytes (an empty
// string still gets its 1-byte block). Read one with PString::FromCounted.
using HeapString = uint8_t*;

HeapString NewString(const PString& s);             // nullptr only when the heap is full
void AssignString(HeapString& p, const PString& s);  // frees the old string first
void DisposeString(HeapString& p);                   // p := nullptr

// Sized blocks: a 16-bit byte count in the 2 bytes in front of the address handed out; the
// count covers only the user part, which is bytes (read wider values with memcpy).
void AllocSized(uint8_t*& p, uint16_t size);  // p := nullptr when the heap is full
void TryAllocSized(uint8_t*& p, uint16_t size);  // the same, but HeapError is not asked
uint16_t SizedSize(const uint8_t* p);         // 0 for nullptr
uint8_t* DuplicateSized(const uint8_t* p);    // a copy; nullptr for nullptr
void FreeSized(uint8_t*& p);                  // p := nullptr

}  // namespace orlo
