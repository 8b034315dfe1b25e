// Browsing the stored snaps (next, previous, round the end) and the tour's sequence, on plain
// data with a clock of the test's own.
#include <gtest/gtest.h>

#include "SnapBrowser.h"
#include "SnapTour.h"

namespace {

TEST(SnapBrowser, NextAndPreviousGoRoundTheStoredSlotsInOrder) {
    const std::vector<int> stored = {7, 2, 5};  // in any order
    const struct {
        int from, next, previous;
    } cases[] = {{2, 5, 7}, {5, 7, 2}, {7, 2, 5}, {1, 2, 7}, {3, 5, 2}, {10, 2, 7}, {6, 7, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(SnapBrowser::Next(stored, c.from), c.next) << "from " << c.from;
        EXPECT_EQ(SnapBrowser::Previous(stored, c.from), c.previous) << "from " << c.from;
    }
    EXPECT_EQ(SnapBrowser::Next({4}, 4), 4);
    EXPECT_EQ(SnapBrowser::Previous({4}, 4), 4);
    EXPECT_EQ(SnapBrowser::Next({}, 3), 0);
    EXPECT_EQ(SnapBrowser::Previous({}, 3), 0);
}

TEST(SnapTour, FliesToEachSnapInTurnPausingAtEachAndEnds) {
    SnapTour tour;
    tour.Start({3, 8, 1}, 2.0);
    ASSERT_TRUE(tour.Active());
    std::vector<int> flown;
    double now = 0;
    bool flying = false;
    double landsAt = 0;
    std::vector<double> departures;
    double endedAt = -1;
    // Each flight takes 1.5 s; the loop turns every 0.1 s.
    for (int turn = 0; turn < 200 && tour.Active(); ++turn, now += 0.1) {
        if (flying && now >= landsAt) flying = false;
        if (const int slot = tour.Update(now, flying)) {
            flown.push_back(slot);
            departures.push_back(now);
            flying = true;
            landsAt = now + 1.5;
        }
        if (!tour.Active()) endedAt = now;
    }
    EXPECT_EQ(flown, (std::vector<int>{3, 8, 1}));
    ASSERT_EQ(departures.size(), 3u);
    // Each departure after the last flight's 1.5 s and a 2 s pause (within a turn of the loop).
    for (size_t i = 1; i < departures.size(); ++i)
        EXPECT_NEAR(departures[i] - departures[i - 1], 3.5, 0.25);
    EXPECT_FALSE(tour.Active());
    EXPECT_NEAR(endedAt, departures.back() + 3.5, 0.25);  // ended after the pause at the last
}

TEST(SnapTour, ASkippedSnapGoesOnWithoutPauseAndStopEnds) {
    SnapTour tour;
    tour.Start({2, 4});
    EXPECT_EQ(tour.Update(0, false), 2);
    EXPECT_EQ(tour.Describe(), "tour 1/2");
    tour.Skip(0);
    EXPECT_EQ(tour.Update(0, false), 4);
    EXPECT_EQ(tour.Current(), 4);
    tour.Stop();
    EXPECT_FALSE(tour.Active());
    EXPECT_EQ(tour.Update(100, false), 0);
    EXPECT_EQ(tour.Describe(), "");

    tour.Start({});
    EXPECT_FALSE(tour.Active());
}

}  // namespace
