#include "Arguments.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "SnapObjects.h"

namespace arguments {
namespace {
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
}  // namespace

bool ParseFloat(const std::string& text, float& value) {
    std::string number = Trimmed(text);
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    if (number.empty()) return false;
    float parsed = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseVector(const std::string& text, VOKMathVectorf& value) {
    float c[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 2;
        if (last != (comma == std::string::npos)) return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseFloat(part, c[i])) return false;
        start = comma + 1;
    }
    value = VOKMathVectorf(c[0], c[1], c[2]);
    return true;
}

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
    std::string number = Trimmed(text);
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    long long parsed = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, parsed);
    if (number.empty() || result.ec != std::errc() || result.ptr != end) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

CLI::Validator Slot() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            long long slot = 0;
            if (ParseInteger(input, 1, 10, slot)) return {};
            return "'" + input + "' is not a slot: slots are numbered 1 to 10";
        },
        "1..10");
}

CLI::Validator Vector() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            VOKMathVectorf v;
            if (ParseVector(input, v)) return {};
            return "'" + input + "' is not three numbers x,y,z";
        },
        "X,Y,Z");
}

CLI::Validator Number(bool positive) {
    return CLI::Validator(
        [positive](std::string& input) -> std::string {
            float value = 0;
            if (!ParseFloat(input, value)) return "'" + input + "' is not a number";
            if (positive && !(value > 0)) return "'" + input + "' is not above 0";
            return {};
        },
        positive ? "NUMBER>0" : "NUMBER");
}

CLI::Validator Filter() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            VOKImmersiveRestoreFilterType type;
            if (FilterTypeFromName(input, type)) return {};
            return "unknown filter '" + input + "' (use " + FilterNameChoices() + ")";
        },
        "FILTER");
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            return input.empty() ? std::string("must not be empty") : std::string();
        },
        "");
}

CLI::Validator Identifier() {
    return CLI::Validator(
        [](std::string& input) -> std::string {
            long long id = 0;
            if (ParseInteger(input, 0, INT_MAX, id)) return {};
            return "'" + input + "' is not a snap identifier (a whole number from 0 up)";
        },
        "ID>=0");
}

}  // namespace arguments
