// A tracker's UDP output over the loopback (bound to and sent to 127.0.0.1 only): datagrams
// become the head, placed in the room as its file says, and the frusta follow; datagrams that
// are not a pose, or come from another sender, are refused and counted, the note says why, and
// a silent tracker holds the last pose.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "CameraViewer.h"
#include "UdpTracker.h"
#include "ViewTestSupport.h"

namespace {

using Eigen::Vector3d;

// Six doubles, little-endian, as the tracker sends them.
std::vector<unsigned char> Datagram(const double (&values)[6], bool bigEndian = false) {
    std::vector<unsigned char> bytes(48);
    for (int i = 0; i < 6; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int b = 0; b < 8; ++b)
            bytes[8 * i + (bigEndian ? 7 - b : b)] = static_cast<unsigned char>(bits >> (8 * b));
    }
    return bytes;
}

// The desk with a [tracker] table of the given lines.
Room DeskWithTracker(const std::string& lines) {
    return Room::FromText(R"(name = "desk"
head = [0.04, 1.25, 0.65]
[[screen]]
name = "monitor"
main = true
lower_left = [-0.30, 1.03, 0]
lower_right = [0.30, 1.03, 0]
upper_left = [-0.30, 1.37, 0]
[tracker]
)" + lines,
                          "desk.toml");
}

class UdpTrackerTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Listen(Room::BuiltIn("desk"));
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(sender, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(sender, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    }
    // A tracker on a free port of the loopback, placed as room says.
    void Listen(const Room& room) {
        tracker.reset();
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50 && !tracker; ++attempt) {
            port = 20000 + int(random() % 40000);
            try {
                tracker = std::make_unique<UdpTracker>(port, room);
            } catch (const std::runtime_error&) {
            }
        }
        ASSERT_TRUE(tracker) << "no free UDP port";
    }
    void TearDown() override {
        if (sender >= 0) close(sender);
        ViewFixture::TearDown();
    }
    void Send(const std::vector<unsigned char>& bytes) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to),
                  ssize_t(bytes.size()));
    }
    // Polls until a pose comes (the loopback delivers at once; a second at most).
    bool Receive(HeadPose& head) {
        for (int i = 0; i < 1000; ++i) {
            if (tracker->Poll(head)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    const Vector3d origin = Room::BuiltIn("desk").StartHead();
    int port = 0;
    int sender = -1;
    std::unique_ptr<UdpTracker> tracker;
};

TEST_F(UdpTrackerTest, DatagramsMoveTheHeadAndTheFrustaFollow) {
    const Room desk = Room::BuiltIn("desk");
    CameraViewer viewer(desk, CameraViewer::Placement::For(desk));
    EXPECT_TRUE(tracker->Silent());

    // 5 cm right, 2 cm down, 10 cm nearer; turned 20 degrees left, 10 up, 5 of roll.
    Send(Datagram({5, -2, -10, 20, 10, 5}));
    HeadPose head;
    ASSERT_TRUE(Receive(head));
    EXPECT_FALSE(tracker->Silent());
    const Vector3d at = origin + Vector3d(0.05, -0.02, -0.10);
    EXPECT_LT((head.position - at).norm(), 1e-12);
    const double degree = 3.14159265358979323846 / 180;
    // Yaw about y, then pitch about the turned x, then roll about the turned z.
    const Eigen::Matrix3d yaw =
        Eigen::AngleAxisd(20 * degree, Vector3d::UnitY()).toRotationMatrix();
    const Eigen::Matrix3d pitch =
        Eigen::AngleAxisd(10 * degree, Vector3d::UnitX()).toRotationMatrix();
    const Eigen::Matrix3d roll =
        Eigen::AngleAxisd(5 * degree, Vector3d::UnitZ()).toRotationMatrix();
    EXPECT_LT((head.orientation - yaw * pitch * roll).norm(), 1e-12);
    // Looking left (-x) and up (+y) of straight ahead (-z).
    const Vector3d look = -head.orientation.col(2);
    EXPECT_LT(look.x(), -0.3);
    EXPECT_GT(look.y(), 0.1);

    // The monitor's frustum from the new eye, worked out for a screen in the plane z = 0:
    // 0.6 m x 0.34 m centred at (0, 1.2, 0); the eye at at, at.z() in front.
    viewer.SetHead(head);
    const std::vector<ScreenView> views = viewer.Views(false, osg::BoundingSphere({0, 0, 0}, 50));
    ASSERT_EQ(views.size(), 1u);
    const ScreenProjection& p = views[0].projection;
    const double n = p.nearPlane, d = at.z();
    EXPECT_NEAR(p.left, (-0.30 - at.x()) * n / d, 1e-12);
    EXPECT_NEAR(p.right, (0.30 - at.x()) * n / d, 1e-12);
    EXPECT_NEAR(p.bottom, (1.03 - at.y()) * n / d, 1e-12);
    EXPECT_NEAR(p.top, (1.37 - at.y()) * n / d, 1e-12);
    // The frustum follows the eye, whatever the head's turn; the tracked head keeps its turn.
    const viewtest::TrackedHead tracked = viewtest::Tracked(viewer);
    EXPECT_LT((tracked.axes - viewer.Pose().rotation * head.orientation).norm(), 1e-6);
}

TEST_F(UdpTrackerTest, TheNoteSaysWhetherItWaitsIsRefusedTracksOrIsSilent) {
    HeadPose head;
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(tracker->Now(), UdpTracker::State::Waiting);
    EXPECT_NE(tracker->Note().find("waiting for the tracker"), std::string::npos);

    // A flood of datagrams that are no pose: refused, counted, and said to be.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<unsigned char> shorter = Datagram({4, 5, 6, 0, 0, 0});
    shorter.pop_back();
    std::vector<unsigned char> longer = Datagram({4, 5, 6, 0, 0, 0});
    longer.push_back(0);
    Send(shorter);
    Send(longer);
    Send(Datagram({nan, 0, 0, 0, 0, 0}));
    Send(Datagram({0, 0, 500, 0, 0, 0}));           // 5 m behind the head: out of reach
    Send(Datagram({0, 0, 0, 720, 0, 0}));           // two turns
    Send(Datagram({5, -2, -10, 20, 10, 5}, true));  // big-endian: subnormals near 0
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(head.position, Vector3d::Zero());
    EXPECT_EQ(tracker->Now(), UdpTracker::State::Refusing);
    EXPECT_EQ(tracker->Seen().malformed, 2u);
    EXPECT_EQ(tracker->Seen().badValue, 4u);
    EXPECT_EQ(tracker->Seen().accepted, 0u);
    EXPECT_NE(tracker->Note().find("no valid pose"), std::string::npos) << tracker->Note();
    EXPECT_TRUE(tracker->Silent());

    // A pose: tracking; then nothing for the timeout: silent, the pose held.
    Send(Datagram({1, 2, 3, 0, 0, 0}));
    ASSERT_TRUE(Receive(head));
    const HeadPose held = head;
    EXPECT_EQ(tracker->Now(), UdpTracker::State::Tracking);
    EXPECT_NE(tracker->Note().find("tracker on 127.0.0.1:"), std::string::npos) << tracker->Note();
    std::this_thread::sleep_for(UdpTracker::kTimeout + std::chrono::milliseconds(100));
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(tracker->Now(), UdpTracker::State::Silent);
    EXPECT_NE(tracker->Note().find("the last pose is held"), std::string::npos);
    EXPECT_EQ(head.position, held.position);
}

TEST_F(UdpTrackerTest, DatagramsFromASenderNotAcceptedAreRefusedAndCounted) {
    // Listening on the loopback, accepting only another address: this test's own datagrams,
    // from 127.0.0.1, are refused.
    Listen(DeskWithTracker("senders = [\"127.0.0.3\"]\n"));
    for (int i = 0; i < 3; ++i) Send(Datagram({1, 2, 3, 0, 0, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HeadPose head;
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(tracker->Seen().otherSender, 3u);
    EXPECT_EQ(tracker->Seen().accepted, 0u);
    EXPECT_NE(tracker->Note().find("from another sender"), std::string::npos) << tracker->Note();
}

TEST(UdpTrackerPlacement, APoseLandsWhereTheRoomsTrackerPlacementSays) {
    // Millimetres; the tracker's x is the room's x, its y the room's -z, its z the room's y.
    const Room room =
        DeskWithTracker("origin = [0.5, 1.0, 0.2]\nunits = 0.001\naxes = [\"x\", \"-z\", \"y\"]\n");
    HeadPose head;
    ASSERT_EQ(UdpTracker::Decode(Datagram({100, 200, 300, 90, 0, 0}).data(), 48, room, head),
              UdpTracker::Verdict::Pose);
    // (0.5, 1.0, 0.2) + 0.001 * (100 x - 200 z + 300 y).
    EXPECT_LT((head.position - Vector3d(0.6, 1.3, 0.0)).norm(), 1e-12);
    // A yaw of 90 degrees about the tracker's y, the room's -z: the head's x turns to the
    // room's -y, its y to +x, its z stays.
    EXPECT_LT((head.orientation.col(0) - Vector3d(0, -1, 0)).norm(), 1e-12);
    EXPECT_LT((head.orientation.col(1) - Vector3d(1, 0, 0)).norm(), 1e-12);
    EXPECT_LT((head.orientation.col(2) - Vector3d(0, 0, 1)).norm(), 1e-12);
}

TEST(UdpTrackerPlacement, DatagramsThatAreNoPoseInThisRoomAreRefused) {
    const Room desk = Room::BuiltIn("desk");
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* what;
        std::vector<unsigned char> datagram;
        UdpTracker::Verdict verdict;
    };
    std::vector<unsigned char> shorter = Datagram({0, 0, 0, 0, 0, 0});
    shorter.resize(47);
    const Case cases[] = {
        {"zeros: the tracker's origin", Datagram({0, 0, 0, 0, 0, 0}), UdpTracker::Verdict::Pose},
        {"100 cm right, within the reach", Datagram({100, 0, 0, 0, 0, 0}),
         UdpTracker::Verdict::Pose},
        {"47 bytes", shorter, UdpTracker::Verdict::Malformed},
        {"an infinity", Datagram({0, inf, 0, 0, 0, 0}), UdpTracker::Verdict::BadValue},
        {"a subnormal", Datagram({0, 0, 0, tiny, 0, 0}), UdpTracker::Verdict::BadValue},
        {"big-endian", Datagram({5, -2, -10, 20, 10, 5}, true), UdpTracker::Verdict::BadValue},
        {"an angle past a turn", Datagram({0, 0, 0, 0, 361, 0}), UdpTracker::Verdict::BadValue},
        // The desk's reach: the box of its monitor and start head, 1 m more on every side.
        {"below the floor's reach", Datagram({0, -150, 0, 0, 0, 0}), UdpTracker::Verdict::BadValue},
        {"2 m to the left", Datagram({-200, 0, 0, 0, 0, 0}), UdpTracker::Verdict::BadValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadPose head;
        head.position = Vector3d(7, 7, 7);
        const UdpTracker::Verdict verdict =
            UdpTracker::Decode(c.datagram.data(), long(c.datagram.size()), desk, head);
        EXPECT_EQ(verdict, c.verdict);
        if (verdict != UdpTracker::Verdict::Pose) {
            EXPECT_EQ(head.position, Vector3d(7, 7, 7));
        }
    }
}

TEST(UdpTrackerPort, APortInUseOrOutOfRangeIsRefused) {
    const Room desk = Room::BuiltIn("desk");
    EXPECT_THROW(UdpTracker(0, desk), std::runtime_error);
    EXPECT_THROW(UdpTracker(70000, desk), std::runtime_error);
}

}  // namespace
