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
// value with a fixed number of decimals.
std::string Fixed(double value, int decimals);
// Three components, each right-aligned in width characters with the given decimals.
std::string Vector(const VOKMathVectorf& v, int decimals = 3, int width = 7);
// Radians to degrees, in double.
double Degrees(double radians);
double Radians(double degrees);

// How many characters (UTF-8 code points) text shows.
std::size_t Width(const std::string& text);
// text padded with spaces to width characters (UTF-8 code points), never cut.
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);
// text made safe for one line of a terminal, for names, comments, paths and messages: C0 and C1
// controls, DEL, the line and paragraph separators and the Unicode bidirectional controls shown
// as escapes (\n, \t, \x1b, \u202e), and bytes that are not UTF-8 as \xNN.
std::string OneLine(const std::string& text);
// OneLine(text) between double quotes, for a name in running text.
std::string Quoted(const std::string& text);
// Why text cannot be stored as a name or comment ("is not UTF-8 text", "holds a zero byte");
// empty when it can: the repository's rule, VOKStorableText.
std::string StorableProblem(const std::string& text);

}  // namespace text
