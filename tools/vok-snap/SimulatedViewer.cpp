/*
 * Stands in for a real viewer, so that snaps can be captured and restored from a state given as
 * options. The constructor checks the directions, works out the head's pose and sets up the main
 * viewpoint and the viewer's own tracking. PrepareTracking then passes the Odt settings to the
 * manager's services, which must happen before a capture or restore, and Read copies out the
 * viewpoint that results.
 */
#include "SimulatedViewer.h"

#include <cmath>

#include "TextFormat.h"
#include "ToolError.h"
#include "VOKImmersiveSnapLayout.h"

namespace {
// Squares are taken in double because they can leave the range of float: a part of 1e30 squares to
// 1e60, while float ends near 3.4e38.
double Length(const VOKMathVectorf& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}
VOKMathVectorf Vec(const VOKMathPointf& p) {
    return VOKMathVectorf(p.x, p.y, p.z);
}
}  // namespace

VOKMathVectorf AsVector(const VOKMathDirectionf& d) {
    return VOKMathVectorf(d.x, d.y, d.z);
}

HeadPose MakeHeadPose(const VOKMathVectorf& position, const VOKMathVectorf& hprDegrees,
                      float scale) {
    // The library's own conversion, so that the angles mean what the stored ones mean.
    VOKMathDirectionf axes[3];  // x axis, up (y axis), look (the opposite of z)
    // The conversion takes radians, so the degrees of the options are changed on the way in. It
    // fills the axes in the order x, up, look, which the return below relies on.
    VOKImmersiveSnapLayout::HPRToOrientation(float(text::Radians(hprDegrees.x)),
                                             float(text::Radians(hprDegrees.y)),
                                             float(text::Radians(hprDegrees.z)), axes);
    return HeadPose{position, AsVector(axes[0]), AsVector(axes[1]), AsVector(axes[2]), scale};
}

SimulatedViewer::SimulatedViewer(const ViewerSettings& settings) : _settings(settings) {
    const double view = Length(settings.view);
    // Written as a negated comparison so that a length that is not a number is refused along with
    // 0; the checks below do the same.
    if (!(view > 0)) throw BadInput("--view must not be 0,0,0");
    const VOKMathVectorf across = settings.view ^ settings.up;
    // The cross product's length is both lengths times the sine of the angle between them, so the
    // limit is on the angle, a sine of one millionth, whatever the lengths. View 0,1,0 with up
    // 0,2,0 gives 0 and is refused, as is an up of 0,0,0.
    if (!(Length(across) > 1e-6 * view * Length(settings.up)))
        throw BadInput("--up must not be 0,0,0 or parallel to --view");
    if (settings.projection && !(Length(*settings.projection) > 0))
        throw BadInput("--projection must not be 0,0,0");

    // Without a head position of its own the head is put at the eye.
    _head = MakeHeadPose(settings.head ? *settings.head : settings.eye,
                         settings.headHeadingPitchRollDegrees, settings.scale);
    // The head's x, y, z axes and its position: z points backwards, opposite to the look.
    _headMatrix = VOK4x4Matrix(_head.x, _head.up, -_head.look, _head.position);

    VOK3DViewpoint& viewpoint = _viewer.GetMain3DViewpoint();
    viewpoint.SetEyeAndDirections(VOKMathPointf(settings.eye), VOKMathDirectionf(settings.view),
                                  VOKMathDirectionf(settings.up));
    viewpoint.SetFocusDistance(settings.focus);
    if (settings.projection)
        viewpoint.SetProjectionDirectionAs(VOKMathDirectionf(*settings.projection));

    // Filled in whatever the mode, but the viewer is linked to it just when neither untracked nor
    // Odt is set. The link is a pointer to a member, so _tracking must live as long as the viewer
    // uses it.
    _tracking.SetHeadMatrixInModel(_headMatrix, settings.scale);
    // In Odt mode the viewer itself is not tracked: the tracking services answer alone.
    _viewer.SetViewpointTracking(settings.untracked || settings.odt ? nullptr : &_tracking);
}

void SimulatedViewer::PrepareTracking(VOKTrackingServices& services) const {
    // Written for both modes, so that services left in Odt mode by an earlier use are switched
    // back. The head and its scale are handed over in Odt mode alone; otherwise the viewer's own
    // tracking supplies them.
    services.SetOdtMode(_settings.odt ? 1 : 0);
    if (_settings.odt) {
        services.SetTrackingInOdtMode(_settings.untracked ? 0 : 1);
        services.SetHeadMatrixInModel(_headMatrix);
        services.SetHeadMatrixInModelScale(_settings.scale);
    }
}

// Returns copies, so a state read earlier does not change when the viewer is moved again.
ViewpointState SimulatedViewer::Read() {
    VOK3DViewpoint& viewpoint = _viewer.GetMain3DViewpoint();
    ViewpointState state;
    state.eye = Vec(viewpoint.GetEyePosition());
    state.view = AsVector(viewpoint.GetViewDirection());
    state.up = AsVector(viewpoint.GetViewUpDirection());
    state.right = AsVector(viewpoint.GetViewRightDirection());
    state.focus = viewpoint.GetFocusDistance();
    state.projection = AsVector(viewpoint.GetProjectionDirection());
    return state;
}
