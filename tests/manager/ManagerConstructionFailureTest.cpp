// An exception while the manager is built must reach the caller and leave no manager behind.
// The occupancy table's allocation is made to throw by replacing the global array allocation
// of this test program. On Linux the library's shared object calls the program's replacement;
// a Windows DLL calls the runtime DLL's own, so there the library's import of it is pointed at
// the replacement for the length of the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "VOKManagerFixture.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {
std::atomic<bool> throwOnNextArray{false};
}

void* operator new[](std::size_t size) {
    if (throwOnNextArray.exchange(false)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
#ifdef _WIN32
// Points the imports of one function in a loaded module at a replacement, and back on
// destruction.
class ImportRedirect {
public:
    ImportRedirect(const wchar_t* module, void* original, void* replacement) {
        auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(module));
        if (!base || !original) return;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0) return;
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             d->Name; ++d) {
            for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
                 t->u1.Function; ++t) {
                if (reinterpret_cast<void*>(t->u1.Function) != original) continue;
                Set(t, replacement);
                _patched.push_back(t);
            }
        }
        _original = original;
    }
    ImportRedirect(const ImportRedirect&) = delete;
    ImportRedirect& operator=(const ImportRedirect&) = delete;
    ~ImportRedirect() {
        for (IMAGE_THUNK_DATA* t : _patched) Set(t, _original);
    }
    bool Redirected() const { return !_patched.empty(); }

private:
    static void Set(IMAGE_THUNK_DATA* thunk, void* target) {
        DWORD old = 0;
        VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &old);
        thunk->u1.Function = reinterpret_cast<decltype(thunk->u1.Function)>(target);
        VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, old, &old);
    }

    std::vector<IMAGE_THUNK_DATA*> _patched;
    void* _original = nullptr;
};

// The runtime DLL's operator new[](std::size_t), as the library imports it.
void* RuntimeArrayNew() {
    const char* name = sizeof(std::size_t) == 4 ? "_Znaj" : "_Znay";
    HMODULE runtime = GetModuleHandleW(L"libstdc++-6.dll");
    return runtime ? reinterpret_cast<void*>(GetProcAddress(runtime, name)) : nullptr;
}
#endif
}  // namespace

using ManagerConstructionTest = voktest::ManagerFixture;

TEST_F(ManagerConstructionTest, ExceptionReachesTheCallerAndLeavesNoManager) {
#ifdef _WIN32
    void* (*replacement)(std::size_t) = &::operator new[];
    ImportRedirect redirect(L"VOKImmersiveCameraBase.dll", RuntimeArrayNew(),
                            reinterpret_cast<void*>(replacement));
    ASSERT_TRUE(redirect.Redirected()) << "the library imports no operator new[]";
#endif
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    throwOnNextArray = true;
    EXPECT_THROW(VOKImmersiveSnapManager::GetInstance(), std::bad_alloc);
    EXPECT_FALSE(throwOnNextArray) << "the table was not allocated with new[]";
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);  // the base part was destroyed
    // No manager was kept: the next call builds one.
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager_ = manager;
    EXPECT_EQ(manager->IsSnapAtIndex(1), E_FAIL);
}
