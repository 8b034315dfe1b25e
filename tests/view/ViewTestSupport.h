#pragma once
// Helpers for the viewer's tests: a fresh settings directory per test whose snap manager is gone
// at the end, and where a model point lands on the camera's image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <osg/Camera>
#include <osg/Vec2d>
#include <osg/Vec3d>
#include <string>

#include "VOKImmersiveSnapManager.h"
#include "VOKTestSupport.h"

namespace viewtest {

// SettingsFixture's fresh directory; the snap manager the test made is deleted before the
// fixture counts the base objects left.
class ViewFixture : public voktest::SettingsFixture {
protected:
    void TearDown() override {
        delete VOKImmersiveSnapManager::GetInstance();
        SettingsFixture::TearDown();
    }
    std::string Directory() const { return dir.u8string(); }
};

// Where a model point lands in the camera's normalised device coordinates (x and y in -1..1
// across the image).
inline osg::Vec2d OnImage(const osg::Camera& camera, const osg::Vec3d& point) {
    const osg::Vec3d ndc = point * camera.getViewMatrix() * camera.getProjectionMatrix();
    return {ndc.x(), ndc.y()};
}

// The largest difference of any entry of two matrices.
inline double Distance(const osg::Matrixd& a, const osg::Matrixd& b) {
    double worst = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            worst = std::max(worst, std::abs(a(row, column) - b(row, column)));
    return worst;
}

}  // namespace viewtest
