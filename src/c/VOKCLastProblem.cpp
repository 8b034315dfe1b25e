/*
 * Keeps one text for the whole process: building a VOKCLastProblem empties it along with the
 * storage's problem, Set fills it during the call, and Finish settles it from the status.
 */
#include "c/VOKCLastProblem.h"

#include <exception>

#include "VOKSettingRepository.h"

namespace {
std::string& text() {
    static std::string t;
    return t;
}

void Assign(const std::string& value) noexcept {
    try {
        text() = value;
    } catch (const std::exception&) {
        // Running out of memory must not escape a noexcept function, and an empty text is better
        // than a stale reason.
        text().clear();
    }
}
}  // namespace

const std::string& VOKCLastProblem::Text() {
    return text();
}

void VOKCLastProblem::Set(const std::string& reason) noexcept {
    Assign(reason);
}

void VOKCLastProblem::Set(const char* head, const char* tail) noexcept {
    try {
        text() = std::string(head) + tail;
    } catch (const std::exception&) {
        text().clear();
    }
}

VOKCLastProblem::VOKCLastProblem() noexcept {
    text().clear();
    VOKSettingRepository::ClearLastProblem();
}

void VOKCLastProblem::Finish(long status, const char* fallback) noexcept {
    const std::string storage = VOKSettingRepository::GetLastProblem();
    if (status >= 0)
        Assign(storage);
    else if (text().empty())
        Assign(storage.empty() ? std::string(fallback) : storage);
}
