#pragma once
// Head poses from opentrack's UDP output: datagrams of exactly 48 bytes, six little-endian
// doubles x, y, z (centimetres) and yaw, pitch, roll (degrees). Any other datagram, or one with
// values out of range (beyond 10 m, 360 degrees, or not finite), is ignored.
//
// Calibration (how a pose becomes a head in the room): the tracker's zero stands at origin (room
// coordinates, metres; by default where the room starts the head); its axes are the room's:
// x right, y up, z towards the user (away from the main screen); yaw turns the head to the left
// about y, pitch looks up about the turned x, roll tilts about the turned z, in that order
// (HeadPose::FromYawPitchRoll). A tracker that reports an axis the other way round is set up
// the same way in its own output mapping.
//
// Only the loopback interface is listened on: poses come from a tracker on this machine.
// When no datagram has come for kTimeout, the last pose is held and Silent() says so.

#include <chrono>

#include "HeadPose.h"

class UdpTracker {
public:
    static constexpr std::chrono::milliseconds kTimeout{500};

    // Throws std::runtime_error when the port cannot be bound.
    UdpTracker(int port, const Eigen::Vector3d& origin);
    ~UdpTracker();
    UdpTracker(const UdpTracker&) = delete;
    UdpTracker& operator=(const UdpTracker&) = delete;

    // Reads every datagram waiting, without blocking; true when a new pose came (head holds it).
    bool Poll(HeadPose& head);
    // Whether the tracker has been silent for kTimeout (or has sent nothing yet).
    bool Silent() const;
    int Port() const { return _port; }

    // One datagram's pose in the room; false for a datagram that is not a valid pose.
    static bool Decode(const unsigned char* data, long size, const Eigen::Vector3d& origin,
                       HeadPose& head);

private:
    int _socket = -1;
    int _port = 0;
    Eigen::Vector3d _origin;
    bool _heard = false;
    std::chrono::steady_clock::time_point _last;
};
