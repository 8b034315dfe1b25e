// opentrack's UDP output over the loopback: datagrams become the head, and the frusta follow;
// datagrams that are not a pose are ignored and a silent tracker holds the last pose.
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

// Six doubles, little-endian, as opentrack sends them.
std::vector<unsigned char> Datagram(const double (&values)[6]) {
    std::vector<unsigned char> bytes(48);
    for (int i = 0; i < 6; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<unsigned char>(bits >> (8 * b));
    }
    return bytes;
}

class UdpTrackerTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50 && !tracker; ++attempt) {
            port = 20000 + int(random() % 40000);
            try {
                tracker = std::make_unique<UdpTracker>(port, origin);
            } catch (const std::runtime_error&) {
            }
        }
        ASSERT_TRUE(tracker) << "no free UDP port";
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(sender, 0);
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

    const Vector3d origin{0.0, 1.25, 0.6};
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
    // 0.6 m x 0.34 m centred at (0, 1.2, 0); the eye at at, 0.5 m in front.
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

TEST_F(UdpTrackerTest, DatagramsThatAreNotAPoseAreIgnoredAndSilenceHoldsTheLastPose) {
    Send(Datagram({1, 2, 3, 0, 0, 0}));
    HeadPose head;
    ASSERT_TRUE(Receive(head));
    const HeadPose held = head;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<unsigned char> shorter = Datagram({4, 5, 6, 0, 0, 0});
    shorter.pop_back();
    std::vector<unsigned char> longer = Datagram({4, 5, 6, 0, 0, 0});
    longer.push_back(0);
    Send(shorter);
    Send(longer);
    Send(Datagram({nan, 0, 0, 0, 0, 0}));
    Send(Datagram({0, 0, 5000, 0, 0, 0}));  // 50 m away
    Send(Datagram({0, 0, 0, 720, 0, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(head.position, held.position);
    // Silent after the timeout; the pose stays as it was.
    std::this_thread::sleep_for(UdpTracker::kTimeout + std::chrono::milliseconds(100));
    EXPECT_TRUE(tracker->Silent());
    EXPECT_FALSE(tracker->Poll(head));
    EXPECT_EQ(head.position, held.position);
}

TEST(UdpTrackerPort, APortInUseOrOutOfRangeIsRefused) {
    EXPECT_THROW(UdpTracker(0, Vector3d::Zero()), std::runtime_error);
    EXPECT_THROW(UdpTracker(70000, Vector3d::Zero()), std::runtime_error);
}

}  // namespace
