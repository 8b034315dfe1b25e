#pragma once
// What one eye sees on one screen: the eye and the screen's corners in model coordinates and
// the projection formed from them (ScreenProjection), with OpenSceneGraph's matrices for a
// camera (row vectors).

#include <Eigen/Core>
#include <osg/Matrixd>
#include <string>

#include "ScreenProjection.h"

struct ScreenView {
    enum class Eye { Mono, Left, Right };

    size_t screen = 0;  // index into the room's screens
    Eye eye = Eye::Mono;
    Eigen::Vector3d eyeInModel;
    Eigen::Vector3d lowerLeft, lowerRight, upperLeft;  // model coordinates
    ScreenProjection projection;
    bool formed = false;  // false: the eye is not in front of this screen (nothing drawn)

    osg::Matrixd OsgViewMatrix() const;
    osg::Matrixd OsgProjectionMatrix() const;
    static const char* EyeName(Eye eye);  // "mono", "left", "right"
};
