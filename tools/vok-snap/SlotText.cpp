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
    if (report.state != Layout::Damaged) return {};
    const std::string key = Key(report.damagedEntry, slot);
    const Layout::Entry* entry = Layout::GetEntry(report.damagedEntry);
    switch (report.problem) {
        case Layout::Missing:
            return "missing " + key;
        case Layout::WrongKind:
            return key + " is " + Layout::KindName(report.heldKind) + ", not " +
                   Layout::KindName(entry->kind);
        case Layout::FilterTypeOutOfRange:
            return key + " is " + std::to_string(report.values.filterType) + ", outside 0..2";
        case Layout::NoProblem:
            break;
    }
    return key + " is " + Layout::ProblemName(report.problem);
}

bool IsFree(const Report& report) {
    return report.state == Layout::NeverWritten || report.state == Layout::Cleared;
}

}  // namespace slottext
