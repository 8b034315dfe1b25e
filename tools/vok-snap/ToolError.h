#pragma once
// The tool's way out of a command: an exit status and the one line that says why.
//   2  bad input: an argument, an option or a file the user gave is not usable; nothing written.
//   1  the library or the repository failed; the line carries the status in words.

#include <stdexcept>
#include <string>

#include "VOKStatus.h"

enum ToolExitStatus { kExitOk = 0, kExitFailure = 1, kExitBadInput = 2 };

class ToolError : public std::runtime_error {
public:
    ToolError(int exitStatus, const std::string& line)
        : std::runtime_error(line), _exitStatus(exitStatus) {}
    int ExitStatus() const { return _exitStatus; }

private:
    int _exitStatus;
};

// Exit 2 with line.
ToolError BadInput(const std::string& line);
// Exit 1: "<what>[: <the repository's last problem, when it has one>] (<status in words>)".
ToolError LibraryFailure(const std::string& what, HRESULT status);
// Writes "vok-snap: " and line, on one line, to standard error: a refusal, or a note of what a
// command left out. Text from outside in line is to be shown with text::OneLine, text::Quoted or
// text::Path already; what is left of controls is escaped here.
void SayOnStandardError(const std::string& line);
// "S_OK: success", "E_FAIL: the operation failed", ... or the hexadecimal value of another.
std::string StatusInWords(HRESULT status);
