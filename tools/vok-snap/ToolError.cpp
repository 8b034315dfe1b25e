/*
 * Builds the exceptions that end a command with an exit status, and prints the tool's lines on
 * standard error. BadInput and LibraryFailure return the ToolError and do not throw it, so the
 * throw stands at the caller.
 */
#include "ToolError.h"

#include <cstdio>
#include <iostream>

#include "TextFormat.h"

#include "VOKSettingRepository.h"

ToolError BadInput(const std::string& line) {
    return ToolError(kExitBadInput, line);
}

ToolError LibraryFailure(const std::string& what, HRESULT status) {
    std::string line = what;
    const std::string problem = VOKSettingRepository::GetLastProblem();
    if (!problem.empty()) line += ": " + problem;
    return ToolError(kExitFailure, line + " (" + StatusInWords(status) + ")");
}

void SayOnStandardError(const std::string& line) {
    std::cout.flush();  // what came before it first
    std::cerr << "vok-snap: " << text::Path(line) << '\n';
}

std::string StatusInWords(HRESULT status) {
    switch (status) {
        case S_OK:
            return "S_OK: success";
        case E_FAIL:
            return "E_FAIL: the operation failed";
        case E_INVALIDARG:
            return "E_INVALIDARG: an argument was refused";
        default: {
            char text[32];
            // The cast through a 32-bit unsigned type keeps a negative status at eight digits
            // where long has 64 bits: -1 gives 0xFFFFFFFF.
            std::snprintf(text, sizeof text, "status 0x%08lX",
                          static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
            return text;
        }
    }
}
