/*
 * Turns typed text into checked values in two layers. The parsers trim the text, read it with
 * from_chars and report a refusal, as a message or as false. The makers wrap a parser, or a check
 * of their own, in a lambda that returns an empty string on success and the reason for refusal
 * otherwise. Each lambda holds a reference to the caller's variable, so that variable must outlive
 * the Take. Results are mostly built in a local and copied out after the last check, so a refused
 * number or vector leaves the old value in place.
 */
#include "Arguments.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "SnapObjects.h"
#include "TextFormat.h"

namespace arguments {
namespace {
// Strips spaces and tabs only. Text of nothing else comes back empty, which the number parsers
// then refuse.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The input as a message quotes it: on one line, controls shown escaped.
std::string Quoted(const std::string& input) {
    return text::Quoted(input, '\'');
}

std::string FilterProblem(const std::string& input) {
    return "unknown filter " + Quoted(input) + " (use " + FilterNameChoices() + ")";
}
}  // namespace

std::string ParseFloat(const std::string& text, float& value) {
    std::string number = Trimmed(text);
    // from_chars accepts no leading plus, so one is dropped here: "+5" reads as 5, while "++5"
    // still starts with a plus and is refused.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    float parsed = 0;
    // Comparing the stopping point with this end is what refuses trailing text: "1.5x" stops at
    // the x.
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, parsed);
    // from_chars reads the whole number before it says that no float holds it.
    if (number.empty() || result.ptr != end ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
        return Quoted(text) + " is not a number";
    if (result.ec == std::errc::result_out_of_range)
        return Quoted(text) + " is out of range for a float";
    // from_chars reads "inf" and "nan" without an error, so they have to be refused here.
    if (!std::isfinite(parsed)) return Quoted(text) + " is not a finite number";
    value = parsed;
    return {};
}

std::string ParseVector(const std::string& text, VOKMathVectorf& value) {
    float c[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i == 2;
        // A comma must follow the first two parts and must not follow the third: "1,2" fails at
        // the second part, "1,2,3,4" at the third.
        if (last != (comma == std::string::npos))
            return Quoted(text) + " is not three numbers x,y,z";
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        const std::string refused = ParseFloat(part, c[i]);
        if (!refused.empty()) return Quoted(text) + " is not three numbers x,y,z: " + refused;
        // After the third part comma is npos and this wraps to 0, but the loop ends there and
        // start is not read again.
        start = comma + 1;
    }
    value = VOKMathVectorf(c[0], c[1], c[2]);
    return {};
}

// Leaves value untouched when it returns false, and gives no reason; the caller words the refusal.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
    std::string number = Trimmed(text);
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    long long parsed = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, parsed);
    // A number too large for long long sets ec, and "1.5" stops at the point, so both are refused
    // before the range is looked at.
    if (number.empty() || result.ec != std::errc() || result.ptr != end) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

Take Slot(int& slot) {
    return [&slot](const std::string& input) -> std::string {
        long long value = 0;
        if (!ParseInteger(input, 1, 10, value))
            return Quoted(input) + " is not a slot: slots are numbered 1 to 10";
        slot = int(value);
        return {};
    };
}

Take Slots(std::vector<int>& slots) {
    return [&slots](const std::string& input) -> std::string {
        // Each call starts a new list. When a later number is refused, the ones before it stay in
        // the list, so its content counts only after an empty answer.
        slots.clear();
        // The bound is <= so that an empty last piece is still checked: "1," has size 2, start
        // becomes 2 after the first slot, and the empty piece is refused. For "1,2" start ends at
        // 4, past size 3.
        for (std::size_t start = 0; start <= input.size();) {
            const std::size_t comma = std::min(input.find(',', start), input.size());
            int slot = 0;
            const std::string refused = Slot(slot)(input.substr(start, comma - start));
            if (!refused.empty()) return refused;
            // Order and repeats are kept as typed: "3,1,3" gives three entries.
            slots.push_back(slot);
            start = comma + 1;
        }
        return {};
    };
}

Take Vector(VOKMathVectorf& vector) {
    return
        [&vector](const std::string& input) -> std::string { return ParseVector(input, vector); };
}

Take Vector(std::optional<VOKMathVectorf>& vector) {
    return [&vector](const std::string& input) -> std::string {
        VOKMathVectorf value;
        const std::string refused = ParseVector(input, value);
        // Set only on success, so an empty optional still means that no vector was accepted.
        if (refused.empty()) vector = value;
        return refused;
    };
}

Take Positive(float& value) {
    return [&value](const std::string& input) -> std::string {
        float parsed = 0;
        const std::string refused = ParseFloat(input, parsed);
        if (!refused.empty()) return refused;
        if (!(parsed > 0)) return Quoted(input) + " is not above 0";
        value = parsed;
        return {};
    };
}

Take Size(VOKMathVectorf& size) {
    return [&size](const std::string& input) -> std::string {
        const std::string shape = Quoted(input) + " is not two numbers above 0, width,height";
        const std::size_t comma = input.find(',');
        if (comma == std::string::npos) return shape;
        float width = 0, height = 0;
        std::string refused = ParseFloat(input.substr(0, comma), width);
        // Takes everything after the first comma, so "1,2,3" hands "2,3" to ParseFloat, which
        // refuses it.
        if (refused.empty()) refused = ParseFloat(input.substr(comma + 1), height);
        if (!refused.empty()) return shape + ": " + refused;
        if (!(width > 0) || !(height > 0)) return shape;
        size = VOKMathVectorf(width, height, 0);
        return {};
    };
}

Take Filter(VOKImmersiveRestoreFilterType& type) {
    return [&type](const std::string& input) -> std::string {
        return FilterTypeFromName(input, type) ? std::string() : FilterProblem(input);
    };
}

Take Filter(std::optional<VOKImmersiveRestoreFilterType>& type) {
    return [&type](const std::string& input) -> std::string {
        // A local stands in for the optional, which therefore stays as it was when the name is
        // unknown.
        VOKImmersiveRestoreFilterType value = ScreenInModelFilter;
        if (!FilterTypeFromName(input, value)) return FilterProblem(input);
        type = value;
        return {};
    };
}

Take Text(std::string& text, bool required) {
    return [&text, required](const std::string& input) -> std::string {
        if (required && input.empty()) return "must not be empty";
        const std::string refused = text::StorableProblem(input);
        if (!refused.empty()) return refused;
        text = input;
        return {};
    };
}

Take File(std::string& file) {
    return [&file](const std::string& input) -> std::string {
        // Checks only that a name was given; whether the file exists or can be opened is not
        // looked at here.
        if (input.empty()) return "must name a file";
        file = input;
        return {};
    };
}

Take Identifier(std::optional<int>& identifier) {
    return [&identifier](const std::string& input) -> std::string {
        long long id = 0;
        // The upper bound is INT_MAX so that the cast to int below cannot change the number.
        if (!ParseInteger(input, 0, INT_MAX, id))
            return Quoted(input) + " is not a snap identifier (a whole number from 0 to " +
                   std::to_string(INT_MAX) + ")";
        identifier = int(id);
        return {};
    };
}

}  // namespace arguments
