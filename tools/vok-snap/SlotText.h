#pragma once
// What the library's inspection of a slot says, in words for people: the state, and for a
// damaged or unrestorable slot the entry at fault and why, as the library's layout words it
// ("missing Comment2", "NameOfSnap2 is a table"). Keys come from the layout; the tool spells
// none itself.

#include <string>

#include "VOKImmersiveSnapLayout.h"
#include "VOKToml.h"

namespace slottext {

using Report = VOKImmersiveSnapLayout::SlotReport;

// The key of a layout entry for a slot, as UTF-8.
std::string Key(int entry, int slot);
// "never written", "stored", "cleared", "damaged", "stored, cannot be restored".
std::string State(const Report& report);
// Why a damaged slot does not load, or why a stored one cannot be restored; empty for any other
// state.
std::string Problem(const Report& report, int slot);
// The state and, for a damaged or unrestorable slot, why: "damaged, missing Comment2", "stored,
// cannot be restored: UserPositionInModel1_X is nan".
std::string StateAndProblem(const Report& report, int slot);
// Why an entry that no read of the library finds, but the file holds (node), is of no use to a
// read of kind: "TypeOfFilter3 is a table, not an integer", "LastSnapId is outside 32 bits".
std::string Unreadable(const toml::node& node, VOKImmersiveSnapLayout::Kind kind,
                       const std::string& key);
// True when nothing is stored there and nothing would be lost by writing there: never written,
// or cleared by a removal.
bool IsFree(const Report& report);

}  // namespace slottext
