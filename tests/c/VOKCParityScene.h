#pragma once
// The scene the C-against-C++ tests share: one table of how a case starts (where the tracking
// answer comes from, what is tweaked), the viewpoint, tracking services and snap it gives, and
// the same scene built twice, behind a VOK3DViewer and behind a C host's callbacks.

#include <limits>
#include <string>
#include <vector>

#include "VOK3DViewer.h"
#include "VOKCHostViewer.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnap.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKTrackingServices.h"

namespace voktest {

enum class Source {
    OdtUntracked,  // Odt mode, tracking flag 0
    OdtTracked,    // Odt mode, tracking flag 1
    Viewer,        // normal mode, the viewer's tracking source answers
    ViewerFails,   // normal mode, the source's status is a failure
    ViewerNone,    // normal mode, the viewer is not tracked
};
enum class Tweak {
    None,
    PerpendicularProjection,  // projection perpendicular to the view (degenerate capture)
    ProjectionFollows,        // the projection follows the view at the start
    HeadScaleZero,            // present head scale 0: the ratio falls back to 1, a flight's
                              // distance is the model distance
    SnapScaleDouble,          // the snap's scale twice the head's
    FocusZero,                // the start is not usable
    NonFiniteSnap,            // a snap field is NaN
    AtTheSnap,                // the snap is the present state: nothing to fly
};

// The viewpoint and its tracking source as a case starts. Untracked in Odt mode, the projection
// follows the view.
inline void SetUpScene(Source from, Tweak tweak, VOK3DViewpoint& viewpoint,
                       VOKViewerTracking& source) {
    if (tweak == Tweak::AtTheSnap) {
        // Head at the eye, looking along the view, scale 1: the viewpoint filter gives it back.
        viewpoint.SetEyeAndDirections({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
        viewpoint.SetFocusDistance(2.5f);
        source.SetHeadMatrixInModel({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}}, 1.0f);
        return;
    }
    VOKMathDirectionf view(0.2f, 1, -0.1f), up(0, 0.1f, 1);
    view.Normalize();
    viewpoint.SetEyeAndDirections({0.5f, 1.5f, 2.5f}, view, up);
    viewpoint.SetFocusDistance(tweak == Tweak::FocusZero ? 0.0f : 3.0f);
    if (tweak == Tweak::PerpendicularProjection)
        viewpoint.SetProjectionDirectionAs(viewpoint.GetViewRightDirection());
    else if (tweak != Tweak::ProjectionFollows && from != Source::OdtUntracked)
        viewpoint.SetProjectionDirectionAs({0.35f, 1, 0.05f});
    source.SetHeadMatrixInModel({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 1.6f, 2.0f}},
                                tweak == Tweak::HeadScaleZero ? 0.0f : 0.5f);
    if (from == Source::ViewerFails) source.SetHeadStatus(E_FAIL);
}

// The services as a case starts: the tracking flag is set in Odt mode (it is kept only there),
// then normal mode is left for a viewer source.
inline void SetUpServices(Source from, VOKTrackingServices& services,
                          const VOKViewerTracking& source) {
    const bool odt = from == Source::OdtUntracked || from == Source::OdtTracked;
    services.SetOdtMode(1);
    services.SetTrackingInOdtMode(from == Source::OdtTracked);
    services.SetHeadMatrixInModel(source.GetHeadMatrixInModel());
    services.SetHeadMatrixInModelScale(source.GetHeadScale());
    if (!odt) services.SetOdtMode(0);
}

// A snap captured elsewhere: head turned and moved, screen ahead of it.
inline VOKImmersiveSnap SnapCapturedElsewhere(Tweak tweak) {
    VOKImmersiveSnap snap;
    snap._userPositionInModel = {1, 2, 3};
    snap._userOrientationInModel[0] = {0, 1, 0};
    snap._userOrientationInModel[1] = {-1, 0, 0};
    snap._userOrientationInModel[2] = {0, 0, -1};
    snap._screenPositionInModel = {0.5f, 4, 2.2f};
    snap._screenInModelOrientation[0] = {1, 0, 0};
    snap._screenInModelOrientation[1] = {0, 0, 1};
    snap._screenInModelOrientation[2] = {0, 1, 0};
    snap._scaleFromVirtualToReal = tweak == Tweak::SnapScaleDouble ? 1.0f : 0.5f;
    if (tweak == Tweak::NonFiniteSnap)
        snap._screenPositionInModel.y = std::numeric_limits<float>::quiet_NaN();
    return snap;
}

// The setters among a viewpoint's recorded calls, in order.
inline std::vector<std::string> Setters(const std::vector<std::string>& calls) {
    std::vector<std::string> setters;
    for (const std::string& call : calls)
        if (call.rfind("Set", 0) == 0 || call.rfind("Reset", 0) == 0) setters.push_back(call);
    return setters;
}

// One of each restore filter, picked by its C type.
struct RestoreFilters {
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter poi;

    VOKImmersiveRestoreFilter* OfType(VOKCInt32 type) {
        if (type == VOKC_SCREEN_IN_MODEL_FILTER) return &screen;
        if (type == VOKC_VIEWPOINT_FILTER) return &viewpoint;
        return &poi;
    }
};

// The same scene twice: the C++ path (a VOK3DViewer over a recording viewpoint) and the C path
// (a C host's callbacks over its own); the viewer source is given to both when it is tracked.
struct ParityScene {
    VOK3DViewer viewer;
    RecordingViewpoint viewpoint;
    VOKViewerTracking source;
    CHostViewer host;
    VOKViewerTracking hostSource;

    ParityScene(Source from, Tweak tweak) {
        const bool viewerTracked = from == Source::Viewer || from == Source::ViewerFails;
        viewer.SetMain3DViewpoint(&viewpoint);
        SetUpScene(from, tweak, viewpoint, source);
        if (viewerTracked) viewer.SetViewpointTracking(&source);
        SetUpScene(from, tweak, host.viewpoint, hostSource);
        if (viewerTracked) host.source = &hostSource;
    }
    ParityScene(const ParityScene&) = delete;
    ParityScene& operator=(const ParityScene&) = delete;
};

}  // namespace voktest
