#include "TomlText.h"

#include <memory>
#include <sstream>

#include "TextFormat.h"
#include "VOKTomlNesting.h"

namespace tomltext {

toml::parse_result Parse(std::string_view text, std::string_view path) {
    std::size_t line = 0, column = 0;
    if (!VOKTomlNesting::TooDeep(text, line, column)) return toml::parse(text, path);
    toml::source_position where{static_cast<toml::source_index>(line),
                                static_cast<toml::source_index>(column)};
    return toml::parse_result(toml::parse_error("tables and arrays nested deeper than " +
                                                    std::to_string(VOKTomlNesting::kLimit) +
                                                    " levels",
                                                where, std::make_shared<const std::string>(path)));
}

namespace {
// Line `number` (from 1) of text, without its line end; empty past the end.
std::string_view Line(std::string_view text, std::size_t number) {
    for (std::size_t at = 1; at < number; ++at) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + 1);
    }
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

// The key of a "key = value" line as the file spells it, without the spaces around it: the text
// before the first '=' outside quotes. Empty when the line holds no such '='.
std::string_view KeyText(std::string_view line) {
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == '\\' && quote == '"') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            std::string_view key = line.substr(0, i);
            const std::size_t first = key.find_first_not_of(" \t");
            if (first == std::string_view::npos) return {};
            key.remove_prefix(first);
            return key.substr(0, key.find_last_not_of(" \t") + 1);
        }
    }
    return {};
}
// The key that spelled names ("NameOfSnap1" for "\"NameOfSnap1\"", a.b for a."b"); the spelling
// itself when it does not parse as a key.
std::string KeyName(std::string_view spelled) {
    const std::string line = std::string(spelled) + " = 0";
    toml::parse_result parsed = toml::parse(line);
    if (!parsed) return std::string(spelled);
    std::string name;
    const toml::table* table = &parsed.table();
    while (table && table->size() == 1) {
        // The iterator holds the pair it gives: it must outlive the names taken from it.
        const auto only = table->begin();
        name += (name.empty() ? "" : ".") + std::string(only->first.str());
        table = only->second.as_table();
    }
    return name.empty() ? std::string(spelled) : name;
}
}  // namespace

std::string ParseProblem(const toml::parse_error& error, std::string_view text) {
    std::string description(error.description());
    // toml++ ends "cannot redefine existing <kind> '<key>'" with the key from its buffer.
    const std::size_t quoted = description.find(" '");
    if (description.find("cannot redefine existing") != std::string::npos &&
        quoted != std::string::npos && description.back() == '\'') {
        const std::string_view key = KeyText(Line(text, error.source().begin.line));
        description.erase(quoted);
        if (!key.empty()) description += " '" + text::OneLine(KeyName(key)) + "'";
    }
    return "line " + std::to_string(error.source().begin.line) + ", column " +
           std::to_string(error.source().begin.column) + ": " + description;
}

std::string String(const std::string& text) {
    std::ostringstream out;
    out << toml::toml_formatter(toml::value<std::string>(text),
                                toml::format_flags::allow_unicode_strings);
    return out.str();
}

}  // namespace tomltext
