#pragma once
// Browsing the stored snaps in slot order: the next and the previous stored slot from a given
// one, round the end. Slots are 1 to SnapSlots::SlotCount(); stored lists the slots that hold a
// snap, in any order.

#include <vector>

class SnapSlots;

class SnapBrowser {
public:
    // The stored slot after from (the first after the last); 0 when none is stored. from need
    // not be stored itself.
    static int Next(const std::vector<int>& stored, int from);
    // The stored slot before from (the last before the first); 0 when none is stored.
    static int Previous(const std::vector<int>& stored, int from);
    // The slots that hold a snap that loads, ascending.
    static std::vector<int> Stored(SnapSlots& slots);
};
