#include "TomlText.h"

#include <sstream>

namespace tomltext {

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
