#include "detail/VOKSettingEditor.h"

#include <algorithm>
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
};

// Written `key = value` at top level: not a [table], an array of [[tables]] or a dotted key.
bool InPlace(const toml::node& node) {
    if (Format::IsSection(node)) return false;
    const toml::table* table = node.as_table();
    return !table || table->is_inline();
}

// Where new entries go: after the line of the last top-level value; else before the first
// table, whether a [header] or a dotted key; else at the end.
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
            firstTable = std::min(firstTable, offsets.LineStart(node.source().begin));
        }
    }
    return anyValue ? offsets.NextLine(lastValueEnd) : firstTable;
}

// The new entries, a line each, ended as the file ends its lines, put at the end of `out`.
void AppendNewLines(std::string& out, const std::string& text,
                    const std::vector<const Entry*>& added) {
    const std::size_t firstNewline = text.find('\n');
    const bool crlf =
        firstNewline != std::string::npos && firstNewline > 0 && text[firstNewline - 1] == '\r';
    const char* newline = crlf ? "\r\n" : "\n";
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
        if (r.value)
            Format::AppendValue(out, *r.value);
        else
            AppendNewLines(out, text, added);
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

std::string Afresh(toml::table& table, const std::vector<Entry>& entries) {
    std::set<std::string> floatKeys;
    for (const Entry& entry : entries) {
        Assign(table, entry);
        if (std::holds_alternative<float>(*entry.value)) floatKeys.insert(*entry.key);
    }
    return Format::Format(table, floatKeys);
}
}  // namespace

std::string VOKSettingEditor::Apply(const std::string& text, toml::table& table,
                                    const std::vector<Entry>& entries) {
    const Offsets offsets(text);
    std::vector<Replacement> replacements;
    std::vector<const Entry*> added;
    for (const Entry& entry : entries) {
        const toml::node* node = table.get(*entry.key);
        if (!node) {
            added.push_back(&entry);
        } else if (!Format::Holds(*node, *entry.value)) {
            if (!InPlace(*node)) return Afresh(table, entries);
            replacements.push_back(
                {offsets.At(node->source().begin), offsets.At(node->source().end), entry.value});
        }
    }
    const std::string start = text.empty() && !added.empty() ? Format::Header() : std::string();
    const std::string& base = start.empty() ? text : start;
    if (!added.empty()) {
        const std::size_t at = text.empty() ? base.size() : InsertionPoint(text, table, offsets);
        replacements.push_back({at, at, nullptr});
    }
    for (const Entry& entry : entries) Assign(table, entry);
    return Edited(base, std::move(replacements), added);
}
