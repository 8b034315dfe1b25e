// The generalized perspective projection: for screens of any pose, the screen's corners land on
// the image's corners and the eye is the centre of projection.
#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include "Room.h"
#include "ScreenProjection.h"

namespace {

using Eigen::Vector3d;
using Eigen::Vector4d;

// Where a point lands in normalised device coordinates.
Vector3d Ndc(const ScreenProjection& p, const Vector3d& point) {
    // The view matrix applies first, then the projection. Dividing by w is the perspective divide,
    // so the point must not lie in the plane through the eye parallel to the screen, where w is 0.
    const Vector4d clip = p.Projection() * p.view * Vector4d(point.x(), point.y(), point.z(), 1);
    return clip.head<3>() / clip.w();
}

// One eye in the middle and two well off it, each still in front of every wall, so that the frusta
// become strongly asymmetric. The corners must land on -1 and 1 all the same.
TEST(ScreenProjection, EveryCaveWallsCornersLandOnTheImageCorners) {
    const Room cave = Room::BuiltIn("cave");
    const Vector3d eyes[] = {{0, 1.7, 0}, {0.9, 0.4, -1.2}, {-1.4, 2.9, 1.4}};
    for (const Room::Screen& s : cave.Screens())
        for (const Vector3d& eye : eyes) {
            SCOPED_TRACE(s.name);
            ScreenProjection p;
            ASSERT_TRUE(
                ScreenProjection::Form(s.lowerLeft, s.lowerRight, s.upperLeft, eye, 0.05, 200, p));
            // Form is given three corners only; the fourth follows from the rectangle. Checking it
            // too shows that the whole image is covered, not just the points that went in.
            const Vector3d upperRight = s.lowerRight + (s.upperLeft - s.lowerLeft);
            const Vector3d ll = Ndc(p, s.lowerLeft), lr = Ndc(p, s.lowerRight),
                           ul = Ndc(p, s.upperLeft), ur = Ndc(p, upperRight);
            EXPECT_NEAR(ll.x(), -1, 1e-9);
            EXPECT_NEAR(ll.y(), -1, 1e-9);
            EXPECT_NEAR(lr.x(), 1, 1e-9);
            EXPECT_NEAR(lr.y(), -1, 1e-9);
            EXPECT_NEAR(ul.x(), -1, 1e-9);
            EXPECT_NEAR(ul.y(), 1, 1e-9);
            EXPECT_NEAR(ur.x(), 1, 1e-9);
            EXPECT_NEAR(ur.y(), 1, 1e-9);
            // The eye is the origin of eye coordinates; the screen plane faces it along +z.
            const Vector4d e = p.view * Vector4d(eye.x(), eye.y(), eye.z(), 1);
            EXPECT_LT(e.head<3>().norm(), 1e-12);
            // Normal() points towards the eye, so the dot product is negative and d is the
            // positive distance. Eye coordinates look along minus z, which puts the screen at z =
            // -d.
            const double d = -(s.Normal().dot(s.lowerLeft - eye));
            EXPECT_NEAR(
                (p.view * Vector4d(s.lowerLeft.x(), s.lowerLeft.y(), s.lowerLeft.z(), 1)).z(), -d,
                1e-12);
        }
}

TEST(ScreenProjection, AFrontalScreenGivesTheTextbookFrustum) {
    // Screen 2 x 1 in the plane z = 0 centred at (0, 1, 0); eye 0.5 right, 2 in front.
    ScreenProjection p;
    ASSERT_TRUE(
        ScreenProjection::Form({-1, 0.5, 0}, {1, 0.5, 0}, {-1, 1.5, 0}, {0.5, 1, 2}, 0.1, 100, p));
    // The edges relative to the eye, scaled from distance 2 to the near plane at 0.1: left is -1.5
    // * 0.05 = -0.075 and right 0.5 * 0.05 = 0.025. The eye stands right of centre, so the two
    // differ in size; bottom and top are -0.025 and 0.025.
    EXPECT_NEAR(p.left, (-1 - 0.5) * 0.1 / 2, 1e-15);
    EXPECT_NEAR(p.right, (1 - 0.5) * 0.1 / 2, 1e-15);
    EXPECT_NEAR(p.bottom, (0.5 - 1) * 0.1 / 2, 1e-15);
    EXPECT_NEAR(p.top, (1.5 - 1) * 0.1 / 2, 1e-15);
}

TEST(ScreenProjection, RefusesAnEyeBehindOrInTheScreenAndBadPlanes) {
    const Vector3d pa(-1, 0, 0), pb(1, 0, 0), pc(-1, 1, 0);
    ScreenProjection p;
    // A mark to show that a refused call leaves the caller's projection as it was; the last check
    // looks for it.
    p.left = 42;
    // These corners give the normal +z, so z = -1 is behind the screen and z = 0 in its plane. The
    // last two calls have a good eye but a near plane of 0, then a far plane equal to the near
    // one.
    EXPECT_FALSE(ScreenProjection::Form(pa, pb, pc, {0, 0.5, -1}, 0.1, 10, p));
    EXPECT_FALSE(ScreenProjection::Form(pa, pb, pc, {0, 0.5, 0}, 0.1, 10, p));
    EXPECT_FALSE(ScreenProjection::Form(pa, pb, pc, {0, 0.5, 1}, 0, 10, p));
    EXPECT_FALSE(ScreenProjection::Form(pa, pb, pc, {0, 0.5, 1}, 1, 1, p));
    EXPECT_EQ(p.left, 42);
}

TEST(Room, ReadsAFileAndRefusesRoomsThatAreNot) {
    const Room room = Room::FromText(R"(name = "lab"
head = [0.0, 1.6, 1.0]
[[screen]]
name = "front"
main = true
lower_left = [-1.0, 0.5, 0.0]
lower_right = [1.0, 0.5, 0.0]
upper_left = [-1.0, 1.7, 0.0]
[[screen]]
name = "side"
lower_left = [1.0, 0.5, 0.0]
lower_right = [1.0, 0.5, 2.0]
upper_left = [1.0, 1.7, 0.0]
)",
                                     "lab.toml");
    EXPECT_EQ(room.Name(), "lab");
    ASSERT_EQ(room.Screens().size(), 2u);
    EXPECT_EQ(room.MainScreen().name, "front");
    EXPECT_DOUBLE_EQ(room.MainScreen().Width(), 2.0);
    // 1.7 - 0.5 is not exact in binary, hence a tolerance here.
    EXPECT_NEAR(room.MainScreen().Height(), 1.2, 1e-15);
    // The side screen runs along +z and up along +y, and z x y = -x: it faces into the room from
    // the right. It says nothing of main, which counts as not main.
    EXPECT_TRUE(room.Screens()[1].Normal().isApprox(Vector3d(-1, 0, 0)));

    // Left without upper_left, so that each case can add a good corner, a slanted one or none.
    // Lines put after it belong to this screen's table; head and floor are the room's own keys and
    // have to stand before it.
    const std::string screen = "[[screen]]\nlower_left = [0, 0, 0]\nlower_right = [1, 0, 0]\n";
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // Each text is refused for the reason given in says, a part of the message. The slanted corner
    // makes the left edge (0.5, 1, 0), whose dot product with the lower edge (1, 0, 0) is 0.5
    // instead of 0. The floor case also lacks a main screen and a corner, so it holds only while
    // the floor is reported ahead of them.
    const Case cases[] = {
        {"no main", screen + "upper_left = [0, 1, 0]\n", "exactly one screen must be main"},
        {"two mains",
         screen + "main = true\nupper_left = [0, 1, 0]\n" + screen +
             "main = true\nupper_left = [0, 1, 0]\n",
         "exactly one"},
        {"slanted", screen + "main = true\nupper_left = [0.5, 1, 0]\n", "not a rectangle"},
        {"a corner missing", screen + "main = true\n", "needs lower_left"},
        {"head behind", "head = [0, 0, -1]\n" + screen + "main = true\nupper_left = [0, 1, 0]\n",
         "in front of the main screen"},
        {"not TOML", "[[screen]\n", "line 1"},
        {"a floor that is no number", "floor = \"low\"\n" + screen, "floor takes a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Room::FromText(c.text, "bad.toml");
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& problem) {
            // Another type of exception is not caught here and fails the test as well, so callers
            // can rely on std::invalid_argument.
            EXPECT_NE(std::string(problem.what()).find(c.says), std::string::npos)
                << problem.what();
        }
    }
    EXPECT_THROW(Room::BuiltIn("dome"), std::invalid_argument);
}

TEST(Room, ReadsTheTrackerPlacementAndRefusesOneThatIsNot) {
    // Complete without a tracker table, so that it serves for the defaults and, with a [tracker]
    // table appended, for the placed room and each refused case.
    const std::string room =
        "head = [0, 1.6, 1]\n[[screen]]\nmain = true\nlower_left = [-1, 0.5, 0]\n"
        "lower_right = [1, 0.5, 0]\nupper_left = [-1, 1.7, 0]\n";
    // The defaults: the room's axes, centimetres, the zero at the start head, the loopback.
    const Room plain = Room::FromText(room, "plain.toml");
    EXPECT_EQ(plain.TrackerPlacement().origin, Vector3d(0, 1.6, 1));
    EXPECT_EQ(plain.TrackerPlacement().units, 0.01);
    EXPECT_EQ(plain.TrackerPlacement().axes, Eigen::Matrix3d::Identity());
    EXPECT_EQ(plain.TrackerPlacement().listen, "127.0.0.1");
    EXPECT_EQ(plain.TrackerPlacement().senders, std::vector<std::string>{"127.0.0.1"});
    // The default origin follows the start head in built-in rooms too, not only in those read from
    // text.
    EXPECT_EQ(Room::BuiltIn("cave").TrackerPlacement().origin, Room::BuiltIn("cave").StartHead());

    const Room placed = Room::FromText(room + R"([tracker]
origin = [0.5, 0.0, 2.0]
units = 0.001
axes = ["-x", "z", "y"]
listen = "192.168.7.2"
senders = ["192.168.7.30", "192.168.7.31"]
)",
                                       "placed.toml");
    const Room::Tracker& t = placed.TrackerPlacement();
    // A given origin replaces the start head (0, 1.6, 1) altogether; it is not added to it.
    EXPECT_EQ(t.origin, Vector3d(0.5, 0, 2));
    EXPECT_EQ(t.units, 0.001);
    // Columns: where the tracker's x, y and z point in the room.
    EXPECT_EQ(t.axes.col(0), Vector3d(-1, 0, 0));
    // The second entry of axes is "z", so the tracker's y points along the room's z. With "-x" and
    // "y" for the others the determinant is +1: a rotation, not a mirroring.
    EXPECT_EQ(t.axes.col(1), Vector3d(0, 0, 1));
    EXPECT_EQ(t.axes.col(2), Vector3d(0, 1, 0));
    EXPECT_EQ(t.listen, "192.168.7.2");
    EXPECT_EQ(t.senders, (std::vector<std::string>{"192.168.7.30", "192.168.7.31"}));

    struct Case {
        const char* what;
        const char* table;
        const char* says;
    };
    // The room is good in every case, so the one tracker line must cause the refusal. The loopback
    // stands in for senders only when listening there; another interface must name its own. "x"
    // and "-x" count as the same axis, since the three must span the room.
    const Case cases[] = {
        {"another interface without senders", "listen = \"192.168.7.2\"", "needs senders"},
        {"a host name to listen on", "listen = \"localhost\"", "IPv4 address"},
        {"no senders", "senders = []", "list of IPv4 addresses"},
        {"a sender that is no address", "senders = [\"tracker.lab\"]", "IPv4 addresses"},
        {"an axis twice", "axes = [\"x\", \"-x\", \"y\"]", "three different room axes"},
        {"an axis that is none", "axes = [\"x\", \"y\", \"w\"]", "three different"},
        {"two axes", "axes = [\"x\", \"y\"]", "three different"},
        {"units of zero", "units = 0", "units takes"},
        {"units that are no number", "units = \"cm\"", "units takes"},
        {"an origin of two numbers", "origin = [0, 1]", "origin takes three numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Room::FromText(room + "[tracker]\n" + c.table + "\n", "bad.toml");
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& problem) {
            EXPECT_NE(std::string(problem.what()).find(c.says), std::string::npos)
                << problem.what();
        }
    }
}

}  // namespace
