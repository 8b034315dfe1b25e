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
// text made safe for one line of a terminal, for names, comments and typed values: C0 and C1
// controls, DEL, the line and paragraph separators and the Unicode bidirectional controls shown
// as escapes (\n, \r, \t, \x1b, \u202e), and bytes that are not UTF-8 as \xNN. The text
// shown reads back unambiguously: a backslash of the text itself is doubled wherever it would
// otherwise start what reads as an escape (before \, ", n, r, t, x or u), so a typed "lit\x1b"
// shows as lit\\x1b and a real ESC as lit\x1b; any other backslash (most of a Windows path's)
// stays single.
std::string OneLine(const std::string& text);
// OneLine(text) between quote marks (" or '), a quote mark inside shown as \" or \', for a name
// or a typed value in running text.
std::string Quoted(const std::string& text, char quote = '"');
// A path for a message, shown as the system spells it: controls, separators, bidirectional
// controls and bytes that are not UTF-8 escaped as OneLine does, backslashes (the Windows folder
// separator) left single. Also the last safeguard for a line put together from pieces already
// shown with OneLine, Quoted or Path: it does not escape them twice.
std::string Path(const std::string& text);
// The code point of the UTF-8 sequence at text[i] (i < text.size()) and its length; length 0
// when the bytes there are not well-formed UTF-8.
std::size_t DecodeUtf8(const std::string& text, std::size_t i, char32_t& point);
// True for the noncharacters: U+FDD0 to U+FDEF and the last two code points of every plane
// (U+FFFE, U+FFFF, U+1FFFE, ..., U+10FFFF).
bool IsNoncharacter(char32_t point);
// Why text cannot be stored as a name or comment ("is not UTF-8 text", "holds a zero byte");
// empty when it can: the repository's rule, VOKStorableText.
std::string StorableProblem(const std::string& text);

}  // namespace text
