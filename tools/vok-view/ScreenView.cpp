/*
 * Hands the view and projection matrices to OpenSceneGraph, transposed on the way because it
 * multiplies row vectors: the translation in the last column of the Eigen matrix becomes the last
 * row.
 */
#include "ScreenView.h"

namespace {
osg::Matrixd Transposed(const Eigen::Matrix4d& m) {
    osg::Matrixd out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out(column, row) = m(row, column);
    return out;
}
}  // namespace

osg::Matrixd ScreenView::OsgViewMatrix() const {
    return Transposed(projection.view);
}

osg::Matrixd ScreenView::OsgProjectionMatrix() const {
    return Transposed(projection.Projection());
}

const char* ScreenView::EyeName(Eye eye) {
    switch (eye) {
        case Eye::Left:
            return "left";
        case Eye::Right:
            return "right";
        default:
            return "mono";
    }
}
