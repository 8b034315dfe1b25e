/*
 * Turns the marker list into one byte string and back. Pack writes a count, then for each marker
 * its slot, name length, name, corners, head, look and head size; Unpack reads in that same order,
 * so a change to one must be made in the other. Numbers are copied in the machine's own byte
 * order, which the ranks must therefore share.
 */
#include "ClusterMarkers.h"

#include <cstdint>
#include <cstring>

namespace {
template <class T>
void Put(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <class T>
bool Get(const std::string& bytes, size_t& at, T& value) {
    // at moves only after a check like this one, so it never passes the size and the unsigned
    // subtraction cannot wrap.
    if (bytes.size() - at < sizeof value) return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}
void PutVector(std::string& bytes, const Eigen::Vector3d& v) {
    for (int i = 0; i < 3; ++i) Put(bytes, v[i]);
}
bool GetVector(const std::string& bytes, size_t& at, Eigen::Vector3d& v) {
    for (int i = 0; i < 3; ++i)
        if (!Get(bytes, at, v[i])) return false;
    return true;
}
}  // namespace

std::string ClusterMarkers::Pack(const std::vector<SnapMarkers::Marker>& markers) {
    std::string bytes;
    Put(bytes, std::uint32_t(markers.size()));
    for (const SnapMarkers::Marker& marker : markers) {
        Put(bytes, std::int32_t(marker.slot));
        Put(bytes, std::uint32_t(marker.name.size()));
        bytes += marker.name;
        for (const Eigen::Vector3d& corner : marker.corners) PutVector(bytes, corner);
        PutVector(bytes, marker.head);
        PutVector(bytes, marker.look);
        Put(bytes, marker.headSize);
    }
    return bytes;
}

bool ClusterMarkers::Unpack(const std::string& bytes, std::vector<SnapMarkers::Marker>& markers) {
    size_t at = 0;
    std::uint32_t count = 0;
    if (!Get(bytes, at, count)) return false;
    // Filled aside, so markers stays untouched when a later read fails. A count that is too large
    // runs out of bytes and returns false.
    std::vector<SnapMarkers::Marker> read;
    for (std::uint32_t m = 0; m < count; ++m) {
        SnapMarkers::Marker marker;
        std::int32_t slot = 0;
        std::uint32_t length = 0;
        if (!Get(bytes, at, slot) || !Get(bytes, at, length) || bytes.size() - at < length)
            return false;
        marker.slot = slot;
        marker.name = bytes.substr(at, length);
        at += length;
        for (Eigen::Vector3d& corner : marker.corners)
            if (!GetVector(bytes, at, corner)) return false;
        if (!GetVector(bytes, at, marker.head) || !GetVector(bytes, at, marker.look) ||
            !Get(bytes, at, marker.headSize))
            return false;
        read.push_back(marker);
    }
    // Bytes left over mean another layout; an empty list is exactly 4 bytes.
    if (at != bytes.size()) return false;
    markers = std::move(read);
    return true;
}
