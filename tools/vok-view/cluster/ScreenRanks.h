#pragma once
// Which rank of a cluster draws each screen of a room: the rank a screen names in the room file
// (rank = N), else the screens are dealt round the ranks in the room's order (screen i to rank
// i mod the number of ranks).
//   - constructor: throws std::invalid_argument naming the screen when its rank is not one of
//     the cluster's

#include <string>
#include <vector>

#include "Room.h"

class ScreenRanks {
public:
    ScreenRanks(const Room& room, int ranks);

    int Of(size_t screen) const { return _ranks[screen]; }
    // The screens rank draws, in the room's order.
    std::vector<size_t> ScreensOf(int rank) const;
    size_t Count() const { return _ranks.size(); }

private:
    std::vector<int> _ranks;
};
