#pragma once
// Counts heap allocations made through the global operator new. A program that links
// AllocationCounter.cpp replaces operator new and delete with counting ones; on ELF platforms the
// shared libraries' allocations come through them too. A Windows DLL calls the runtime DLL's
// operator new, never the program's replacement, so there only the program's own are counted:
// AllocationsVisibleInLibraries says which.

// Allocations made so far.
long AllocationCount();

// True when allocations made inside the shared libraries are counted as well.
constexpr bool AllocationsVisibleInLibraries() {
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}
