// The cluster's parts that need no MPI run: which rank draws which screen, the record that
// carries a frame, the markers' bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClusterFrame.h"
#include "ClusterMarkers.h"
#include "ScreenRanks.h"

namespace {
// Checks in one process what the ranks of a run must agree on. The dealing tests build a room,
// from a built-in name or from text, and ask ScreenRanks who draws what. The frame test holds one
// viewer's state in a ClusterFrame, copies its bytes, applies the copy to a second viewer of the
// same room and compares the views of both. The marker test packs a list to bytes and unpacks it,
// then hands damaged bytes to the same reader.
constexpr double kDegree = 3.14159265358979323846 / 180;

// Each argument is a whole line of the room text, such as "rank = 2", placed inside its own
// screen's table; an empty one leaves a blank line, so that screen names no rank. The walls meet
// at the edge x = -1.5, z = -1.5.
std::string TwoWalls(const std::string& leftRank, const std::string& frontRank) {
    return "name = \"two\"\nhead = [0.0, 1.7, 1.0]\n"
           "[[screen]]\nname = \"left\"\n" +
           leftRank +
           "\nlower_left = [-1.5, 0.0, 1.5]\nlower_right = [-1.5, 0.0, -1.5]\n"
           "upper_left = [-1.5, 3.0, 1.5]\n"
           "[[screen]]\nname = \"front\"\nmain = true\n" +
           frontRank +
           "\nlower_left = [-1.5, 0.0, -1.5]\nlower_right = [1.5, 0.0, -1.5]\n"
           "upper_left = [-1.5, 3.0, -1.5]\n";
}

TEST(ScreenRanks, DealsTheScreensRoundTheRanksInTheRoomsOrder) {
    const Room cave = Room::BuiltIn("cave");  // left, front, right, floor
    const struct {
        int ranks;
        std::vector<int> expected;
    } cases[] = {{1, {0, 0, 0, 0}}, {2, {0, 1, 0, 1}}, {3, {0, 1, 2, 0}},
                 {4, {0, 1, 2, 3}}, {5, {0, 1, 2, 3}}, {16, {0, 1, 2, 3}}};
    for (const auto& c : cases) {
        // Screen i goes to rank i modulo the number of ranks: with 3 ranks the floor, i = 3, comes
        // back to rank 0. With 5 or 16 ranks the numbers past 3 get nothing.
        const ScreenRanks ranks(cave, c.ranks);
        std::vector<int> got;
        for (size_t i = 0; i < ranks.Count(); ++i) got.push_back(ranks.Of(i));
        EXPECT_EQ(got, c.expected) << c.ranks << " ranks";
        size_t drawn = 0;
        for (int rank = 0; rank < c.ranks; ++rank) drawn += ranks.ScreensOf(rank).size();
        EXPECT_EQ(drawn, 4u) << "every screen drawn once";
    }
    // A rank without a screen gets an empty list, not an error.
    EXPECT_EQ(ScreenRanks(cave, 5).ScreensOf(4), std::vector<size_t>{});
    EXPECT_EQ(ScreenRanks(cave, 3).ScreensOf(0), (std::vector<size_t>{0, 3}));
}

TEST(ScreenRanks, AScreenDrawnWhereTheRoomFileSays) {
    const Room room = Room::FromText(TwoWalls("rank = 2", ""), "two.toml");
    // The dealing goes by a screen's place in the room, not by how many unnamed screens came
    // before: front is screen 1, so it gets rank 1 although left took none of the dealt ranks.
    const ScreenRanks ranks(room, 3);
    EXPECT_EQ(ranks.Of(0), 2);                                  // named
    EXPECT_EQ(ranks.Of(1), 1);                                  // dealt: the second screen
    EXPECT_THROW(ScreenRanks(room, 2), std::invalid_argument);  // no rank 2 in a run of two
}

TEST(ScreenRanks, ARankThatIsNotOneIsRefused) {
    // FromText is not told how many ranks run, so these are refused by the value alone, while a
    // rank too high for one run is refused only by ScreenRanks. 4096 shows that the room file has
    // an upper limit of its own.
    for (const char* bad : {"rank = -1", "rank = 1.5", "rank = \"1\"", "rank = 4096"}) {
        try {
            Room::FromText(TwoWalls(bad, ""), "two.toml");
            ADD_FAILURE() << bad << " accepted";
        } catch (const std::invalid_argument& error) {
            // The message has to name the screen, so that the faulty table can be found in a room
            // of several.
            EXPECT_NE(std::string(error.what()).find("screen \"left\""), std::string::npos)
                << error.what();
        }
    }
}

// A rank given the record draws exactly what the head node draws: the same views, bit for bit.
TEST(ClusterFrame, CarriesTheHeadAndTheRoomBitForBit) {
    const Room cave = Room::BuiltIn("cave");
    CameraViewer head(cave, CameraViewer::Placement::For(cave));
    HeadPose pose;
    pose.position = {0.31, 1.52, 0.17};
    pose.Turn(23 * kDegree, -7 * kDegree);
    head.SetHead(pose);
    head.TurnModel(31 * kDegree);
    head.MoveModel({0.3, -0.1, 0.7});
    head.ScaleModel(1.7);

    // Hold comes after the last change to the head and the model, since the record carries the
    // state of that moment.
    ClusterFrame frame;
    frame.Hold(head);
    ClusterFrame sent;
    // A byte copy carries the state only if the record holds all of it inside itself; a pointer or
    // a std::string member would still refer to the sender's memory.
    std::memcpy(static_cast<void*>(&sent), &frame, sizeof frame);  // as MPI carries it
    CameraViewer rank(cave, CameraViewer::Placement::For(cave));
    sent.ApplyTo(rank);

    const osg::BoundingSphere scene(osg::Vec3(0, 4, 1), 6);
    const std::vector<ScreenView> a = head.Views(true, scene), b = rank.Views(true, scene);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared with no tolerance: a value rounded on its way through the record would show
        // here.
        EXPECT_EQ(a[i].eyeInModel, b[i].eyeInModel) << i;
        EXPECT_EQ(a[i].lowerLeft, b[i].lowerLeft) << i;
        EXPECT_EQ(a[i].projection.view, b[i].projection.view) << i;
        EXPECT_EQ(a[i].projection.nearPlane, b[i].projection.nearPlane) << i;
    }
    EXPECT_LE(sizeof(ClusterFrame), 640u) << "a small record";
}

TEST(ClusterFrame, CutsATextAtACharactersBoundary) {
    ClusterFrame frame;
    // Two bytes, then two-byte characters: the field's last byte would fall inside one.
    std::string text = "ab";
    while (text.size() < 2 * ClusterFrame::kNoteBytes) text += "\u00e9";
    frame.SetNote(text);
    const std::string kept = frame.note;
    // One byte is kept for the closing null. With a field of 8 bytes, 7 are left, but characters
    // end at 2, 4 and 6, so 6 are kept: the size less 2.
    EXPECT_EQ(kept.size(), ClusterFrame::kNoteBytes - 2);
    EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
    // A text that fits is kept whole, three-byte characters included.
    frame.SetStatus("slot 3: \u691c\u8a3c");
    EXPECT_STREQ(frame.status, "slot 3: \u691c\u8a3c");
}

TEST(ClusterMarkers, ComeBackAsTheyWentAndDamagedBytesAreRefused) {
    SnapMarkers::Marker marker;
    marker.slot = 7;
    marker.name = "proof \u00b7 \u0394\u03bf\u03ba\u03b9\u03bc\u03ae";
    for (int i = 0; i < 4; ++i) marker.corners[i] = {i * 1.0, 2.5, -i * 0.125};
    marker.head = {0.1, 0.2, 0.3};
    marker.look = {0, 1, 0};
    marker.headSize = 0.06;
    // The second marker makes the reader find where the first one's name ends.
    const std::vector<SnapMarkers::Marker> sent = {marker, SnapMarkers::Marker{}};
    const std::string bytes = ClusterMarkers::Pack(sent);
    std::vector<SnapMarkers::Marker> got;
    ASSERT_TRUE(ClusterMarkers::Unpack(bytes, got));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].slot, 7);
    EXPECT_EQ(got[0].name, marker.name);
    EXPECT_EQ(got[0].corners[3], marker.corners[3]);
    EXPECT_EQ(got[0].look, marker.look);
    EXPECT_EQ(got[0].headSize, marker.headSize);
    // Cut to nothing, within the first bytes, in the middle and one byte short. No bytes at all
    // are damage too, not an empty list.
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<SnapMarkers::Marker> kept = got;
        EXPECT_FALSE(ClusterMarkers::Unpack(bytes.substr(0, cut), kept)) << cut;
        EXPECT_EQ(kept.size(), 2u) << "untouched";
    }
    // Bytes left over after the last marker are refused as well, so the length has to match
    // exactly.
    EXPECT_FALSE(ClusterMarkers::Unpack(bytes + "x", got));
}
}  // namespace
