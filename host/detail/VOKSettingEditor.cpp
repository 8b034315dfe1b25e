#include "detail/VOKSettingEditor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace {
using Format = VOKSettingFormat;
using Value = VOKSettingFormat::Value;
using Entry = VOKSettingEditor::Entry;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Byte offsets in the text of toml++'s source positions, whose lines count from 1 and whose
// columns count code points from 1, after the byte-order mark if there is one.
class Offsets {
public:
    explicit Offsets(const std::string& text) : _text(text) {
        const std::size_t first = std::string_view(text).substr(0, 3) == kByteOrderMark ? 3 : 0;
        _lines.push_back(first);
        for (std::size_t i = first; i < text.size(); ++i) {
            if (text[i] == '\n') _lines.push_back(i + 1);
        }
    }

    std::size_t LineStart(const toml::source_position& position) const {
        const std::size_t line = std::clamp<std::size_t>(position.line, 1, _lines.size());
        return _lines[line - 1];
    }

    std::size_t At(const toml::source_position& position) const {
        std::size_t at = LineStart(position);
        for (std::size_t column = position.column; column > 1 && at < _text.size(); --column) {
            ++at;
            while (at < _text.size() && (static_cast<unsigned char>(_text[at]) & 0xC0) == 0x80)
                ++at;
        }
        return at;
    }

    // Just past the end of the line on which `at` stands.
    std::size_t NextLine(std::size_t at) const {
        const std::size_t newline = _text.find('\n', at);
        return newline == std::string::npos ? _text.size() : newline + 1;
    }

private:
    const std::string& _text;
    std::vector<std::size_t> _lines;
};

// Text from `begin` to `end` replaced by a value, or, with no value, the new entries put at
// `begin`.
struct Replacement {
    std::size_t begin;
    std::size_t end;
    const Value* value;
    std::string comments;  // with no value: lines of comments put at `begin` instead
};

// Just past the string that opens at `at` (a quote), in a value's text.
std::size_t PastString(std::string_view text, std::size_t at) {
    const char quote = text[at];
    const bool basic = quote == '"';
    const bool multi = text.compare(at, 3, std::string(3, quote)) == 0;
    std::size_t i = at + (multi ? 3 : 1);
    while (i < text.size()) {
        if (basic && text[i] == '\\') {
            i += 2;
        } else if (multi && text.compare(i, 3, std::string(3, quote)) == 0) {
            i += 3;
            // Up to two more quotes belong to the string.
            for (int extra = 0; extra < 2 && i < text.size() && text[i] == quote; ++extra) ++i;
            return i;
        } else if (!multi && text[i] == quote) {
            return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

// The comments inside a value's text (an array over several lines may hold some), each on a line
// of its own, ended by `newline`.
std::string CommentsIn(std::string_view text, const char* newline) {
    std::string comments;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '"' || text[i] == '\'') {
            i = PastString(text, i);
        } else if (text[i] == '#') {
            std::size_t end = text.find('\n', i);
            if (end == std::string_view::npos) end = text.size();
            std::size_t cut = end;
            if (cut > i && text[cut - 1] == '\r') --cut;
            comments.append(text.substr(i, cut - i));
            comments += newline;
            i = end;
        } else {
            ++i;
        }
    }
    return comments;
}

// Written `key = value` at top level: not a [table], an array of [[tables]] or a dotted key.
bool InPlace(const toml::node& node) {
    if (Format::IsSection(node)) return false;
    const toml::table* table = node.as_table();
    return !table || table->is_inline();
}

// The earliest line on which `node` or anything inside it stands. toml++ places a table that a
// header of one of its children made before its own header at that later header, so the table's
// own position is not enough: every node inside it counts.
std::size_t EarliestLine(const toml::node& node, const Offsets& offsets) {
    std::size_t earliest = offsets.LineStart(node.source().begin);
    if (const toml::table* table = node.as_table()) {
        for (const auto& [key, child] : *table)
            earliest = std::min(earliest, EarliestLine(child, offsets));
    } else if (const toml::array* array = node.as_array()) {
        for (const toml::node& element : *array)
            earliest = std::min(earliest, EarliestLine(element, offsets));
    }
    return earliest;
}

// Where new entries go: after the line of the last top-level value; else before the earliest
// line of any table, whether under a [header], an array of [[tables]] or a dotted key; else at
// the end. Every top-level value stands before the first header, so both points are at the top
// level.
std::size_t InsertionPoint(const std::string& text, const toml::table& table,
                           const Offsets& offsets) {
    bool anyValue = false;
    std::size_t lastValueEnd = 0;
    std::size_t firstTable = text.size();
    for (const auto& [key, node] : table) {
        if (InPlace(node)) {
            anyValue = true;
            lastValueEnd = std::max(lastValueEnd, offsets.At(node.source().end));
        } else {
            firstTable = std::min(firstTable, EarliestLine(node, offsets));
        }
    }
    return anyValue ? offsets.NextLine(lastValueEnd) : firstTable;
}

// The line end the text uses: CR LF when its first line ends so, else LF.
const char* LineEnd(const std::string& text) {
    const std::size_t firstNewline = text.find('\n');
    const bool crlf =
        firstNewline != std::string::npos && firstNewline > 0 && text[firstNewline - 1] == '\r';
    return crlf ? "\r\n" : "\n";
}

// The new entries, a line each, ended as the file ends its lines, put at the end of `out`.
void AppendNewLines(std::string& out, const std::string& text,
                    const std::vector<const Entry*>& added) {
    const char* newline = LineEnd(text);
    if (!out.empty() && out.back() != '\n') out += newline;
    for (const Entry* entry : added) {
        Format::AppendKey(out, *entry->key);
        out += " = ";
        Format::AppendValue(out, *entry->value);
        out += newline;
    }
}

std::string Edited(const std::string& text, std::vector<Replacement> replacements,
                   const std::vector<const Entry*>& added) {
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(text.size() + 64 * (replacements.size() + added.size()));
    std::size_t done = 0;
    for (const Replacement& r : replacements) {
        out.append(text, done, r.begin - done);
        if (r.value) {
            Format::AppendValue(out, *r.value);
        } else if (!r.comments.empty()) {
            if (!out.empty() && out.back() != '\n') out += LineEnd(text);
            out += r.comments;
        } else {
            AppendNewLines(out, text, added);
        }
        done = r.end;
    }
    out.append(text, done, std::string::npos);
    return out;
}

void Assign(toml::table& table, const Entry& entry) {
    const Value& value = *entry.value;
    if (const auto* text = std::get_if<std::string>(&value))
        table.insert_or_assign(*entry.key, *text);
    else if (const auto* number = std::get_if<float>(&value))
        table.insert_or_assign(*entry.key, static_cast<double>(*number));
    else
        table.insert_or_assign(*entry.key, static_cast<std::int64_t>(std::get<int>(value)));
}

// toml++ reads -nan as a NaN without its sign; the text still has it. Gives the NaNs of `copy`
// (a copy of `node`, which a copy does not give the source positions of `node`) whose text is
// -nan their sign back, so that a rewrite keeps it.
void SignNaNs(const toml::node& node, toml::node& copy, const std::string& text,
              const Offsets& offsets) {
    if (const toml::table* table = node.as_table()) {
        toml::table& into = *copy.as_table();
        for (const auto& [key, child] : *table) {
            if (toml::node* other = into.get(key.str())) SignNaNs(child, *other, text, offsets);
        }
    } else if (const toml::array* array = node.as_array()) {
        toml::array& into = *copy.as_array();
        for (std::size_t i = 0; i < array->size() && i < into.size(); ++i)
            SignNaNs(*array->get(i), *into.get(i), text, offsets);
    } else if (auto* number = copy.as_floating_point()) {
        const std::size_t at = offsets.At(node.source().begin);
        if (std::isnan(number->get()) && at < text.size() && text[at] == '-')
            number->get() = -std::fabs(number->get());
    }
}
}  // namespace

std::string VOKSettingEditor::Afresh(const std::string& text, const toml::table& table,
                                     const std::vector<Entry>& entries) {
    toml::table edited = table;
    SignNaNs(table, edited, text, Offsets(text));
    std::set<std::string> floatKeys;
    for (const Entry& entry : entries) {
        Assign(edited, entry);
        if (std::holds_alternative<float>(*entry.value)) floatKeys.insert(*entry.key);
    }
    // Format ends lines with LF alone and writes none inside a value (strings escape theirs).
    const std::string lf = Format::Format(edited, floatKeys);
    std::string out;
    if (std::string_view(text).substr(0, 3) == kByteOrderMark) out += kByteOrderMark;
    const char* newline = LineEnd(text);
    out.reserve(out.size() + lf.size() + lf.size() / 16);
    for (const char c : lf) {
        if (c == '\n')
            out += newline;
        else
            out += c;
    }
    return out;
}

namespace {
bool SameKind(const toml::node& node, const Value& value) {
    if (std::holds_alternative<std::string>(value)) return node.is_string();
    if (std::holds_alternative<float>(value)) return node.is_floating_point();
    return node.is_integer();
}
}  // namespace

bool VOKSettingEditor::ApplyInPlace(const std::string& text, const toml::table& table,
                                    const std::vector<Entry>& entries, std::string& out,
                                    std::vector<Replaced>& replaced) {
    struct Span {
        std::size_t begin, end;
        const Entry* entry;
    };
    std::vector<Span> spans;
    const Offsets offsets(text);
    for (const Entry& entry : entries) {
        const toml::node* node = table.get(*entry.key);
        if (!node || !SameKind(*node, *entry.value)) return false;
        if (Format::Holds(*node, *entry.value)) continue;  // its text stays as it is
        const toml::source_region& where = node->source();
        if (where.begin.line != where.end.line) return false;
        spans.push_back({offsets.At(where.begin), offsets.At(where.end), &entry});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    out.clear();
    out.reserve(text.size() + 16 * spans.size());
    replaced.clear();
    std::size_t done = 0;
    for (const Span& span : spans) {
        out.append(text, done, span.begin - done);
        // Every value replaced stands alone on its line, which keeps its number: the new value
        // begins where the old one did.
        replaced.push_back({span.entry, table.get(*span.entry->key)->source().begin});
        Format::AppendValue(out, *span.entry->value);
        done = span.end;
    }
    out.append(text, done, std::string::npos);
    return true;
}

bool VOKSettingEditor::Apply(const std::string& text, const toml::table& table,
                             const std::vector<Entry>& entries, std::string& out,
                             std::string& problem) {
    const Offsets offsets(text);
    std::vector<Replacement> replacements;
    std::vector<const Entry*> added;
    for (const Entry& entry : entries) {
        const toml::node* node = table.get(*entry.key);
        if (!node) {
            added.push_back(&entry);
        } else if (!InPlace(*node)) {
            std::string key;
            Format::AppendKey(key, *entry.key);
            problem = "the file holds a table under the key " + key +
                      " (a [header], [[array of tables]] or dotted key), which a value cannot "
                      "replace without losing what was written there: rename or remove it by hand";
            return false;
        } else if (!Format::Holds(*node, *entry.value)) {
            const std::size_t begin = offsets.At(node->source().begin);
            const std::size_t end = offsets.At(node->source().end);
            replacements.push_back({begin, end, entry.value, std::string()});
            // A person's comments inside the old value stay, on lines of their own after its line.
            std::string comments =
                CommentsIn(std::string_view(text).substr(begin, end - begin), LineEnd(text));
            if (!comments.empty()) {
                const std::size_t after = offsets.NextLine(end);
                replacements.push_back({after, after, nullptr, std::move(comments)});
            }
        }
    }
    const std::string start = text.empty() && !added.empty() ? Format::Header() : std::string();
    const std::string& base = start.empty() ? text : start;
    if (!added.empty()) {
        const std::size_t at = text.empty() ? base.size() : InsertionPoint(text, table, offsets);
        replacements.push_back({at, at, nullptr, std::string()});
    }
    out = Edited(base, std::move(replacements), added);
    return true;
}
