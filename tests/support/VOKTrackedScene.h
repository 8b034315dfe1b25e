#pragma once
// A head-tracked scene for capture and restore tests: a viewer whose main viewpoint records
// calls, a tracking source with a turned and moved head, and three ways of being tracked.

#include <string>
#include <vector>

#include "VOK3DViewer.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKTestSupport.h"
#include "VOKViewerTracking.h"

namespace voktest {

enum class Tracking {
    OdtUntracked,  // Odt mode, tracking flag 0: the projection follows the view
    OdtTracked,    // Odt mode, tracking flag 1
    ViewerTracked  // normal mode, the viewer's own tracking source
};

inline const char* NameOf(Tracking t) {
    return t == Tracking::OdtUntracked ? "OdtUntracked"
           : t == Tracking::OdtTracked ? "OdtTracked"
                                       : "ViewerTracked";
}

struct TrackedScene {
    VOK3DViewer viewer;
    RecordingViewpoint viewpoint;
    VOKViewerTracking source;
    // The head: turned a quarter about z, standing at (0.3, 1.6, 2).
    VOK4x4Matrix head{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 1.6f, 2.0f}};
    float headScale = 0.5f;

    TrackedScene(VOKTrackingServices& services, Tracking tracking) {
        viewer.SetMain3DViewpoint(&viewpoint);
        VOKMathDirectionf view(0.2f, 1, -0.1f), up(0, 0.1f, 1);
        view.Normalize();
        viewpoint.SetEyeAndDirections({0.5f, 1.5f, 2.5f}, view, up);
        viewpoint.SetFocusDistance(3);
        if (tracking != Tracking::OdtUntracked) {
            VOKMathDirectionf projection(0.35f, 1, 0.05f);
            viewpoint.SetProjectionDirectionAs(projection);
        }
        source.SetHeadMatrixInModel(head, headScale);
        if (tracking == Tracking::ViewerTracked) {
            services.SetOdtMode(0);
            viewer.SetViewpointTracking(&source);
        } else {
            services.SetOdtMode(1);
            services.SetTrackingInOdtMode(tracking == Tracking::OdtTracked);
            services.SetHeadMatrixInModel(head);
            services.SetHeadMatrixInModelScale(headScale);
        }
        viewpoint.calls.clear();
    }

    // The viewpoint's five immersive values, for comparisons before and after.
    struct State {
        VOKMathPointf eye;
        VOKMathDirectionf view, up, projection;
        float focus;
    };
    State Read() {
        State s{viewpoint.GetEyePosition(), viewpoint.GetViewDirection(),
                viewpoint.GetViewUpDirection(), viewpoint.GetProjectionDirection(),
                viewpoint.GetFocusDistance()};
        viewpoint.calls.clear();
        return s;
    }
};

}  // namespace voktest
