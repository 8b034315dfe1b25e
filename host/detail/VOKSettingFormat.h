#pragma once
// The text of a settings file: TOML, one top-level key per entry, the value's TOML type giving
// its kind (string, float, integer). Parsing never throws: a parse error is a result.
//
// Floats: a 32-bit float is written as the shortest decimal text that reads back to the same
// float, and as the exact double when the shortest one would not (one float in four billion);
// infinities as inf / -inf, a NaN as nan or, with its sign bit set, -nan. Other floats in the file
// are doubles, written so that they read back bit for bit. Strings are basic TOML strings with
// control characters, quotes and backslashes escaped and all other UTF-8 kept as it is; keys are
// bare when made of A-Z a-z 0-9 _ -, else quoted the same way.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "VOKToml.h"

class VOKSettingFormat {
public:
    // An entry's value as a process holds it until it is saved: one of the three kinds.
    using Value = std::variant<std::string, float, int>;

    // Parses `text`. On failure returns false and sets `problem` to one line naming `path`,
    // the line and column, and the reason; `table` is then left as it was. Text that nests
    // deeper than VOKTomlNesting::kLimit is refused so, without being parsed.
    static bool Parse(const std::string& text, const std::string& path, toml::table& table,
                      std::string& problem);

    // The comment a new file starts with: how to read and edit it.
    static std::string Header();

    // True for a table written as a [path] section, or an array of them as [[path]] sections,
    // rather than inline.
    static bool IsSection(const toml::node& node);

    // The file text for `table`: the header comment, then the strings, integers and floats at
    // top level in key order, then any other value (booleans, dates, arrays, tables). The
    // doubles of `floatKeys` were written as 32-bit floats and get their shortest float text.
    static std::string Format(const toml::table& table, const std::set<std::string>& floatKeys);

    // An entry read as a float: a float, or a whole number that a float holds exactly (people
    // write "= 2"); a float that rounds beyond the largest float is refused. False leaves
    // `result` as it was; a null node is a missing entry.
    static bool Read(const toml::node* node, float& result);
    static bool Read(const Value& value, float& result);
    // An entry read as a 32-bit integer: a whole number within its range, never a float.
    static bool Read(const toml::node* node, int& result);
    static bool Read(const Value& value, int& result);
    // True when the entry is of the kind of `value` and reads as exactly `value`: the same bytes,
    // the same integer, or a float (not a whole number) that is the same bit for bit (any NaN for
    // a NaN, as the file keeps no payload).
    static bool Holds(const toml::node& node, const Value& value);

    // A value's text as it stands after "key = " in the file.
    static void AppendValue(std::string& out, const Value& value);

    // True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
    // U+10FFFF.
    static bool IsValidUtf8(std::string_view text);

    // A double from the file as a 32-bit float, rounded to nearest. False when it is finite but
    // rounds beyond the largest float.
    static bool ToFloat(double value, float& result);
    // An integer from the file as a 32-bit int; false outside its range.
    static bool ToInt(std::int64_t value, int& result);
    // An integer from the file as a 32-bit float; false unless the float holds it exactly.
    static bool WholeToFloat(std::int64_t value, float& result);

    // The keys and values of `table`, then its sub-tables as [path.key] sections and its arrays
    // of tables as [[path.key]] sections; `path` is the table's own header text.
    static void AppendTable(std::string& out, const toml::table& table, const std::string& path);
    // Any value inline: a table as { ... }, an array as [ ... ], a float as its exact double.
    static void AppendValue(std::string& out, const toml::node& node);
    static void AppendDateTime(std::string& out, const toml::date_time& moment);
    static void AppendArray(std::string& out, const toml::array& array);
    static void AppendInlineTable(std::string& out, const toml::table& table);
    static void AppendKey(std::string& out, std::string_view key);
    static void AppendString(std::string& out, std::string_view text);
    static void AppendFloat(std::string& out, float value);
    static void AppendDouble(std::string& out, double value);
};
