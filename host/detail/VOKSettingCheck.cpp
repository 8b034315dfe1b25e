#include "detail/VOKSettingCheck.h"

#include <algorithm>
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

// Looks up each unskipped key of `a` in `b`, then compares counts, which catches keys that `b`
// alone has: {x, y} against {x, y, z} passes the loop but gives 2 against 3.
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
            // The way a table is written counts too: an inline table that comes back as a [header]
            // section is a difference, even with equal contents.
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
            // Signs are compared first because -0.0 == 0.0 holds; NaNs need their own test because
            // a NaN never equals itself.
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
    // These views point into the callers' key strings, which must outlive the call.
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
    // The loops above have already matched every old entry that was not set, so a failure here
    // comes from surplus keys. Keys in `written` are skipped on both sides, so a newly added entry
    // is not taken for a surplus one.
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

namespace {
// Where each line of `text` begins, up to the beginning of line `last` + 1 (or the text's end):
// starts[n] is where line n + 1 begins.
std::vector<std::size_t> LineStarts(const std::string& text, std::size_t last) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = text.find('\n'); i != std::string::npos && starts.size() <= last;
         i = text.find('\n', i + 1))
        starts.push_back(i + 1);
    if (starts.size() <= last) starts.push_back(text.size());
    return starts;
}
}  // namespace

bool VOKSettingCheck::ReadsBackInPlace(const std::string& text,
                                       const std::vector<VOKSettingEditor::Replaced>& replaced,
                                       const std::string& path, std::vector<toml::table>& readBack,
                                       std::string& problem) {
    std::vector<const VOKSettingEditor::Replaced*> order;
    for (const VOKSettingEditor::Replaced& r : replaced) order.push_back(&r);
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->at.line < b->at.line; });
    const std::size_t last = order.empty() ? 0 : order.back()->at.line;
    const std::vector<std::size_t> starts = LineStarts(text, last);
    readBack.clear();
    std::string lines, unparsed;
    for (std::size_t run = 0; run < order.size();) {
        // The run of adjacent lines from this value's on.
        std::size_t end = run + 1;
        while (end < order.size() && order[end]->at.line <= order[end - 1]->at.line + 1) ++end;
        const std::size_t first = order[run]->at.line, lastLine = order[end - 1]->at.line;
        toml::table read;
        bool parsed = false;
        if (first >= 1 && lastLine < starts.size()) {
            // The lines alone, behind as many line ends as come before them in the text.
            lines.assign(first - 1, '\n');
            lines.append(text, starts[first - 1], starts[lastLine] - starts[first - 1]);
            parsed = Format::Parse(lines, path, read, unparsed);
        }
        for (std::size_t n = run; n < end; ++n) {
            const VOKSettingEditor::Replaced& r = *order[n];
            const toml::node* node = parsed ? read.get(*r.entry->key) : nullptr;
            if (!node || node->source().begin != r.at || node->source().end.line != r.at.line ||
                !Format::Holds(*node, *r.entry->value)) {
                problem = "the entry " + Quoted(*r.entry->key) +
                          " would not read back in its place as written";
                return false;
            }
        }
        readBack.push_back(std::move(read));
        run = end;
    }
    return true;
}

void VOKSettingCheck::Adopt(const std::vector<VOKSettingEditor::Replaced>& replaced,
                            std::vector<toml::table>& readBack, toml::table& table) {
    for (const VOKSettingEditor::Replaced& r : replaced) {
        const std::string& key = *r.entry->key;
        for (toml::table& read : readBack) {
            if (toml::node* node = read.get(key)) {
                node->visit([&](auto& value) { table.insert_or_assign(key, std::move(value)); });
                break;
            }
        }
    }
}
