/*
 * Steps through stored slots by binary search, wrapping at either end. Next and Previous first
 * sort a copy and drop duplicates, so the caller's list may be in any order.
 */
#include "SnapBrowser.h"

#include <algorithm>
#include <string>

#include "SnapSlots.h"

namespace {
std::vector<int> Sorted(std::vector<int> slots) {
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}
}  // namespace

int SnapBrowser::Next(const std::vector<int>& stored, int from) {
    const std::vector<int> slots = Sorted(stored);
    if (slots.empty()) return 0;
    // The first slot strictly above from: with 2, 5, 9 stored, 3 gives 5, 5 gives 9 and 9 wraps to
    // 2.
    const auto after = std::upper_bound(slots.begin(), slots.end(), from);
    return after == slots.end() ? slots.front() : *after;
}

int SnapBrowser::Previous(const std::vector<int>& stored, int from) {
    const std::vector<int> slots = Sorted(stored);
    if (slots.empty()) return 0;
    // The first slot not below from, so the one before it is strictly smaller: with 2, 5, 9
    // stored, 5 gives 2 and 2 wraps to 9.
    const auto at = std::lower_bound(slots.begin(), slots.end(), from);
    return at == slots.begin() ? slots.back() : *(at - 1);
}

std::vector<int> SnapBrowser::Stored(SnapSlots& slots) {
    std::vector<int> stored;
    std::string name;
    int filter = 0;
    for (int slot = 1; slot <= SnapSlots::SlotCount(); ++slot)
        if (slots.Describe(slot, name, filter)) stored.push_back(slot);
    return stored;
}
