#include "TomlText.h"

#include <memory>
#include <sstream>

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

std::string ParseProblem(const toml::parse_error& error) {
    return "line " + std::to_string(error.source().begin.line) + ", column " +
           std::to_string(error.source().begin.column) + ": " + std::string(error.description());
}

std::string String(const std::string& text) {
    std::ostringstream out;
    out << toml::toml_formatter(toml::value<std::string>(text),
                                toml::format_flags::allow_unicode_strings);
    return out.str();
}

}  // namespace tomltext
