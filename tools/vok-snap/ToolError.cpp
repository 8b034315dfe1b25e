#include "ToolError.h"

#include <cstdio>

#include "VOKSettingRepository.h"

ToolError BadInput(const std::string& line) {
    return ToolError(kExitBadInput, line);
}

ToolError LibraryFailure(const std::string& what, HRESULT status) {
    std::string line = what + ": " + StatusInWords(status);
    const std::string problem = VOKSettingRepository::GetLastProblem();
    if (!problem.empty()) line += " (" + problem + ")";
    return ToolError(kExitFailure, line);
}

std::string StatusInWords(HRESULT status) {
    switch (status) {
        case S_OK:
            return "S_OK (success)";
        case E_FAIL:
            return "E_FAIL (the operation failed)";
        case E_INVALIDARG:
            return "E_INVALIDARG (an argument was refused)";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "status 0x%08lX",
                          static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
            return text;
        }
    }
}
