#pragma once
// A head-tracked 3D viewer over an osg::Camera, as the library sees it: its main viewpoint is a
// CameraViewpoint on that camera and its tracking source answers the head pose, so capture reads
// and restore moves the real camera.
//
// The room: a physical screen (width x height, real units) and a tracked head in front of it,
// given in the screen's axes (x right, y up, z out of the screen towards the viewer; the screen
// centre is the origin). The model: z up; the screen stands in it at some place, turned about
// the vertical, at a scale of model units per real unit. The main viewpoint is the head in the
// model: eye at the head, view into the screen (its normal), up the screen's up, focus distance
// the head's distance from the screen plane, projection direction from the eye through the
// screen centre. The tracked head pose has the screen's axes (the head faces the screen) and the
// eye as position; its scale is the viewer's scale.
//
// The screen's place in the model is always read back from the viewpoint, so whatever the
// library restores is where the screen now stands; only the head (the tracker's) and the
// physical screen belong to the viewer.

#include <osg/Camera>
#include <osg/Vec2f>
#include <osg/Vec3f>

#include "CameraViewpoint.h"
#include "VOK3DViewer.h"
#include "VOKViewerTracking.h"

class CameraViewer : public VOK3DViewer {
public:
    struct Placement {
        osg::Vec2f screenSize{2.4f, 1.5f};              // real units
        VOKMathPointf screenCentreInModel{0, 0, 1.2f};  // model units
        float screenHeadingRadians = 0;                 // 0: the view is +y; positive turns left
        osg::Vec3f headInRoom{0.3f, 0.2f, 1.8f};        // real units, screen axes
        float scale = 1;                                // model units per real unit, positive
    };

    // camera is shared with its other owners; the viewer keeps a reference.
    CameraViewer(osg::Camera* camera, const Placement& placement);
    // Puts screen, head and scale where placement says.
    void Place(const Placement& placement);

    // The head moves in front of the screen by delta (real units, screen axes); it stays at
    // least kNearestHead in front of the screen plane.
    void MoveHead(const osg::Vec3f& delta);
    // Navigation moves the model about the room; the head stays where it stands.
    // Turns the model about the vertical through the screen centre (positive: counterclockwise
    // seen from above).
    void TurnModel(float radians);
    // Moves the model by delta (real units, screen axes: +z comes towards the viewer).
    void MoveModel(const osg::Vec3f& delta);
    // Makes the model factor times larger about the screen centre (factor positive).
    void ScaleModel(float factor);

    // Call after the library has moved the main viewpoint: the head has not moved, so the
    // scale becomes the focus distance over the head's distance from the screen; the screen's
    // size in the model and the tracked head follow.
    void FollowViewpoint();

    CameraViewpoint& Viewpoint() { return _viewpoint; }
    const osg::Vec3f& HeadInRoom() const { return _head; }
    const osg::Vec2f& ScreenSize() const { return _screenSize; }
    float Scale() const { return _scale; }
    // eye + (focus / (projection . view)) projection.
    VOKMathPointf ScreenCentreInModel();

    static constexpr float kNearestHead = 0.1f;

private:
    // Sets the viewpoint for a screen centred at centre with these axes, from the head and the
    // scale, then the screen size in the model and the tracked head.
    void PlaceEye(VOKMathPointf centre, VOKMathDirectionf view, VOKMathDirectionf up);
    // The tracked head pose from the viewpoint: the screen's axes at the eye, at the scale.
    void UpdateTracking();

    CameraViewpoint _viewpoint;
    VOKViewerTracking _tracking;
    osg::Vec2f _screenSize;
    osg::Vec3f _head;
    float _scale = 1;
};
