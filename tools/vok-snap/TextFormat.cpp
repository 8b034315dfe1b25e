/*
 * Turns numbers and text into the forms the tool prints or writes. The float functions aim at text
 * that reads back as the same value, while Fixed and Vector round for display. The padding
 * functions count characters instead of bytes, so non-ASCII text stays aligned. DecodeUtf8 is the
 * strict decoder beneath the escaping: OneLine, Quoted and Path all go through Shown and differ
 * only in how it treats quote marks and backslashes.
 */
#include "TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "VOKStorableText.h"
#include "VOKStoredFloat.h"

namespace text {

// Without a precision, to_chars gives the shortest text that reads back as this float, so 0.1f is
// "0.1" and not the digits of its double value.
std::string ShortestFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TomlFloat(float value) {
    std::string literal = ShortestFloat(value);
    // NaN is spelled out here because the library may write it with extra text. It also has to
    // leave before the check below, where NaN differs from itself.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return literal;  // "inf" or "-inf"
    // TOML would read "1" as an integer, so it becomes "1.0"; "1e+10" is already a float.
    if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    // A reader parses the literal as a double and narrows it: make sure that lands on the
    // same float, else give the double's exact shortest text, which always does.
    float back = 0;
    if (!VOKStoredFloat::FromDouble(std::strtod(literal.c_str(), nullptr), back) || back != value) {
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
        // A component wider than the column is kept whole. Comparing as int first keeps the
        // unsigned subtraction from wrapping.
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

std::size_t Width(const std::string& text) {
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é" has
    // width 1.
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return characters;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t characters = Width(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::string padded = PadRight(text, width);
    // Cutting the text off the front of its padded form leaves just the spaces, which then go
    // first: "ab" at width 5 gives three spaces and "ab".
    return padded.substr(text.size()) + text;
}

// Returns the character's length in bytes, or 0 when no valid one starts at i; point is meaningful
// only when the result is not 0.
std::size_t DecodeUtf8(const std::string& text, std::size_t i, char32_t& point) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Continuation bytes cannot lead, C0 and C1 could only begin overlong forms, and F5 upwards
    // would exceed U+10FFFF.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // The mask drops the length bits of the lead byte. For C3 A9 it leaves 3, and 3 << 6 | 0x29 is
    // U+00E9.
    point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i + k) & 0x3F);
    }
    // The smallest code point each length may carry; E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool IsNoncharacter(char32_t point) {
    // The second test matches the last two code points of every plane, such as U+1FFFF.
    return (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
}

namespace {
// Besides controls, these are the line and paragraph separators and the marks that reorder text,
// which could make a shown line misleading.
bool ShownEscaped(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string Escape(char32_t point) {
    char buffer[16];
    if (point == '\n') return "\\n";
    if (point == '\r') return "\\r";
    if (point == '\t') return "\\t";
    if (point < 0x80)
        std::snprintf(buffer, sizeof buffer, "\\x%02x", unsigned(point));
    else
        std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(point));
    return buffer;
}

// text with its controls, separators, bidirectional controls and bytes that are not UTF-8 escaped;
// with quote set, that quote mark escaped too and the text's backslashes doubled where they would
// read as an escape (quote 0: the backslashes only; quote -1: backslashes left alone).
std::string Shown(const std::string& text, int quote) {
    std::string out;
    // Where a backslash of the text itself was put: it is doubled when what follows it reads as
    // an escape.
    std::size_t pending = std::string::npos;
    const auto put = [&](const std::string& piece) {
        if (pending != std::string::npos) {
            // An empty piece marks the end of the text, where the closing quote mark, if there is
            // one, comes next.
            const char next = piece.empty() ? char(quote) : piece[0];
            // So the backslash in C:\new is doubled, as \n would read as a line end, while the one
            // in C:\dir stays single.
            if (next != 0 && std::string("\\\"'nrtxu").find(next) != std::string::npos)
                out.insert(pending, 1, '\\');
            pending = std::string::npos;
        }
        out += piece;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = DecodeUtf8(text, i, point);
        if (length == 0) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(text[i]));
            put(buffer);
            ++i;
            continue;
        }
        if (point == '\\' && quote >= 0) {
            put("\\");
            // Taken after put, which may itself have inserted a backslash further back.
            pending = out.size() - 1;
        } else if (quote > 0 && point == char32_t(quote)) {
            put(std::string("\\") + char(quote));
        } else {
            put(ShownEscaped(point) ? Escape(point) : text.substr(i, length));
        }
        i += length;
    }
    put(std::string());  // the end: before a closing quote mark, a backslash is doubled
    return out;
}
}  // namespace

std::string OneLine(const std::string& text) {
    return Shown(text, 0);
}

std::string Quoted(const std::string& text, char quote) {
    return quote + Shown(text, quote) + quote;
}

std::string Path(const std::string& text) {
    return Shown(text, -1);
}

std::string StorableProblem(const std::string& text) {
    if (VOKStorableText::IsStorable(text)) return {};
    // If dropping the zero bytes makes the text storable, they were the only obstacle; a text with
    // both faults is reported as not UTF-8.
    std::string withoutZeros = text;
    withoutZeros.erase(std::remove(withoutZeros.begin(), withoutZeros.end(), '\0'),
                       withoutZeros.end());
    return VOKStorableText::IsStorable(withoutZeros) ? "holds a zero byte" : "is not UTF-8 text";
}

}  // namespace text
