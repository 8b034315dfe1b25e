#pragma once
// Runs another program as a separate process, with an argument vector (no shell), and waits for
// it: its exit status, or -1 when it could not be started.

#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace voktest {

inline int RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> quoted;
    quoted.push_back(program);
    for (const std::string& a : arguments) quoted.push_back(a);
#if defined(_WIN32)
    // The C runtime joins the vector into one command line: quote each argument.
    for (std::string& a : quoted) a = "\"" + a + "\"";
#endif
    std::vector<char*> argv;
    for (std::string& a : quoted) argv.push_back(a.data());
    argv.push_back(nullptr);
#if defined(_WIN32)
    return static_cast<int>(_spawnv(_P_WAIT, program.c_str(), argv.data()));
#else
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace voktest
