/*
 * Settles each screen's rank once, in the constructor, so that processes given the same room and
 * rank count agree without exchanging messages.
 */
#include "ScreenRanks.h"

#include <stdexcept>

ScreenRanks::ScreenRanks(const Room& room, int ranks) {
    const std::vector<Room::Screen>& screens = room.Screens();
    for (size_t i = 0; i < screens.size(); ++i) {
        const int given = screens[i].rank;
        if (given >= ranks)
            throw std::invalid_argument("room " + room.Name() + ": screen \"" + screens[i].name +
                                        "\" is for rank " + std::to_string(given) +
                                        ", but the cluster has ranks 0 to " +
                                        std::to_string(ranks - 1));
        // A negative rank means none named; i counts named screens too, so with 2 ranks screen 2
        // goes to rank 0 whatever screens 0 and 1 name.
        _ranks.push_back(given >= 0 ? given : int(i % size_t(ranks)));
    }
}

// Empty for a rank that got no screen, as when ranks outnumber screens.
std::vector<size_t> ScreenRanks::ScreensOf(int rank) const {
    std::vector<size_t> screens;
    for (size_t i = 0; i < _ranks.size(); ++i)
        if (_ranks[i] == rank) screens.push_back(i);
    return screens;
}
