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

}  // namespace

void* HeapAlloc(uint32_t size) {
    for (;;) {
        if (size <= kHeapCapacity - heap_used) {
            if (void* raw = std::malloc(kHeader + size)) {
                void* block = static_cast<unsigned char*>(raw) + kHeader;
                SizeOf(block) = size;
                heap_used += size;
                return block;
            }
        }
        if (HeapError == nullptr || !HeapError(size)) return nullptr;
    }
}

void HeapFree(void* block) {
    if (block == nullptr) return;
    heap_used -= SizeOf(block);
    std::free(static_cast<unsigned char*>(block) - kHeader);
}

uint32_t FreeMemory() { return kHeapCapacity - heap_used; }

void* HeapObject::operator new(std::size_t size) noexcept {
    if (size > UINT32_MAX) return nullptr;
    return HeapAlloc(uint32_t(size));
}

HeapString NewString(const PString& s) {
    auto* p = static_cast<HeapString>(HeapAlloc(uint32_t(s.size()) + 1));
    if (p) std::memcpy(p, s.counted(), s.size() + 1);
    return p;
}

void AssignString(HeapString& p, const PString& s) {
    DisposeString(p);
    p = NewString(s);
}

void DisposeString(HeapString& p) {
    HeapFree(p);
    p = nullptr;
}

void AllocSized(uint8_t*& p, uint16_t size) {
    auto* block = static_cast<uint8_t*>(HeapAlloc(uint32_t(size) + 2));
    if (block == nullptr) {
        p = nullptr;
        return;
    }
    block[0] = uint8_t(size);
    block[1] = uint8_t(size >> 8);
    p = block + 2;
}

uint16_t SizedSize(const uint8_t* p) {
    if (p == nullptr) return 0;
    return uint16_t(p[-2] | p[-1] << 8);
}

uint8_t* DuplicateSized(const uint8_t* p) {
    if (p == nullptr) return nullptr;
    uint8_t* copy = nullptr;
    AllocSized(copy, SizedSize(p));
    if (copy) std::memcpy(copy, p, SizedSize(p));
    return copy;
}

void FreeSized(uint8_t*& p) {
    if (p != nullptr) HeapFree(p - 2);
    p = nullptr;
}

}  // namespace orlo
