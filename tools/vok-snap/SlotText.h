#pragma once
// What the library's inspection of a slot says, in words for people: the state, and for a
// damaged slot the entry at fault and why ("missing Comment2", "TypeOfFilter3 is 7, outside
// 0..2"). Keys come from the library's layout; the tool spells none itself.

#include <string>

#include "VOKImmersiveSnapLayout.h"
#include "VOKToml.h"

namespace slottext {

using Report = VOKImmersiveSnapLayout::SlotReport;

// The key of a layout entry for a slot, as UTF-8.
std::string Key(int entry, int slot);
// "never written", "stored", "cleared", "damaged".
std::string State(const Report& report);
// Why a damaged slot does not load; empty for any other state.
std::string Problem(const Report& report, int slot);
// Why an entry that no read of the library finds, but the file holds (node), is of no use to a
// read of kind: "TypeOfFilter3 is a table, not an integer", "LastSnapId is outside 32 bits".
std::string Unreadable(const toml::node& node, VOKImmersiveSnapLayout::Kind kind,
                       const std::string& key);
// True when nothing is stored there and nothing would be lost by writing there: never written,
// or cleared by a removal.
bool IsFree(const Report& report);

}  // namespace slottext
