#pragma once
// The tracked head in the room: its position (real units, room coordinates) and its own
// orientation (the images of the head's x right, y up and z backwards axes, room coordinates).
// Facing the main screen with no turn is the identity.

#include <Eigen/Geometry>

struct HeadPose {
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    Eigen::Matrix3d orientation = Eigen::Matrix3d::Identity();

    // Turned by yaw about the room's vertical (positive: to the left) and pitch about the head's
    // own x axis (positive: up), in radians.
    void Turn(double yaw, double pitch) {
        orientation = Eigen::AngleAxisd(yaw, Eigen::Vector3d::UnitY()).toRotationMatrix() *
                      orientation *
                      Eigen::AngleAxisd(pitch, Eigen::Vector3d::UnitX()).toRotationMatrix();
    }
    // yaw about y, then pitch about the turned x, then roll about the turned z (radians).
    static Eigen::Matrix3d FromYawPitchRoll(double yaw, double pitch, double roll) {
        return (Eigen::AngleAxisd(yaw, Eigen::Vector3d::UnitY()) *
                Eigen::AngleAxisd(pitch, Eigen::Vector3d::UnitX()) *
                Eigen::AngleAxisd(roll, Eigen::Vector3d::UnitZ()))
            .toRotationMatrix();
    }
};
