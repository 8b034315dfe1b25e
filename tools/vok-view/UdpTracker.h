#pragma once
// Head poses from a head tracker's UDP output: datagrams of exactly 48 bytes, six little-endian
// doubles x, y, z (tracker units) and yaw, pitch, roll (degrees).
//
// Placement (Room::Tracker, from the room file): a position p becomes the room point
// origin + units * axes * p; the angles turn the head as HeadPose::FromYawPitchRoll does (yaw
// about the tracker's y, pitch about the turned x, roll about the turned z), that turn seen in
// the room's axes (axes * turn * axes^T). With the defaults the tracker's axes are the room's
// and its units centimetres.
//
// Listened on: the placement's address only (the loopback by default). Datagrams are refused,
// and counted by why, when they come from an address not among the placement's senders, are
// not 48 bytes, or hold a value that is not finite, is subnormal (a big-endian sender's values
// read this way), an angle beyond 360 degrees, or a head out of the room's reach
// (Room::InReach).
//
// Its state, for the status line (Note):
// - Waiting: nothing has come yet;
// - Refusing: datagrams came within kTimeout, but none of them a valid pose;
// - Tracking: a valid pose came within kTimeout;
// - Silent: nothing for kTimeout since a valid pose; the last pose is held.

#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <vector>

#include "HeadPose.h"
#include "Room.h"

class UdpTracker {
public:
    static constexpr std::chrono::milliseconds kTimeout{500};

    enum class State { Waiting, Refusing, Tracking, Silent };

    struct Counts {
        unsigned long accepted = 0;
        unsigned long otherSender = 0;  // from an address not among the senders
        unsigned long malformed = 0;    // not 48 bytes
        unsigned long badValue = 0;     // not finite, subnormal, out of range or of reach
        unsigned long Refused() const { return otherSender + malformed + badValue; }
    };

    // Listens on port at the room's tracker placement. Throws std::runtime_error when the port
    // is out of range or cannot be bound at the placement's address.
    UdpTracker(int port, const Room& room);
    ~UdpTracker();
    UdpTracker(const UdpTracker&) = delete;
    UdpTracker& operator=(const UdpTracker&) = delete;

    // Reads every datagram waiting, without blocking; true when a new pose came (head holds the
    // last valid one).
    bool Poll(HeadPose& head);
    State Now() const;
    // One line for the status line, naming the state (and, when refusing, which refusals);
    // it changes only when the state or the kinds of refusal do.
    std::string Note() const;
    // Whether no valid pose has come for kTimeout (or none yet).
    bool Silent() const { return Now() != State::Tracking; }
    const Counts& Seen() const { return _counts; }
    int Port() const { return _port; }

    enum class Verdict { Pose, Malformed, BadValue };
    // One datagram's pose in the room, by the room's tracker placement and reach.
    static Verdict Decode(const unsigned char* data, long size, const Room& room, HeadPose& head);

private:
    bool Accepted(const in_addr& sender) const;

    Room _room;
    int _socket = -1;
    int _port = 0;
    std::vector<in_addr> _senders;
    Counts _counts;
    bool _heard = false, _posed = false;
    std::chrono::steady_clock::time_point _lastDatagram, _lastPose;
};
