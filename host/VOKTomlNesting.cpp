#include "VOKTomlNesting.h"

#include <vector>

namespace {
// Walks the text byte by byte, counting lines and columns.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}
    bool AtEnd() const { return _at >= _text.size(); }
    char Peek(std::size_t ahead = 0) const {
        return _at + ahead < _text.size() ? _text[_at + ahead] : '\0';
    }
    void Next() {
        if (AtEnd()) return;
        if (_text[_at] == '\n') {
            ++_line;
            _column = 1;
        } else {
            ++_column;
        }
        ++_at;
    }
    std::size_t Line() const { return _line; }
    std::size_t Column() const { return _column; }

    // Skips the string that begins here. Basic strings ("...") take backslash escapes, literal
    // ones ('...') do not; three quotes open a multi-line string, closed by three quotes and up
    // to two more that belong to it. A single-line string ends at the end of its line at most.
    void SkipString() {
        const char quote = Peek();
        const bool escapes = quote == '"';
        if (Peek(1) == quote && Peek(2) == quote) {
            for (int n = 0; n < 3; ++n) Next();
            while (!AtEnd()) {
                if (escapes && Peek() == '\\') {
                    Next();
                    Next();
                } else if (Peek() == quote && Peek(1) == quote && Peek(2) == quote) {
                    for (int n = 0; n < 3; ++n) Next();
                    for (int extra = 0; extra < 2 && Peek() == quote; ++extra) Next();
                    return;
                } else {
                    Next();
                }
            }
            return;
        }
        Next();
        while (!AtEnd() && Peek() != '\n') {
            if (escapes && Peek() == '\\') {
                Next();
                if (Peek() != '\n') Next();
            } else if (Peek() == quote) {
                Next();
                return;
            } else {
                Next();
            }
        }
    }

private:
    std::string_view _text;
    std::size_t _at = 0;
    std::size_t _line = 1;
    std::size_t _column = 1;
};
}  // namespace

bool VOKTomlNesting::TooDeep(std::string_view text, std::size_t& line, std::size_t& column) {
    Cursor in(text);
    // For each open array or inline table: the depth outside it, and whether it is a table.
    std::vector<std::size_t> outside;
    std::vector<bool> isTable;
    bool key = true;             // a key is being read, not a value
    bool header = false;         // inside the brackets of a table header
    std::size_t tableDepth = 0;  // depth of the table the last header opened
    std::size_t depth = 0;       // depth of what is being read
    const auto deeper = [&] {
        if (++depth <= kLimit) return false;
        line = in.Line();
        column = in.Column();
        return true;
    };
    while (!in.AtEnd()) {
        const char c = in.Peek();
        if (c == '#') {
            while (!in.AtEnd() && in.Peek() != '\n') in.Next();
            continue;
        }
        if (c == '"' || c == '\'') {
            in.SkipString();
            continue;
        }
        if (c == '\n') {
            // A line ends a key-value pair and a header, but not an array.
            if (outside.empty()) {
                key = true;
                header = false;
                depth = tableDepth;
            }
        } else if (key) {
            if (c == '.') {
                if (deeper()) return true;
            } else if (c == '[' && outside.empty()) {
                // A header names its table from the top, whatever came before.
                header = true;
                depth = 0;
                if (deeper()) return true;
            } else if (c == ']' && header) {
                header = false;
                tableDepth = depth;
            } else if (c == '=' && !header) {
                key = false;
            } else if (c == '}' && !outside.empty() && isTable.back()) {
                depth = outside.back();
                outside.pop_back();
                isTable.pop_back();
                key = false;
            }
        } else if (c == '[' || c == '{') {
            outside.push_back(depth);
            isTable.push_back(c == '{');
            if (deeper()) return true;
            key = c == '{';
        } else if (c == ',' && !outside.empty()) {
            depth = outside.back() + 1;
            key = isTable.back();
        } else if ((c == ']' || c == '}') && !outside.empty()) {
            depth = outside.back();
            outside.pop_back();
            isTable.pop_back();
        }
        in.Next();
    }
    return false;
}
