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
// The depth of what is being read as the scan goes: open arrays and inline tables, dotted keys
// and table headers. A step answers true when it goes deeper than the limit.
class Depth {
public:
    bool ReadingKey() const { return _key; }

    // A line ends a key-value pair and a header, but not an array.
    void LineEnd() {
        if (!_outside.empty()) return;
        _key = true;
        _header = false;
        _depth = _tableDepth;
    }

    // c read in a key or a table header.
    bool InKey(char c) {
        if (c == '.') return Deeper();
        if (c == '[' && _outside.empty()) {
            // A header names its table from the top, whatever came before.
            _header = true;
            _depth = 0;
            return Deeper();
        }
        if (c == ']' && _header) {
            _header = false;
            _tableDepth = _depth;
        } else if (c == '=' && !_header) {
            _key = false;
        } else if (c == '}' && !_outside.empty() && _isTable.back()) {
            Close();
            _key = false;
        }
        return false;
    }

    // c read in a value.
    bool InValue(char c) {
        if (c == '[' || c == '{') {
            _outside.push_back(_depth);
            _isTable.push_back(c == '{');
            if (Deeper()) return true;
            _key = c == '{';
        } else if (c == ',' && !_outside.empty()) {
            _depth = _outside.back() + 1;
            _key = _isTable.back();
        } else if ((c == ']' || c == '}') && !_outside.empty()) {
            Close();
        }
        return false;
    }

private:
    bool Deeper() { return ++_depth > VOKTomlNesting::kLimit; }
    void Close() {
        _depth = _outside.back();
        _outside.pop_back();
        _isTable.pop_back();
    }

    // For each open array or inline table: the depth outside it, and whether it is a table.
    std::vector<std::size_t> _outside;
    std::vector<bool> _isTable;
    bool _key = true;             // a key is being read, not a value
    bool _header = false;         // inside the brackets of a table header
    std::size_t _tableDepth = 0;  // depth of the table the last header opened
    std::size_t _depth = 0;       // depth of what is being read
};
}  // namespace

bool VOKTomlNesting::TooDeep(std::string_view text, std::size_t& line, std::size_t& column) {
    Cursor in(text);
    Depth depth;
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
        bool tooDeep = false;
        if (c == '\n')
            depth.LineEnd();
        else
            tooDeep = depth.ReadingKey() ? depth.InKey(c) : depth.InValue(c);
        if (tooDeep) {
            line = in.Line();
            column = in.Column();
            return true;
        }
        in.Next();
    }
    return false;
}
