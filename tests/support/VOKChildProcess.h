#pragma once
// The tests' way to run a second process: the launcher the tool uses too (ChildProcess), under the
// names the tests use.

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

// Tests that start processes also use the platform's process and file calls directly; they take
// those headers from here.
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
#endif

namespace voktest {

using ::ChildProcess;

// Runs the child to its end: its exit status, or -1 when it could not be started. `quiet`: its
// standard output and error go nowhere.
inline int RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    bool quiet = false) {
    std::string why;
    return ChildProcess::Run(program, arguments,
                             quiet ? ChildProcess::Streams::Quiet() : ChildProcess::Streams(), why);
}

}  // namespace voktest
