/*
 * Sets up a room's pose in the model and changes it for navigation, by moving the room the
 * opposite way to the model. Turning and scaling note the pivot's model point first, then solve
 * the translation so that this point stays where it was.
 */
#include "RoomPose.h"

RoomPose RoomPose::Standing(const Eigen::Vector3d& origin, double heading, double scale) {
    RoomPose pose;
    // Room x, y, z to model x, z, -y, then turned about the model's z.
    Eigen::Matrix3d upright;
    upright << 1, 0, 0,  //
        0, 0, -1,        //
        0, 1, 0;
    pose.rotation =
        Eigen::AngleAxisd(heading, Eigen::Vector3d::UnitZ()).toRotationMatrix() * upright;
    pose.translation = origin;
    pose.scale = scale;
    return pose;
}

void RoomPose::TurnModel(double radians, const Eigen::Vector3d& pivot) {
    const Eigen::Vector3d fixed = Point(pivot);
    rotation = Eigen::AngleAxisd(-radians, Eigen::Vector3d::UnitZ()).toRotationMatrix() * rotation;
    translation = fixed - scale * (rotation * pivot);
}

void RoomPose::MoveModel(const Eigen::Vector3d& delta) {
    translation -= scale * (rotation * delta);
}

void RoomPose::ScaleModel(double factor, const Eigen::Vector3d& pivot) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const Eigen::Vector3d fixed = Point(pivot);
    // A factor of 2 halves the model units per real unit, so the model appears twice as large.
    scale /= factor;
    translation = fixed - scale * (rotation * pivot);
}
