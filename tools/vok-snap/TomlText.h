#pragma once
// Reading TOML files with toml++ (built so that a parse error is a value, not an exception),
// and writing single TOML values.

#include <string>

#include <toml++/toml.h>

namespace tomltext {

// "line L, column C: description" for a parse failure.
std::string ParseProblem(const toml::parse_error& error);
// A TOML basic string literal holding text, on one line.
std::string String(const std::string& text);

}  // namespace tomltext
