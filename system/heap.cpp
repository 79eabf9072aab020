#include "system/heap.h"

#include <cstdlib>
#include <cstring>

namespace orlo {

HeapErrorFunction HeapError = nullptr;

namespace {

// In front of every block: its size, padded so that the block keeps malloc's alignment.
constexpr size_t kHeader = alignof(std::max_align_t) > 8 ? alignof(std::max_align_t) : 8;

uint32_t heap_used = 0;

uint32_t& SizeOf(void* block) {
    return *reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(block) - kHeader);
}

// A block, or nullptr after the hook (when `ask`) has given up. `caller` is the code that
// asked the heap, for the hook.
void* Allocate(uint32_t size, const void* caller, bool ask) {
    for (;;) {
        if (size <= kHeapCapacity - heap_used) {
            if (void* raw = std::malloc(kHeader + size)) {
                void* block = static_cast<unsigned char*>(raw) + kHeader;
                SizeOf(block) = size;
                heap_used += size;
                return block;
            }
        }
        if (!ask || HeapError == nullptr || !HeapError(size, caller)) return nullptr;
    }
}

HeapString CopyString(const PString& s, const void* caller) {
    auto* p = static_cast<HeapString>(Allocate(uint32_t(s.size()) + 1, caller, true));
    if (p) std::memcpy(p, s.counted(), s.size() + 1);
    return p;
}

uint8_t* NewSized(uint16_t size, const void* caller, bool ask) {
    auto* block = static_cast<uint8_t*>(Allocate(uint32_t(size) + 2, caller, ask));
    if (block == nullptr) return nullptr;
    block[0] = uint8_t(size);
    block[1] = uint8_t(size >> 8);
    return block + 2;
}

}  // namespace

// Each way in names its own caller, so that the hook learns who asked, not which part of
// the heap.
#define ORLO_CALLER __builtin_return_address(0)

void* HeapAlloc(uint32_t size) { return Allocate(size, ORLO_CALLER, true); }

void HeapFree(void* block) {
    if (block == nullptr) return;
    heap_used -= SizeOf(block);
    std::free(static_cast<unsigned char*>(block) - kHeader);
}

uint32_t FreeMemory() { return kHeapCapacity - heap_used; }

void* HeapObject::operator new(std::size_t size) noexcept {
    if (size > UINT32_MAX) return nullptr;
    return Allocate(uint32_t(size), ORLO_CALLER, true);
}

HeapString NewString(const PString& s) { return CopyString(s, ORLO_CALLER); }

void AssignString(HeapString& p, const PString& s) {
    DisposeString(p);
    p = CopyString(s, ORLO_CALLER);
}

void DisposeString(HeapString& p) {
    HeapFree(p);
    p = nullptr;
}

void AllocSized(uint8_t*& p, uint16_t size) { p = NewSized(size, ORLO_CALLER, true); }

void TryAllocSized(uint8_t*& p, uint16_t size) { p = NewSized(size, ORLO_CALLER, false); }

uint16_t SizedSize(const uint8_t* p) {
    if (p == nullptr) return 0;
    return uint16_t(p[-2] | p[-1] << 8);
}

uint8_t* DuplicateSized(const uint8_t* p) {
    if (p == nullptr) return nullptr;
    uint8_t* copy = NewSized(SizedSize(p), ORLO_CALLER, true);
    if (copy) std::memcpy(copy, p, SizedSize(p));
    return copy;
}

void FreeSized(uint8_t*& p) {
    if (p != nullptr) HeapFree(p - 2);
    p = nullptr;
}

}  // namespace orlo
