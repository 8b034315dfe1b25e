#pragma once
// The stored snaps drawn in the scene: for each, the rectangle its main screen had at capture
// and its head as a small marker looking the way the head looked, named. Geometry (Of) is plain
// data, in model coordinates; Build turns markers into an OpenSceneGraph node (lines and text,
// in TextFont's font, unlit, drawn over the scene's depth so a marker inside a wall still shows).
//
// A snap holds the main screen's centre and axes (right, up) and the scale (model units per real
// unit); the room gives the main screen's width and height in real units.

#include <Eigen/Core>
#include <osg/Node>
#include <osg/ref_ptr>
#include <string>
#include <vector>

#include "Room.h"

class VOKImmersiveSnap;

class SnapMarkers {
public:
    static constexpr double kHeadSize = 0.06;  // the head marker's half size, real units

    struct Marker {
        int slot = 0;
        std::string name;  // UTF-8, as stored
        // The screen's corners: lower left, lower right, upper right, upper left.
        Eigen::Vector3d corners[4];
        Eigen::Vector3d head;  // the head's position
        Eigen::Vector3d look;  // the head's looking direction, unit
        double headSize = 0;   // the marker's half size, model units
    };

    // The marker of one stored snap; false (marker untouched) when the snap's fields are not
    // finite, its scale is not above 0 or its axes are degenerate.
    static bool Of(int slot, const std::string& name, const VOKImmersiveSnap& snap,
                   const Room& room, Marker& marker);
    // One node drawing every marker; an empty group for none.
    static osg::ref_ptr<osg::Node> Build(const std::vector<Marker>& markers);
};
