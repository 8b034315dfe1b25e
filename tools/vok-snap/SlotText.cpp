/*
 * Turns slot reports and unreadable settings values into the words the commands print. The state
 * names and problem texts come from the layout class; the code here joins them and explains why a
 * single TOML value cannot be used.
 */
#include "SlotText.h"

namespace slottext {

using Layout = VOKImmersiveSnapLayout;

std::string Key(int entry, int slot) {
    return Layout::Key(entry, slot).CastToCharPtr();
}

std::string State(const Report& report) {
    return Layout::StateName(report.state);
}

std::string Problem(const Report& report, int slot) {
    return Layout::DescribeProblem(report, slot).CastToCharPtr();
}

// A damaged slot reads "state, problem" and an unrestorable one "state: problem"; other states
// stand alone.
std::string StateAndProblem(const Report& report, int slot) {
    if (report.state == Layout::Damaged) return State(report) + ", " + Problem(report, slot);
    if (report.state == Layout::Unrestorable) return State(report) + ": " + Problem(report, slot);
    return State(report);
}

namespace {
std::string KindOf(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a float";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        default:
            return "a date or time";
    }
}

}  // namespace

// Call it only for a value already found unreadable as kind: once the type fits, the one remaining
// cause is assumed, not checked. An integer passes as a float kind, so 16777217 (2^24 + 1) gets
// the "no float holds exactly" text, while 1e39 is reported as outside the float range.
std::string Unreadable(const toml::node& node, Layout::Kind kind, const std::string& key) {
    const bool sameKind = (kind == Layout::StringKind && node.is_string()) ||
                          (kind == Layout::FloatKind && node.is_number()) ||
                          (kind == Layout::IntKind && node.is_integer());
    if (!sameKind) return key + " is " + KindOf(node) + ", not " + Layout::KindName(kind);
    if (kind == Layout::StringKind) return key + " holds a zero byte";
    if (kind == Layout::IntKind) return key + " is outside 32 bits";
    return key + (node.is_integer() ? " is an integer that no float holds exactly"
                                    : " is outside the float range");
}

// Damaged and unrestorable slots do not count as free, since they still hold something.
bool IsFree(const Report& report) {
    return report.state == Layout::NeverWritten || report.state == Layout::Cleared;
}

}  // namespace slottext
