#include "TextFormat.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text {

std::string ShortestFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool FloatFromDouble(double value, float& out) {
    if (!std::isfinite(value)) {
        out = static_cast<float>(value);
        return true;
    }
    // Half a unit in the last place beyond the largest float still rounds down to it.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    if (!(std::fabs(value) < limit)) return false;
    if (std::fabs(value) > FLT_MAX)
        out = value > 0 ? FLT_MAX : -FLT_MAX;
    else
        out = static_cast<float>(value);
    return true;
}

std::string TomlFloat(float value) {
    std::string literal = ShortestFloat(value);
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return literal;  // "inf" or "-inf"
    if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    // A reader parses the literal as a double and narrows it: make sure that lands on the
    // same float, else give the double's exact shortest text, which always does.
    float back = 0;
    if (!FloatFromDouble(std::strtod(literal.c_str(), nullptr), back) || back != value) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value));
        literal.assign(buffer, result.ptr);
        if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    }
    return literal;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string fixed = buffer;
    // No "-0.000": a value that rounds to zero is shown as zero.
    if (fixed[0] == '-' && fixed.find_first_not_of("-0.") == std::string::npos) fixed.erase(0, 1);
    return fixed;
}

std::string Vector(const VOKMathVectorf& v, int decimals, int width) {
    std::string out;
    for (const float c : {v.x, v.y, v.z}) {
        const std::string component = Fixed(c, decimals);
        if (!out.empty()) out += ' ';
        if (int(component.size()) < width) out.append(width - component.size(), ' ');
        out += component;
    }
    return out;
}

double Degrees(double radians) {
    return radians * (180.0 / 3.14159265358979323846);
}
double Radians(double degrees) {
    return degrees * (3.14159265358979323846 / 180.0);
}

std::string PadRight(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::string padded = PadRight(text, width);
    return padded.substr(text.size()) + text;
}

std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace text
