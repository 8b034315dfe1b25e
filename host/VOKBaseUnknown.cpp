/*
 * Implements a reference-counted base object whose interface, type-information and meta-object
 * queries give fixed answers. Construction and destruction keep a process-wide count of live
 * objects, while Release ties an object's lifetime to its own reference count. A separate shared
 * counter makes class-level allocations fail on request before the global allocator is tried.
 */
#include "VOKBaseUnknown.h"

#include <atomic>
#include <new>

namespace {
// Counts constructed objects, not allocations, so a failed allocation leaves it unchanged.
std::atomic<long> liveObjects{0};
std::atomic<int> failingAllocations{0};
}  // namespace

VOKBaseUnknown::VOKBaseUnknown() : _referenceCount(1) {
    ++liveObjects;
}

// The source's references belong to its own holders, so the copy starts at 1.
VOKBaseUnknown::VOKBaseUnknown(const VOKBaseUnknown&) : _referenceCount(1) {
    ++liveObjects;
}

VOKBaseUnknown& VOKBaseUnknown::operator=(const VOKBaseUnknown&) {
    return *this;
}

VOKBaseUnknown::~VOKBaseUnknown() {
    --liveObjects;
}

HRESULT VOKBaseUnknown::QueryInterface(const VOKInterfaceId&, void** object) {
    if (object) *object = nullptr;
    return E_FAIL;
}

unsigned long VOKBaseUnknown::AddRef() {
    return ++_referenceCount;
}

unsigned long VOKBaseUnknown::Release() {
    // Kept in a local because the member no longer exists after the delete.
    const unsigned long left = --_referenceCount;
    if (left == 0) delete this;
    return left;
}

HRESULT VOKBaseUnknown::GetTypeInfoCount(unsigned int* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT VOKBaseUnknown::GetTypeInfo(unsigned int, unsigned long, void** info) {
    if (info) *info = nullptr;
    return E_FAIL;
}

HRESULT VOKBaseUnknown::GetIDsOfNames(const VOKInterfaceId&, char**, unsigned int, unsigned long,
                                      long*) {
    return E_FAIL;
}

HRESULT VOKBaseUnknown::Invoke(long, const VOKInterfaceId&, unsigned long, unsigned short, void*,
                               void*, void*, unsigned int*) {
    return E_FAIL;
}

HRESULT VOKBaseUnknown::QueryInterface(const char*, void** object) {
    if (object) *object = nullptr;
    return E_FAIL;
}

VOKMetaObject* VOKBaseUnknown::GetMetaObject() const {
    return nullptr;
}
int VOKBaseUnknown::IsA(const char*) const {
    return 0;
}
int VOKBaseUnknown::IsAKindOf(const char*) const {
    return 0;
}
VOKBaseUnknown* VOKBaseUnknown::GetImpl(int) const {
    return const_cast<VOKBaseUnknown*>(this);
}
int VOKBaseUnknown::SetImpl(VOKBaseUnknown*) {
    return 0;
}
int VOKBaseUnknown::IsNull() const {
    return 0;
}
int VOKBaseUnknown::IsEqual(const VOKBaseUnknown* other) const {
    return other == this ? 1 : 0;
}
HRESULT VOKBaseUnknown::ChangeComponentState(int, int, int) {
    return E_FAIL;
}

void* VOKBaseUnknown::operator new(std::size_t size) noexcept {
    int pending = failingAllocations.load();
    while (pending > 0) {
        // A failed exchange reloads pending, so the loop rechecks it and concurrent allocations
        // each use up one failure. After FailNextAllocations(2), two allocations yield null and
        // the third reaches the global allocator.
        if (failingAllocations.compare_exchange_weak(pending, pending - 1)) return nullptr;
    }
    return ::operator new(size, std::nothrow);
}

void VOKBaseUnknown::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

long VOKBaseUnknown::GetLiveObjectCount() {
    return liveObjects.load();
}

void VOKBaseUnknown::FailNextAllocations(int count) {
    // Replaces any failures still pending rather than adding to them; a negative count becomes 0.
    failingAllocations = count < 0 ? 0 : count;
}
