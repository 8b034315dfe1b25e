#pragma once
// The stored snaps drawn in the scene: for each, the rectangle its main screen had at capture
// and its head as a small marker looking the way the head looked, named. Geometry (Of) is plain
// data, in model coordinates; Build turns markers into an OpenSceneGraph node (lines in the model,
// unlit, drawn over the scene's depth so a marker inside a wall still shows).
//
// The names are labels on the window, not in the model: "slot: name" in TextFont's font at
// kLabelPixels, on a dark box, in the slot's colour (ten colours, one per slot). Each camera that
// draws the node lays its labels out afresh (PlaceLabels) in its own viewport, next to where the
// marker's head lands, never over one another and never past the viewport's edge.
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

    static constexpr double kLabelPixels = 15;  // the labels' character size
    static constexpr double kLabelGap = 3;      // pixels between a label and anything else

    // The colour of a slot (1 to 10; others wrap round), red, green, blue in 0..1.
    static Eigen::Vector3d Colour(int slot);

    struct Label {
        Eigen::Vector2d anchor;  // where the marker's head lands, viewport pixels, y up
        bool visible = true;     // false: the head is behind the eye
        double width = 0, height = 0;
    };
    struct Placed {
        bool shown = false;
        double x = 0, y = 0;  // the lower left corner, viewport pixels
    };
    // Where each label goes in a viewport of this size, in order (earlier labels nearer their
    // anchors): beside its anchor (the anchor drawn into the viewport first) where that is free,
    // else the free place nearest it. Two shown labels keep kLabelGap between them, and each lies
    // wholly inside the viewport.
    // - shown false: the head is behind the eye, the label is larger than the viewport, or no
    //   free place is left.
    static std::vector<Placed> PlaceLabels(const std::vector<Label>& labels, double width,
                                           double height);
};
