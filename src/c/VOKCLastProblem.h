#pragma once
// The text that the last call of the C interface leaves for VOKC_GetLastProblem: the interface's
// own reason for a refusal, or what the storage said during the call (the reason of a failure,
// the note of a success), or nothing.

#include <string>

class VOKCLastProblem {
public:
    // The text left by the last call.
    static const std::string& Text();
    // The interface's own reason for the call's failure.
    static void Set(const std::string& reason) noexcept;
    // The same for the reason head followed by tail.
    static void Set(const char* head, const char* tail) noexcept;

    // A call begins: the text and the storage's last problem are emptied.
    VOKCLastProblem() noexcept;
    // The call ends with status: a failure keeps a reason set during it, else takes the storage's
    // problem, else fallback; a success takes the storage's note, if any.
    void Finish(long status, const char* fallback) noexcept;
};
