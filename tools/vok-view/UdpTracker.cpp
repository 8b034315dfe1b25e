/*
 * Receives head poses over a non-blocking loopback socket that the constructor opens and the
 * destructor closes. Poll empties the socket, passes each datagram through Decode and keeps the
 * newest valid pose. It also records the arrival time, from which Silent works out whether the
 * tracker has stopped.
 */
#include "UdpTracker.h"

#include <arpa/inet.h>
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

// Puts the bytes together from the highest down, so the result does not depend on the machine's
// byte order.
double LittleEndianDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
}  // namespace

UdpTracker::UdpTracker(int port, const Eigen::Vector3d& origin) : _port(port), _origin(origin) {
    if (port < 1 || port > 65535) throw std::runtime_error("no UDP port " + std::to_string(port));
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_socket < 0)
        throw std::runtime_error(std::string("no UDP socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close, which may overwrite errno. The socket is closed by hand because a
        // constructor that throws never runs the destructor.
        const std::string why = std::strerror(errno);
        close(_socket);
        throw std::runtime_error("cannot listen on UDP port " + std::to_string(port) + ": " + why);
    }
}

UdpTracker::~UdpTracker() {
    if (_socket >= 0) close(_socket);
}

bool UdpTracker::Decode(const unsigned char* data, long size, const Eigen::Vector3d& origin,
                        HeadPose& head) {
    if (size != 48) return false;
    double v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = LittleEndianDouble(data + 8 * i);
        if (!std::isfinite(v[i])) return false;
        // The first three values are centimetres, so 1000 is the 10 m limit; the limit itself
        // still passes.
        if (std::abs(v[i]) > (i < 3 ? 1000.0 : 360.0)) return false;
    }
    const double degree = kPi / 180;
    // Centimetres to metres: an x of 50 puts the head 0.5 m to the right of origin. head is
    // written only after all six values have passed.
    head.position = origin + Eigen::Vector3d(v[0], v[1], v[2]) / 100;
    head.orientation = HeadPose::FromYawPitchRoll(v[3] * degree, v[4] * degree, v[5] * degree);
    return true;
}

bool UdpTracker::Poll(HeadPose& head) {
    // Larger than a valid datagram, so one that is too long arrives with a size other than 48 and
    // is refused, not cut to fit.
    unsigned char buffer[64];
    bool fresh = false;
    for (;;) {
        const ssize_t size = recv(_socket, buffer, sizeof buffer, 0);
        if (size < 0) break;  // nothing more waiting
        HeadPose pose;
        if (Decode(buffer, long(size), _origin, pose)) {
            // Later datagrams overwrite earlier ones, so a backlog adds no lag.
            head = pose;
            fresh = true;
        }
    }
    if (fresh) {
        _heard = true;
        // Only valid poses restart the timeout; a stream of refused datagrams still counts as
        // silence.
        _last = std::chrono::steady_clock::now();
    }
    return fresh;
}

bool UdpTracker::Silent() const {
    return !_heard || std::chrono::steady_clock::now() - _last > kTimeout;
}
