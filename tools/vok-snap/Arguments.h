#pragma once
// The values people type: numbers, vectors "x,y,z", slot numbers, filter names, text. Each
// maker gives a CommandLine::Take that checks one typed value, keeps it where it points, and
// otherwise says in a few words why it is refused.

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "VOKImmersiveRestoreFilterType.h"
#include "VOKMathVectorf.h"

namespace arguments {

using Take = CommandLine::Take;

// The whole text (spaces around allowed) as a finite float: empty, with value set; otherwise why
// not, quoting the text ("'x' is not a number", "'1e39' is out of range for a float", "'inf' is
// not a finite number"). A number that rounds to no float but zero (1e-50) is out of range too.
std::string ParseFloat(const std::string& text, float& value);
// Three finite numbers separated by commas: empty, with value set; otherwise why not.
std::string ParseVector(const std::string& text, VOKMathVectorf& value);
// A whole number within [low, high]; false otherwise.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value);

// A slot number, 1 to 10.
Take Slot(int& slot);
// Slot numbers separated by commas.
Take Slots(std::vector<int>& slots);
// Three numbers x,y,z.
Take Vector(VOKMathVectorf& vector);
Take Vector(std::optional<VOKMathVectorf>& vector);
// A finite number above 0.
Take Positive(float& value);
// Two numbers above 0, width,height (kept as x and y).
Take Size(VOKMathVectorf& size);
// A filter name.
Take Filter(VOKImmersiveRestoreFilterType& type);
Take Filter(std::optional<VOKImmersiveRestoreFilterType>& type);
// Text to store: UTF-8 with no zero byte, and not empty when required is true.
Take Text(std::string& text, bool required);
// A file name, or "-" where a command says so.
Take File(std::string& file);
// A last snap identifier: a whole number from 0 up.
Take Identifier(std::optional<int>& identifier);

}  // namespace arguments
