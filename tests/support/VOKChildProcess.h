#pragma once
// A program run as a separate process, started by path with an argument vector (never through a
// shell), for tests that need a second process: started, waited for, or killed.

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace voktest {

namespace fs = std::filesystem;

// A program run as a separate process, started by path with an argument vector.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (Running()) {
            Kill();
            Wait();
        }
    }

    // `quiet`: its standard output and error go nowhere.
    bool Start(const fs::path& program, const std::vector<std::string>& arguments,
               bool quiet = false) {
#ifdef _WIN32
        std::wstring line = L"\"" + program.wstring() + L"\"";
        for (const std::string& argument : arguments)
            line += L" \"" + fs::u8path(argument).wstring() + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        HANDLE nowhere = INVALID_HANDLE_VALUE;
        if (quiet) {
            SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
            nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = startup.hStdError = nowhere;
        }
        PROCESS_INFORMATION information = {};
        const BOOL started = CreateProcessW(program.wstring().c_str(), &line[0], nullptr, nullptr,
                                            quiet, 0, nullptr, nullptr, &startup, &information);
        if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
        if (!started) return false;
        CloseHandle(information.hThread);
        _process = information.hProcess;
#else
        std::vector<std::string> all = {program.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (quiet) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        const int failed =
            posix_spawn(&_pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) return false;
#endif
        _running = true;
        return true;
    }

    bool Running() const {
        return _running;
    }

    // Stops it at once (SIGKILL; TerminateProcess on Windows).
    void Kill() {
        if (!_running) return;
#ifdef _WIN32
        TerminateProcess(_process, 137);
#else
        ::kill(_pid, SIGKILL);
#endif
    }

    // True, with its status as Wait gives it, once it has ended; false while it runs.
    bool Ended(int& status) {
        if (!_running) return true;
#ifdef _WIN32
        if (WaitForSingleObject(_process, 0) != WAIT_OBJECT_0) return false;
#else
        int raw = 0;
        const pid_t got = waitpid(_pid, &raw, WNOHANG);
        if (got == 0) return false;
        if (got == _pid) {
            _running = false;
            status = WIFEXITED(raw)     ? WEXITSTATUS(raw)
                     : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                        : -1;
            return true;
        }
#endif
        status = Wait();
        return true;
    }

    // Its exit status; 128 + the signal that ended it; -1 when it could not be waited for.
    int Wait() {
        if (!_running) return -1;
        _running = false;
#ifdef _WIN32
        WaitForSingleObject(_process, INFINITE);
        DWORD status = 1;
        GetExitCodeProcess(_process, &status);
        CloseHandle(_process);
        return int(status);
#else
        int status = 0;
        pid_t got;
        do {
            got = waitpid(_pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got != _pid) return -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
#endif
    }

private:
    bool _running = false;
#ifdef _WIN32
    HANDLE _process = nullptr;
#else
    pid_t _pid = 0;
#endif
};

// Runs the child to its end: its exit status, or -1 when it could not be started.
inline int RunToEnd(const fs::path& program, const std::vector<std::string>& arguments,
                    bool quiet = false) {
    ChildProcess child;
    if (!child.Start(program, arguments, quiet)) return -1;
    return child.Wait();
}

}  // namespace voktest
