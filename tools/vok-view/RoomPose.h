#pragma once
// Where the room stands in the model: model point = translation + scale * rotation * room
// point. Rotation is proper (a turn), scale is model units per real unit (positive). Kept in
// double: head updates use it as it is; only navigation and a restore change it.
//
// The model has z up; room coordinates have y up (see Room.h).

#include <Eigen/Geometry>

class RoomPose {
public:
    Eigen::Matrix3d rotation = Eigen::Matrix3d::Identity();
    Eigen::Vector3d translation = Eigen::Vector3d::Zero();
    double scale = 1;

    // The room's origin at origin, the room turned by heading about the model's vertical
    // (0: the room's -z, into the main screen, is the model's +y; positive turns left).
    static RoomPose Standing(const Eigen::Vector3d& origin, double heading, double scale);

    Eigen::Vector3d Point(const Eigen::Vector3d& room) const {
        return translation + scale * (rotation * room);
    }
    // A direction (unit stays unit).
    Eigen::Vector3d Direction(const Eigen::Vector3d& room) const { return rotation * room; }

    // Navigation: the model turned by radians about the model's vertical through the room point
    // pivot (positive: counterclockwise seen from above); the room turns the other way.
    void TurnModel(double radians, const Eigen::Vector3d& pivot);
    // The model moved by delta (real units, room axes); the room moves the other way.
    void MoveModel(const Eigen::Vector3d& delta);
    // The model made factor times larger about the room point pivot.
    void ScaleModel(double factor, const Eigen::Vector3d& pivot);
};
