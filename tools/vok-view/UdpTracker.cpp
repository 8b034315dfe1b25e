/*
 * Receives head poses over UDP and reports how well they are coming. The constructor opens a
 * non-blocking socket; each Poll empties its queue, drops datagrams from unlisted senders, has
 * Decode check and convert the rest, and keeps counts and two times, that of the last datagram and
 * that of the last pose. Now derives the state from those times whenever it is asked, and Note
 * puts it into words, so the state ages correctly even between polls.
 */
#include "UdpTracker.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;

double LittleEndianDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Takes dotted IPv4 text only; a host name throws. The result is in network byte order, ready for
// bind and for comparison with a received address.
in_addr Address(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        throw std::runtime_error("no IPv4 address " + text);
    return address;
}
}  // namespace

UdpTracker::UdpTracker(int port, const Room& room) : _room(room), _port(port) {
    if (port < 1 || port > 65535) throw std::runtime_error("no UDP port " + std::to_string(port));
    const Room::Tracker& placement = _room.TrackerPlacement();
    // The addresses are parsed before the socket exists: a throwing constructor runs no
    // destructor, so a throw after socket() has to close it by hand.
    for (const std::string& sender : placement.senders) _senders.push_back(Address(sender));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr = Address(placement.listen);
    // Non-blocking, because Poll reads until recvfrom fails; a blocking socket would hang there
    // once the queue was empty.
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_socket < 0)
        throw std::runtime_error(std::string("no UDP socket: ") + std::strerror(errno));
    if (bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Kept before close, which may change errno.
        const std::string why = std::strerror(errno);
        close(_socket);
        throw std::runtime_error("cannot listen on UDP " + placement.listen + ":" +
                                 std::to_string(port) + ": " + why);
    }
}

UdpTracker::~UdpTracker() {
    if (_socket >= 0) close(_socket);
}

UdpTracker::Verdict UdpTracker::Decode(const unsigned char* data, long size, const Room& room,
                                       HeadPose& head) {
    if (size != 48) return Verdict::Malformed;
    double v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = LittleEndianDouble(data + 8 * i);
        // Refuses NaN, infinities and subnormals. The last catch swapped byte order: a big-endian
        // 1.0 reads here as 0x000000000000F03F, a subnormal.
        const int kind = std::fpclassify(v[i]);
        if (kind != FP_NORMAL && kind != FP_ZERO) return Verdict::BadValue;
        if (i >= 3 && std::abs(v[i]) > 360.0) return Verdict::BadValue;
    }
    const Room::Tracker& placement = room.TrackerPlacement();
    const double degree = kPi / 180;
    const Eigen::Vector3d position =
        placement.origin + placement.units * (placement.axes * Eigen::Vector3d(v[0], v[1], v[2]));
    if (!room.InReach(position)) return Verdict::BadValue;
    // head is written only after the last check, so a refused datagram leaves it alone.
    head.position = position;
    head.orientation = placement.axes *
                       HeadPose::FromYawPitchRoll(v[3] * degree, v[4] * degree, v[5] * degree) *
                       placement.axes.transpose();
    return Verdict::Pose;
}

// Compares the address and not the port. An empty sender list accepts nobody.
bool UdpTracker::Accepted(const in_addr& sender) const {
    for (const in_addr& accepted : _senders)
        if (accepted.s_addr == sender.s_addr) return true;
    return false;
}

bool UdpTracker::Poll(HeadPose& head) {
    unsigned char buffer[64];
    bool heard = false, fresh = false;
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the buffer cut it
        // short, so an oversized one fails Decode's size test. A datagram of 0 bytes is counted as
        // malformed and does not end the loop.
        const ssize_t size = recvfrom(_socket, buffer, sizeof buffer, MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&from), &length);
        if (size < 0) break;  // nothing more waiting
        heard = true;
        if (from.sin_family != AF_INET || !Accepted(from.sin_addr)) {
            ++_counts.otherSender;
            continue;
        }
        HeadPose pose;
        switch (Decode(buffer, long(size), _room, pose)) {
            case Verdict::Pose:
                // Later poses overwrite earlier ones, so head ends as the newest valid pose of the
                // batch.
                head = pose;
                fresh = true;
                ++_counts.accepted;
                break;
            case Verdict::Malformed:
                ++_counts.malformed;
                break;
            case Verdict::BadValue:
                ++_counts.badValue;
                break;
        }
    }
    const auto now = std::chrono::steady_clock::now();
    if (heard) {
        _heard = true;
        _lastDatagram = now;
    }
    if (fresh) {
        _posed = true;
        _lastPose = now;
    }
    return fresh;
}

// The order matters: a recent pose wins over refusals in between. With the last pose 600 ms old
// and a bad datagram 100 ms old the answer is Refusing; once both are past 500 ms it is Silent, or
// Waiting if no pose ever came.
UdpTracker::State UdpTracker::Now() const {
    const auto now = std::chrono::steady_clock::now();
    if (_posed && now - _lastPose <= kTimeout) return State::Tracking;
    if (_heard && now - _lastDatagram <= kTimeout) return State::Refusing;
    return _posed ? State::Silent : State::Waiting;
}

std::string UdpTracker::Note() const {
    const std::string at = _room.TrackerPlacement().listen + ":" + std::to_string(_port) + " (UDP)";
    switch (Now()) {
        case State::Waiting:
            return "waiting for the tracker on " + at;
        case State::Tracking:
            return "tracker on " + at;
        case State::Silent:
            return "tracker silent: the last pose is held";
        case State::Refusing:
            break;
    }
    // Which refusals, not how many: the line changes only when the state does.
    std::string why;
    // The counts are never reset, so each kind of refusal seen since construction is named, not
    // just the recent ones.
    for (const auto& [count, reason] :
         {std::pair{_counts.otherSender, "from another sender"},
          std::pair{_counts.malformed, "not 48 bytes"},
          std::pair{_counts.badValue, "values out of range or of the room's reach"}})
        if (count) why += std::string(why.empty() ? "" : ", ") + reason;
    return "no valid pose: datagrams refused (" + why + ")" +
           (_posed ? "; the last pose is held" : "");
}
