#include "detail/VOKSettingFormat.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {
const char kHeader[] =
    "# Settings repository: one key per entry. A value's type is its kind: \"text\" is a\n"
    "# string, a number with a decimal point or an exponent (or inf, nan) a 32-bit float, a\n"
    "# whole number a 32-bit integer. Saving rewrites this file and keeps the keys it did not\n"
    "# change, but not comments.\n";

bool IsBare(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

// A number's text stays a TOML float only with a decimal point or an exponent.
void AppendNumber(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
    if (std::find_if(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end)
        out += ".0";
}

// A parser's message as one printable line: control characters become spaces, and bytes that
// are not UTF-8 question marks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
    }
    if (!VOKSettingFormat::IsValidUtf8(line)) {
        for (char& c : line) {
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        }
    }
    return line;
}
}  // namespace

bool VOKSettingFormat::Parse(const std::string& text, const std::string& path, toml::table& table,
                             std::string& problem) {
    toml::parse_result result = toml::parse(std::string_view(text), std::string_view(path));
    if (!result) {
        const toml::parse_error& error = result.error();
        problem = path + ": line " + std::to_string(error.source().begin.line) + ", column " +
                  std::to_string(error.source().begin.column) + ": " + OneLine(error.description());
        return false;
    }
    table = std::move(result).table();
    return true;
}

std::string VOKSettingFormat::Format(const toml::table& table,
                                     const std::set<std::string>& floatKeys) {
    std::string out = kHeader;
    toml::table others;
    for (const auto& [key, node] : table) {
        const std::string_view name = key.str();
        if (const auto* text = node.as_string()) {
            AppendKey(out, name);
            out += " = ";
            AppendString(out, text->get());
        } else if (const auto* integer = node.as_integer()) {
            AppendKey(out, name);
            out += " = ";
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, integer->get()).ptr;
            out.append(buffer, end);
        } else if (const auto* number = node.as_floating_point()) {
            AppendKey(out, name);
            out += " = ";
            float single;
            if (floatKeys.count(std::string(name)) && ToFloat(number->get(), single))
                AppendFloat(out, single);
            else
                AppendDouble(out, number->get());
        } else {
            others.insert(key, node);
            continue;
        }
        out += '\n';
    }
    // Values of other kinds follow, as TOML writes them; their tables come last anyway.
    if (!others.empty()) {
        std::ostringstream text;
        text << toml::toml_formatter(others);
        out += '\n';
        out += text.str();
        out += '\n';
    }
    return out;
}

bool VOKSettingFormat::IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int follow;
        unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (end - p < follow) return false;
        if (*p < low || *p > high) return false;
        for (int k = 1; k < follow; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
        }
        p += follow;
    }
    return true;
}

bool VOKSettingFormat::ToFloat(double value, float& result) {
    if (std::isnan(value) || std::isinf(value)) {
        result = static_cast<float>(value);
        return true;
    }
    // Halfway between the largest float and the next power of two: from there on, rounding to
    // nearest gives infinity.
    const double overflow = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const double magnitude = std::fabs(value);
    if (magnitude >= overflow) return false;
    // Converting a value beyond the largest float is not defined; round it by hand.
    if (magnitude > FLT_MAX)
        result = value > 0 ? FLT_MAX : -FLT_MAX;
    else
        result = static_cast<float>(value);
    return true;
}

bool VOKSettingFormat::ToInt(std::int64_t value, int& result) {
    if (value < INT32_MIN || value > INT32_MAX) return false;
    result = static_cast<int>(value);
    return true;
}

void VOKSettingFormat::AppendKey(std::string& out, std::string_view key) {
    if (IsBare(key))
        out += key;
    else
        AppendString(out, key);
}

void VOKSettingFormat::AppendString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void VOKSettingFormat::AppendFloat(std::string& out, float value) {
    if (std::isnan(value) || std::isinf(value)) {
        AppendDouble(out, static_cast<double>(value));
        return;
    }
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // The file is read back as doubles and then rounded to float; that double rounding can
    // miss the float for the shortest text (7.038531e-26 is the one such float). Check it, and
    // write the exact double when it does.
    double back = 0.0;
    float again = 0.0f;
    if (std::from_chars(buffer, end, back).ec == std::errc() && ToFloat(back, again) &&
        std::memcmp(&again, &value, sizeof value) == 0) {
        AppendNumber(out, buffer, end);
        return;
    }
    AppendDouble(out, static_cast<double>(value));
}

void VOKSettingFormat::AppendDouble(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
    } else {
        char buffer[64];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        AppendNumber(out, buffer, end);
    }
}
