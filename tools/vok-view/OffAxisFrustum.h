#pragma once
// The off-axis view frustum of a head-tracked viewpoint: the eye is the apex, the physical screen
// is the image plane. Formed from the viewpoint's state alone (eye, view, up, right, focus
// distance, projection direction) and the screen's size in model units.
//
// The screen centre is where the projection ray from the eye meets the plane at the focus
// distance along the view: centre = eye + (focus / (projection . view)) projection. In eye axes
// (x = right, y = up, z = -view, the viewpoint's model-to-view frame) the centre lies at
// (cx, cy, -focus); the screen spans cx -+ width / 2 and cy -+ height / 2 there. The frustum
// scales that rectangle to the near plane: left = near (cx - width / 2) / focus, and so on.
// Near and far are fixed fractions and multiples of the focus distance, so the picture does not
// depend on the unit of the model.

#include <osg/Matrixd>
#include <osg/Vec2f>

#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"

class OffAxisFrustum {
public:
    // What the frustum is formed from: the viewpoint's state, read through its getters.
    struct Viewpoint {
        VOKMathPointf eye;
        VOKMathDirectionf view;        // unit, normal of the screen plane
        VOKMathDirectionf up;          // unit, perpendicular to view
        VOKMathDirectionf right;       // view x up
        float focus = 1;               // eye to screen plane along the view, model units
        VOKMathDirectionf projection;  // unit, from the eye through the screen centre
    };

    static constexpr double kNearPerFocus = 1.0 / 32;
    static constexpr double kFarPerFocus = 2048;

    // False, and out untouched, when the state names no screen in front of the eye: a focus
    // distance that is not positive and finite, a projection direction at (nearly) right angles
    // to the view or pointing away from the screen, or a screen size that is not positive.
    static bool Form(const Viewpoint& viewpoint, const osg::Vec2f& screenSizeInModel,
                     OffAxisFrustum& out);

    // Model to eye coordinates, in OpenSceneGraph's row-vector convention: the viewpoint's
    // model-to-view frame (right, up, -view to x, y, z; the eye to the origin).
    const osg::Matrixd& ViewMatrix() const { return _view; }
    // The perspective projection of the frustum (glFrustum's).
    osg::Matrixd ProjectionMatrix() const;

    double Left() const { return _left; }
    double Right() const { return _right; }
    double Bottom() const { return _bottom; }
    double Top() const { return _top; }
    double Near() const { return _near; }
    double Far() const { return _far; }

private:
    osg::Matrixd _view;
    double _left = -1, _right = 1, _bottom = -1, _top = 1, _near = 1, _far = 2;
};
