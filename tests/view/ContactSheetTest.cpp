// A room's views on a contact sheet unfold round the main screen: side walls beside it, the floor
// under it, a ceiling over it, a back wall past the right wall; worked out from the screens'
// normals alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ContactSheet.h"
#include "Room.h"

namespace {

using Place = std::pair<int, int>;  // column, row (rows downwards)

TEST(ContactSheetUnfolding, TheCavesFloorLiesUnderItsFrontWall) {
    const Room cave = Room::BuiltIn("cave");
    const std::vector<Place> places = ContactSheet::Unfolding(cave);
    ASSERT_EQ(places.size(), 4u);
    // left, front, right, floor
    EXPECT_EQ(places[0], Place(-1, 0));
    EXPECT_EQ(places[1], Place(0, 0));
    EXPECT_EQ(places[2], Place(1, 0));
    EXPECT_EQ(places[3], Place(0, 1));
    EXPECT_EQ(ContactSheet::Unfolding(Room::BuiltIn("desk")), std::vector<Place>{Place(0, 0)});
}

TEST(ContactSheetUnfolding, EveryScreenOfASixSidedRoomHasAPlaceOfItsOwn) {
    // A 2 m cube whose main screen is the right wall: the unfolding turns with it. Then a second
    // panel in the main screen's plane, right of it, and one more on the floor.
    const Room room = Room::FromText(R"(head = [0.0, 1.0, 0.0]
[[screen]]
name = "right"
main = true
lower_left = [1, 0, -1]
lower_right = [1, 0, 1]
upper_left = [1, 2, -1]
[[screen]]
name = "front"
lower_left = [-1, 0, -1]
lower_right = [1, 0, -1]
upper_left = [-1, 2, -1]
[[screen]]
name = "back"
lower_left = [1, 0, 1]
lower_right = [-1, 0, 1]
upper_left = [1, 2, 1]
[[screen]]
name = "left"
lower_left = [-1, 0, 1]
lower_right = [-1, 0, -1]
upper_left = [-1, 2, 1]
[[screen]]
name = "floor"
lower_left = [-1, 0, 1]
lower_right = [1, 0, 1]
upper_left = [-1, 0, -1]
[[screen]]
name = "ceiling"
lower_left = [-1, 2, -1]
lower_right = [1, 2, -1]
upper_left = [-1, 2, 1]
[[screen]]
name = "floor 2"
lower_left = [-1, 0.01, 1]
lower_right = [1, 0.01, 1]
upper_left = [-1, 0.01, -1]
)",
                                     "cube.toml");
    const std::vector<Place> places = ContactSheet::Unfolding(room);
    ASSERT_EQ(places.size(), 7u);
    EXPECT_EQ(places[0], Place(0, 0));   // right, the main screen
    EXPECT_EQ(places[1], Place(-1, 0));  // front: on the main screen's left
    EXPECT_EQ(places[2], Place(1, 0));   // back: on its right
    EXPECT_EQ(places[3], Place(2, 0));   // left: facing the main screen, past the back
    EXPECT_EQ(places[4], Place(0, 1));   // floor: under it
    EXPECT_EQ(places[5], Place(0, -1));  // ceiling: over it
    EXPECT_EQ(places[6], Place(1, 1));   // a second floor: the next free place of its row
}

}  // namespace
