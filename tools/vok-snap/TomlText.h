#pragma once
// Reading TOML files with toml++ (built so that a parse error is a value, not an exception),
// and writing single TOML values.

#include <string>
#include <string_view>

// toml++ with the mends of its 3.3.0 faults that a damaged file could reach.
#include "VOKToml.h"

namespace tomltext {

// Parses text read from `path`, as toml::parse does, but refuses text that nests deeper than the
// settings repository allows (toml++ recurses once per level and would run out of stack).
toml::parse_result Parse(std::string_view text, std::string_view path);

// "line L, column C: description" for a parse failure of text. A key that the description
// quotes from the parser's own buffer (toml++ 3.3.0 garbles a quoted one: '"NaNameOfSnap1" ')
// is quoted as the file spells it instead, made safe for one line.
std::string ParseProblem(const toml::parse_error& error, std::string_view text);
// A TOML basic string literal holding text, on one line.
std::string String(const std::string& text);

}  // namespace tomltext
