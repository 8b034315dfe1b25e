#include "detail/VOKSettingCheck.h"

#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "detail/VOKSettingFormat.h"

namespace {
using Format = VOKSettingFormat;

std::string Quoted(std::string_view key) {
    std::string text;
    Format::AppendKey(text, key);
    return text;
}

bool SameTable(const toml::table& a, const toml::table& b, const std::set<std::string_view>& skip) {
    std::size_t compared = 0;
    for (const auto& [key, node] : a) {
        if (skip.count(key.str())) continue;
        const toml::node* other = b.get(key.str());
        if (!other || !VOKSettingCheck::Same(node, *other)) return false;
        ++compared;
    }
    std::size_t others = 0;
    for (const auto& [key, node] : b) others += skip.count(key.str()) ? 0 : 1;
    return compared == others;
}
}  // namespace

bool VOKSettingCheck::Same(const toml::node& a, const toml::node& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case toml::node_type::table:
            return a.as_table()->is_inline() == b.as_table()->is_inline() &&
                   SameTable(*a.as_table(), *b.as_table(), {});
        case toml::node_type::array: {
            const toml::array& x = *a.as_array();
            const toml::array& y = *b.as_array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!Same(*x.get(i), *y.get(i))) return false;
            }
            return true;
        }
        case toml::node_type::floating_point: {
            const double p = a.as_floating_point()->get(), q = b.as_floating_point()->get();
            if (std::signbit(p) != std::signbit(q)) return false;
            return std::isnan(p) ? std::isnan(q) : p == q;
        }
        case toml::node_type::string:
            return a.as_string()->get() == b.as_string()->get();
        case toml::node_type::integer:
            return a.as_integer()->get() == b.as_integer()->get();
        case toml::node_type::boolean:
            return a.as_boolean()->get() == b.as_boolean()->get();
        case toml::node_type::date:
            return a.as_date()->get() == b.as_date()->get();
        case toml::node_type::time:
            return a.as_time()->get() == b.as_time()->get();
        case toml::node_type::date_time:
            return a.as_date_time()->get() == b.as_date_time()->get();
        case toml::node_type::none:
            break;
    }
    return false;
}

bool VOKSettingCheck::ReadsBack(const toml::table& before,
                                const std::vector<VOKSettingEditor::Entry>& entries,
                                const toml::table& after, std::string& problem) {
    std::set<std::string_view> written;
    for (const VOKSettingEditor::Entry& entry : entries) {
        written.insert(*entry.key);
        const toml::node* node = after.get(*entry.key);
        if (!node || !Format::Holds(*node, *entry.value)) {
            problem = "the entry " + Quoted(*entry.key) +
                      " would not read back at the top level as written";
            return false;
        }
    }
    for (const auto& [key, node] : before) {
        if (written.count(key.str())) continue;
        const toml::node* other = after.get(key.str());
        if (!other || !Same(node, *other)) {
            problem = "the entry " + Quoted(key.str()) + " would not read back as it was";
            return false;
        }
    }
    if (!SameTable(before, after, written)) {
        problem = "the new text would hold entries that neither the file nor the save had";
        return false;
    }
    return true;
}

bool VOKSettingCheck::NewText(const std::string& path, const std::string& text,
                              const toml::table& table,
                              const std::vector<VOKSettingEditor::Entry>& entries, std::string& out,
                              toml::table& after, std::string& problem) {
    if (!VOKSettingEditor::Apply(text, table, entries, out, problem)) return false;
    std::string edited;
    if (Format::Parse(out, path, after, edited) && ReadsBack(table, entries, after, edited))
        return true;
    out = VOKSettingEditor::Afresh(text, table, entries);
    after = toml::table();
    std::string afresh;
    if (Format::Parse(out, path, after, afresh) && ReadsBack(table, entries, after, afresh))
        return true;
    problem = "neither the edited text (" + edited + ") nor the whole file written afresh (" +
              afresh + ") reads back as written: " + path + " left as it is";
    return false;
}

bool VOKSettingCheck::ReadsBackInPlace(const std::string& text,
                                       const std::vector<VOKSettingEditor::Replaced>& replaced,
                                       const std::string& path, std::vector<toml::table>& readBack,
                                       std::string& problem) {
    std::vector<std::size_t> lines{0};  // where each line starts, then the end of the text
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        lines.push_back(i + 1);
    lines.push_back(text.size());
    readBack.clear();
    readBack.reserve(replaced.size());
    std::string alone;
    for (const VOKSettingEditor::Replaced& r : replaced) {
        const std::size_t line = r.at.line;
        toml::table read;
        std::string unparsed;
        const toml::node* node = nullptr;
        if (line >= 1 && line < lines.size()) {
            // The line alone, behind as many line ends as come before it in the text.
            alone.assign(line - 1, '\n');
            alone.append(text, lines[line - 1], lines[line] - lines[line - 1]);
            if (Format::Parse(alone, path, read, unparsed) && read.size() == 1)
                node = read.get(*r.entry->key);
        }
        if (!node || node->source().begin != r.at || node->source().end.line != line ||
            !Format::Holds(*node, *r.entry->value)) {
            problem = "the entry " + Quoted(*r.entry->key) +
                      " would not read back in its place as written";
            return false;
        }
        readBack.push_back(std::move(read));
    }
    return true;
}

void VOKSettingCheck::Adopt(const std::vector<VOKSettingEditor::Replaced>& replaced,
                            std::vector<toml::table>& readBack, toml::table& table) {
    for (std::size_t i = 0; i < replaced.size() && i < readBack.size(); ++i) {
        const std::string& key = *replaced[i].entry->key;
        if (toml::node* node = readBack[i].get(key))
            node->visit([&](auto& value) { table.insert_or_assign(key, std::move(value)); });
    }
}
