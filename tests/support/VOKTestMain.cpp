// The test programs' main in the Windows build, in place of GoogleTest's.
//
// Under Wine a process's other threads are ended asynchronously while its main thread goes on to
// unload the DLLs and end the process, so a thread still there at the exit can crash the exit
// with a segmentation fault after every test has passed (seen on loaded machines and on two
// cores). GoogleTest's thread-local values on Windows start a watcher thread for each thread that
// uses one (SCOPED_TRACE and every failure do), and a watcher ends only when the thread it
// watches ends. So the tests run on a thread of their own: once it has ended, its watcher ends of
// itself, and main waits for every other thread of the process to end before it returns. A thread
// that does not end in time is named and fails the program.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <tlhelp32.h>  // after windows.h, which it needs

#include <cstdio>
#include <vector>

namespace {
struct Run {
    int argc;
    char** argv;
    int status;
};

DWORD WINAPI RunTests(LPVOID param) {
    Run& run = *static_cast<Run*>(param);
    ::testing::InitGoogleTest(&run.argc, run.argv);
    run.status = RUN_ALL_TESTS();
    return 0;
}

// The threads of this process other than the calling one.
std::vector<DWORD> OtherThreads() {
    std::vector<DWORD> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
            entry.th32ThreadID != GetCurrentThreadId())
            threads.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return threads;
}
}  // namespace

int main(int argc, char** argv) {
    std::printf("Running main() from %s\n", __FILE__);
    Run run{argc, argv, 1};
    const HANDLE tests = CreateThread(nullptr, 0, RunTests, &run, 0, nullptr);
    if (!tests) {
        std::fprintf(stderr, "cannot start the tests' thread (Windows error %lu)\n",
                     GetLastError());
        return 1;
    }
    WaitForSingleObject(tests, INFINITE);
    CloseHandle(tests);
    int left = 0;
    for (const DWORD id : OtherThreads()) {
        const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        if (!thread) continue;  // ended already
        if (WaitForSingleObject(thread, 30000) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "thread %lu is still running at the exit\n", id);
            ++left;
        }
        CloseHandle(thread);
    }
    std::fflush(stdout);
    return left ? 1 : run.status;
}
