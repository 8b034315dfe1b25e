#pragma once
// The stored snaps' markers as bytes, for the head node to send them to the ranks that draw
// (only the head node reads the repository).
//   - Unpack: false, markers untouched, for bytes that Pack did not make

#include <string>
#include <vector>

#include "SnapMarkers.h"

class ClusterMarkers {
public:
    static std::string Pack(const std::vector<SnapMarkers::Marker>& markers);
    static bool Unpack(const std::string& bytes, std::vector<SnapMarkers::Marker>& markers);
};
