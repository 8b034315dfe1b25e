#pragma once
// How the tool writes numbers and text: positions in model units, angles in degrees.

#include <string>

#include "VOKMathVectorf.h"

namespace text {

// The shortest decimal text that reads back as exactly this float ("0.3", "-2", "1e+30",
// "inf", "nan").
std::string ShortestFloat(float value);
// A TOML float literal that reads back (as a double, then narrowed) as exactly this float:
// the shortest text, given a ".0" when it would otherwise read as an integer.
std::string TomlFloat(float value);
// True when value, narrowed to a float with rounding to nearest, is a finite float, which is then
// in out; false for a value that rounds beyond the largest float (infinities and NaN are given
// as they are). A number read from text as a double lands where the text's nearest float is.
bool FloatFromDouble(double value, float& out);
// value with a fixed number of decimals.
std::string Fixed(double value, int decimals);
// Three components, each right-aligned in width characters with the given decimals.
std::string Vector(const VOKMathVectorf& v, int decimals = 3, int width = 7);
// Radians to degrees, in double.
double Degrees(double radians);
double Radians(double degrees);

// text padded with spaces to width characters (UTF-8 code points), never cut.
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);
// text with control characters shown as '?', for one-line display of names and comments.
std::string OneLine(const std::string& text);

}  // namespace text
