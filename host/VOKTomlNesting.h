#pragma once
/// How deeply a TOML text nests its tables and arrays, found without parsing it.
///
/// toml++ builds, walks and frees nested tables recursively, so a short hostile file (a key of a
/// hundred thousand dotted parts, a header [a.a.a...], inline tables within inline tables) runs
/// it out of stack. Dotted keys, table headers, inline tables and arrays each add a level here;
/// the count is conservative, so that text within the limit never nests deeper in the parser.
/// Call this before handing outside text to toml++, and refuse the text when it answers true.

#include <cstddef>
#include <string_view>

#include "VOKHostExport.h"

class VOKTomlNesting {
public:
    /// Deeper than any settings file needs, and shallow enough for the smallest thread stack.
    static constexpr std::size_t kLimit = 256;

    /// True when the text nests deeper than kLimit; `line` and `column` (from 1, column in
    /// bytes) then give where it first does. Strings and comments are skipped as TOML reads them.
    VOKHOST_EXPORT static bool TooDeep(std::string_view text, std::size_t& line,
                                       std::size_t& column);
};
