/*
 * Turns TOML text into a table, nodes into strings, 32-bit integers and floats, and values back
 * into TOML text. Parse checks the nesting depth before the parser runs; the Read overloads and
 * Holds then convert nodes, refusing numbers that do not fit the type asked for. Writing goes the
 * other way: Format writes a whole file through AppendTable and AppendValue, which call each
 * other's helpers down through nested arrays and tables and append to the caller's string. The
 * writers keep a value's kind visible in its text, so that a float is not read back as an integer.
 * No state is kept between calls.
 */
#include "detail/VOKSettingFormat.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "VOKTomlNesting.h"

namespace {
const char kHeader[] =
    "# Settings repository: one key per entry. A value's type is its kind: \"text\" is a\n"
    "# string, a number with a decimal point or an exponent (or inf, nan) a 32-bit float, a\n"
    "# whole number a 32-bit integer (or a float, where a float is asked for). A save changes\n"
    "# only the entries it writes, in place, and adds new ones at the end; comments and\n"
    "# everything else stay as written.\n";

// Compared by ASCII ranges, since TOML's bare keys are ASCII whatever the locale. A dot is not
// bare: a.b without quotes would be read as the key b in a table a. An empty key needs quotes too.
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
    // The shortest text of 5.0 is 5, which would be read back as an integer, so it becomes 5.0;
    // 1e+20 already has an exponent and stays. Infinity and NaN must not come here, as inf would
    // turn into inf.0.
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
    // One bad byte turns the non-ASCII bytes of the whole line into question marks, the
    // well-formed characters included.
    if (!VOKSettingFormat::IsValidUtf8(line)) {
        for (char& c : line) {
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        }
    }
    return line;
}
}  // namespace

// table is replaced only on success and problem written only on failure, so a caller's table
// survives a text that does not parse.
bool VOKSettingFormat::Parse(const std::string& text, const std::string& path, toml::table& table,
                             std::string& problem) {
    // Refused before toml++ sees it: the parser would recurse once per level.
    std::size_t line = 0, column = 0;
    if (VOKTomlNesting::TooDeep(text, line, column)) {
        problem = path + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ": tables and arrays nested deeper than " +
                  std::to_string(VOKTomlNesting::kLimit) + " levels";
        return false;
    }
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
    // The entries of this repository: strings, integers and floats at top level.
    bool others = false;
    for (const auto& [key, node] : table) {
        const std::string_view name = key.str();
        const auto* number = node.as_floating_point();
        float single;
        // A key in floatKeys is rounded to float and written in its shortest text, so a stored
        // 0.10000000149011612 becomes 0.1. A number beyond the float range, such as 1e300, and a
        // float under another key keep their double value in the next branch.
        if (number && floatKeys.count(std::string(name)) && ToFloat(number->get(), single)) {
            AppendKey(out, name);
            out += " = ";
            AppendFloat(out, single);
            out += '\n';
        } else if (node.is_string() || node.is_integer() || number) {
            AppendKey(out, name);
            out += " = ";
            AppendValue(out, node);
            out += '\n';
        } else {
            others = true;
        }
    }
    // Whatever else others wrote follows, so that it is kept (toml++'s own writer is not used:
    // it can print a key bare that needs quotes, and lose text in its literal strings).
    if (others) {
        // Copied into a table of its own so that AppendTable does not write the entries above
        // twice. It has to come last: a key written after a [section] line would belong to that
        // section.
        toml::table rest;
        for (const auto& [key, node] : table) {
            if (!node.is_string() && !node.is_integer() && !node.is_floating_point())
                rest.insert(key, node);
        }
        out += '\n';
        AppendTable(out, rest, std::string());
    }
    return out;
}

namespace {
// An array written as a sequence of [[path]] sections rather than inline.
bool IsSectionArray(const toml::node& node) {
    // An empty array has no [[path]] form and is written inline as []. One element that is not a
    // table, or is an inline one, also keeps the whole array inline.
    const toml::array* array = node.as_array();
    if (!array || array->empty()) return false;
    for (const toml::node& element : *array) {
        if (!element.is_table() || element.as_table()->is_inline()) return false;
    }
    return true;
}

}  // namespace

std::string VOKSettingFormat::Header() {
    return kHeader;
}

bool VOKSettingFormat::IsSection(const toml::node& node) {
    return (node.is_table() && !node.as_table()->is_inline()) || IsSectionArray(node);
}

namespace {
void AppendDigits(std::string& out, unsigned value, int width) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    for (int pad = width - static_cast<int>(end - buffer); pad > 0; --pad) out += '0';
    out.append(buffer, end);
}

void AppendDate(std::string& out, const toml::date& date) {
    AppendDigits(out, date.year, 4);
    out += '-';
    AppendDigits(out, date.month, 2);
    out += '-';
    AppendDigits(out, date.day, 2);
}

void AppendTime(std::string& out, const toml::time& time) {
    AppendDigits(out, time.hour, 2);
    out += ':';
    AppendDigits(out, time.minute, 2);
    out += ':';
    AppendDigits(out, time.second, 2);
    if (time.nanosecond != 0) {
        std::string fraction;
        // Padded to nine digits before the zeros at the end go: 50000000 nanoseconds give
        // 050000000 and then .05. The loop stops because the value is not zero.
        AppendDigits(fraction, time.nanosecond, 9);
        while (fraction.back() == '0') fraction.pop_back();
        out += '.';
        out += fraction;
    }
}
}  // namespace

// Plain entries go first, because a line after a section header belongs to that section; IsSection
// splits the nodes between the two loops so that none is written twice or left out. path is the
// dotted name of this table with its parts already quoted: under a, the key "b c" gives [a."b c"].
// An empty section still gets its header and so is kept.
void VOKSettingFormat::AppendTable(std::string& out, const toml::table& table,
                                   const std::string& path) {
    for (const auto& [key, node] : table) {
        if (IsSection(node)) continue;
        AppendKey(out, key.str());
        out += " = ";
        AppendValue(out, node);
        out += '\n';
    }
    for (const auto& [key, node] : table) {
        if (!IsSection(node)) continue;
        std::string inner = path;
        if (!inner.empty()) inner += '.';
        AppendKey(inner, key.str());
        if (const toml::table* section = node.as_table()) {
            out += "\n[" + inner + "]\n";
            AppendTable(out, *section, inner);
        } else {
            for (const toml::node& element : *node.as_array()) {
                out += "\n[[" + inner + "]]\n";
                AppendTable(out, *element.as_table(), inner);
            }
        }
    }
}

void VOKSettingFormat::AppendDateTime(std::string& out, const toml::date_time& moment) {
    AppendDate(out, moment.date);
    out += 'T';
    AppendTime(out, moment.time);
    if (!moment.offset) return;
    const int minutes = moment.offset->minutes;
    if (minutes == 0) {
        out += 'Z';
        return;
    }
    out += minutes < 0 ? '-' : '+';
    // Split from the magnitude, so that the sign appears once: -330 minutes give 5 and 30, written
    // -05:30.
    const unsigned magnitude = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
    AppendDigits(out, magnitude / 60, 2);
    out += ':';
    AppendDigits(out, magnitude % 60, 2);
}

void VOKSettingFormat::AppendArray(std::string& out, const toml::array& array) {
    out += '[';
    bool first = true;
    for (const toml::node& element : array) {
        out += first ? " " : ", ";
        first = false;
        AppendValue(out, element);
    }
    out += first ? "]" : " ]";
}

// Stays on one line without a trailing comma, as TOML 1.0 requires of inline tables. A table
// inside an array written inline also ends up here, even if it was not inline itself.
void VOKSettingFormat::AppendInlineTable(std::string& out, const toml::table& table) {
    out += '{';
    bool first = true;
    for (const auto& [key, element] : table) {
        out += first ? " " : ", ";
        first = false;
        AppendKey(out, key.str());
        out += " = ";
        AppendValue(out, element);
    }
    out += first ? "}" : " }";
}

// Containers come back here for their elements, so the recursion is as deep as the nesting, which
// Parse limits for text it reads. The buffer has room to spare: the longest 64-bit integer,
// -9223372036854775808, takes 20 characters.
void VOKSettingFormat::AppendValue(std::string& out, const toml::node& node) {
    char buffer[32];
    switch (node.type()) {
        case toml::node_type::string:
            AppendString(out, node.as_string()->get());
            break;
        case toml::node_type::integer:
            out.append(buffer,
                       std::to_chars(buffer, buffer + sizeof buffer, node.as_integer()->get()).ptr);
            break;
        case toml::node_type::floating_point:
            AppendDouble(out, node.as_floating_point()->get());
            break;
        case toml::node_type::boolean:
            out += node.as_boolean()->get() ? "true" : "false";
            break;
        case toml::node_type::date:
            AppendDate(out, node.as_date()->get());
            break;
        case toml::node_type::time:
            AppendTime(out, node.as_time()->get());
            break;
        case toml::node_type::date_time:
            AppendDateTime(out, node.as_date_time()->get());
            break;
        case toml::node_type::array:
            AppendArray(out, *node.as_array());
            break;
        case toml::node_type::table:
            AppendInlineTable(out, *node.as_table());
            break;
        case toml::node_type::none:
            break;
    }
}

// The lead byte fixes how many bytes follow and narrows the range of the first of them, which
// rules out overlong forms, surrogates and values that are too large. E0 80 80 fails because 80 is
// below A0; C0 is no valid lead at all.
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
    // In numbers, the largest float is 2^128 - 2^104 and the bound 2^128 - 2^103. The tie itself
    // would round to infinity, so equality is refused too. 3.4028235e38 lies slightly above
    // FLT_MAX but below the bound, and gives FLT_MAX.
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

bool VOKSettingFormat::WholeToFloat(std::int64_t value, float& result) {
    // Held exactly when its significant bits, from the highest set one to the lowest, fit in a
    // float's 24. Decided on the integer, since converting a 64-bit integer on 32-bit x86 may
    // keep excess precision and so seem exact when it is not.
    std::uint64_t bits =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    while (bits != 0 && (bits & 1) == 0) bits >>= 1;
    // With the zeros at the end gone, bits is odd or 0, so this bound means at most 24 significant
    // bits. 16777217 is odd and needs 25, so it is refused; 16777218 shifts to 8388609 and is held
    // exactly.
    if (bits >= (std::uint64_t(1) << 24)) return false;
    result = static_cast<float>(value);
    return true;
}

// A fraction may be rounded to the nearest float, but a whole number has to convert exactly. A
// null node or another type gives false.
bool VOKSettingFormat::Read(const toml::node* node, float& result) {
    if (!node) return false;
    if (const auto* number = node->as_floating_point()) return ToFloat(number->get(), result);
    const auto* whole = node->as_integer();
    return whole && WholeToFloat(whole->get(), result);
}

bool VOKSettingFormat::Read(const Value& value, float& result) {
    if (const auto* number = std::get_if<float>(&value)) {
        result = *number;
        return true;
    }
    const auto* whole = std::get_if<int>(&value);
    return whole && WholeToFloat(*whole, result);
}

// A float is refused even when it is whole: 3.0 is not read as 3.
bool VOKSettingFormat::Read(const toml::node* node, int& result) {
    const auto* whole = node ? node->as_integer() : nullptr;
    return whole && ToInt(whole->get(), result);
}

bool VOKSettingFormat::Read(const Value& value, int& result) {
    const auto* whole = std::get_if<int>(&value);
    if (!whole) return false;
    result = *whole;
    return true;
}

// Stricter than Read: the node must have the same kind as the value, not merely convert to it.
bool VOKSettingFormat::Holds(const toml::node& node, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        const auto* stored = node.as_string();
        return stored && stored->get() == *text;
    }
    if (const auto* whole = std::get_if<int>(&value)) {
        int stored;
        return Read(&node, stored) && stored == *whole;
    }
    // Only a float holds a float: a whole number read as one would become an integer read again.
    const float number = std::get<float>(value);
    float stored;
    if (!node.is_floating_point() || !Read(&node, stored)) return false;
    if (std::isnan(number)) return std::isnan(stored);
    // Compared by bits, so that 0.0 and -0.0 differ, which == would call equal. NaN is handled
    // before this, as its bits may vary.
    return std::memcmp(&stored, &number, sizeof number) == 0;
}

void VOKSettingFormat::AppendValue(std::string& out, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        AppendString(out, *text);
    } else if (const auto* number = std::get_if<float>(&value)) {
        AppendFloat(out, *number);
    } else {
        char buffer[16];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, std::get<int>(value)).ptr);
    }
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
    // Formatted as a float, not widened first: the float nearest to 0.1 gives 0.1, while as a
    // double it would give 0.10000000149011612.
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // The file is read back as doubles and then rounded to float; that double rounding can
    // miss the float for the shortest text (7.038531e-26 is the one such float). Check it, and
    // write the exact double when it does.
    double back = 0.0;
    float again = 0.0f;
    // Repeats the path a reader takes, text to double to float, and accepts the short text only if
    // the same bits come back.
    if (std::from_chars(buffer, end, back).ec == std::errc() && ToFloat(back, again) &&
        std::memcmp(&again, &value, sizeof value) == 0) {
        AppendNumber(out, buffer, end);
        return;
    }
    AppendDouble(out, static_cast<double>(value));
}

void VOKSettingFormat::AppendDouble(std::string& out, double value) {
    if (std::isnan(value)) {
        // NaN compares false with everything, so its sign can only be taken from the sign bit.
        out += std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
    } else {
        char buffer[64];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        AppendNumber(out, buffer, end);
    }
}
