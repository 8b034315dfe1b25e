#pragma once
// Reading the values users type: numbers, vectors "x,y,z", slot numbers, filter names, and
// the CLI11 validators that refuse anything else with one line naming the problem.

#include <CLI/CLI.hpp>
#include <string>

#include "VOKMathVectorf.h"

namespace arguments {

// The whole text (spaces around allowed) as a finite float; false otherwise.
bool ParseFloat(const std::string& text, float& value);
// Three finite numbers separated by commas; false otherwise.
bool ParseVector(const std::string& text, VOKMathVectorf& value);
// A whole number within [low, high]; false otherwise.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value);

// A slot number, 1 to 10.
CLI::Validator Slot();
// Three numbers x,y,z.
CLI::Validator Vector();
// A finite number; strictly positive when positive is true.
CLI::Validator Number(bool positive);
// A filter name.
CLI::Validator Filter();
// Text with at least one character.
CLI::Validator NotEmpty();
// A last snap identifier: a whole number from 0 up.
CLI::Validator Identifier();

}  // namespace arguments
