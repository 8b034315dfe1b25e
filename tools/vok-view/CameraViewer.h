#pragma once
// A head-tracked 3D viewer over a display room, as the library sees it: a VOK3DViewer whose main
// viewpoint describes the room's main screen seen from the tracked head, and whose tracking
// source answers the head's own pose. Capture reads it; a restore moves the viewpoint, after
// which FollowViewpoint() places the room where the library put the main screen.
//
// What it holds (in double): the room (Room.h), where the room stands in the model (RoomPose)
// and the tracked head in the room (HeadPose). The main viewpoint is written from them:
//   eye        the head's position in the model
//   view, up   into the main screen (its -normal) and the screen's up, in the model
//   focus      the head's distance from the main screen's plane, in model units
//   projection from the eye towards the main screen's centre
// The tracked head matrix has the head's own axes (its orientation in the room, turned into
// the model) and its position in the model; the scale is model units per real unit. What the
// library is given (eye, focus, head matrix) keeps the head at least kNearestHead in front of
// the main screen; the eyes that draw the screens are where the head really is.
// Head updates never read the viewpoint back: the room stays where navigation or the last
// restore put it.
//
// Every screen of the room gets its own projection from each eye (Views).

#include <osg/BoundingSphere>
#include <vector>

#include "HeadPose.h"
#include "Room.h"
#include "RoomPose.h"
#include "ScreenView.h"
#include "VOK3DViewer.h"
#include "VOK3DViewpoint.h"
#include "VOKViewerTracking.h"

class CameraViewer : public VOK3DViewer {
public:
    struct Placement {
        HeadPose head;                                 // room coordinates
        Eigen::Vector3d screenCentreInModel{0, 0, 0};  // the main screen's centre, model units
        double heading = 0;  // 0: the main screen faces -y (the view is +y); positive turns left
        double scale = 1;    // model units per real unit, positive

        // The head where the room starts it, facing the main screen; the main screen's centre
        // above the model's origin, the room's floor on the model's ground (z = 0).
        static Placement For(const Room& room);
    };

    static constexpr double kNearestHead = 0.1;    // metres in front of the main screen, at least
    static constexpr double kInterocular = 0.064;  // metres between the eyes

    CameraViewer(const Room& room, const Placement& placement);
    CameraViewer(const CameraViewer&) = delete;
    CameraViewer& operator=(const CameraViewer&) = delete;

    // Puts room, head and scale where placement says.
    void Place(const Placement& placement);

    // The head, as a tracker reports it (kept as it is; see kNearestHead for the library's part).
    void SetHead(const HeadPose& head);
    void MoveHead(const Eigen::Vector3d& delta);  // real units, room axes
    void TurnHead(double yaw, double pitch);      // radians, see HeadPose::Turn

    // Navigation moves the model about the room; the head stays where it stands.
    void TurnModel(double radians);                // about the vertical through the main screen
    void MoveModel(const Eigen::Vector3d& delta);  // real units, room axes (+z towards the user)
    void ScaleModel(double factor);                // about the main screen's centre
    // Puts the room at pose (model units); the head stays.
    void SetRoomPose(const RoomPose& pose);

    // Call after the library has moved the main viewpoint: the room is placed so that its main
    // screen stands where the viewpoint says (centre, axes; scale = focus distance over the
    // head's distance from the main screen). False, and nothing changed, when the viewpoint
    // names no screen in front of the head.
    bool FollowViewpoint();

    // Each screen's projection from the eye (mono) or from both eyes (stereo: left then right,
    // at -+ half kInterocular along the head's x axis), screens in the room's order. Near and far
    // come from the scene's bound: far reaches past the bound's far side, near is far / 4096.
    std::vector<ScreenView> Views(bool stereo, const osg::BoundingSphere& scene) const;
    Eigen::Vector3d EyeInModel(ScreenView::Eye eye) const;

    VOK3DViewpoint& Viewpoint() { return _viewpoint; }
    const Room& GetRoom() const { return _room; }
    const RoomPose& Pose() const { return _pose; }
    const HeadPose& Head() const { return _head; }
    double Scale() const { return _pose.scale; }
    // Changes on every move of head or room: a window redraws when it has changed.
    unsigned long Revision() const { return _revision; }

private:
    // The head's position as the library is given it: moved out to kNearestHead in front of the
    // main screen when it is nearer (or behind it, or not finite).
    Eigen::Vector3d GivenHead() const;
    // The viewpoint and the tracked head from room, pose and head.
    void Publish();

    Room _room;
    RoomPose _pose;
    HeadPose _head;
    VOK3DViewpoint _viewpoint;
    VOKViewerTracking _tracking;
    unsigned long _revision = 0;
};
