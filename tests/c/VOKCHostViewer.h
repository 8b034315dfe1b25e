#pragma once
// A C host's viewer for tests: a callback table whose entries forward to a stand-in viewpoint
// that records the calls made on it, and a tracking answer taken from a stand-in tracking source
// (null: not tracked). The same stand-ins behind a VOK3DViewer give the C++ path to compare with.

#include <functional>

#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveSnap.h"
#include "VOKTestSupport.h"
#include "VOKViewerTracking.h"

namespace voktest {

// The 25 floats of a snap, in the record's field order.
inline VOKCSnap SnapRecordOf(const VOKImmersiveSnap& snap) {
    auto put = [](const VOKMathVectorf& v) { return VOKCVector3{v.x, v.y, v.z}; };
    VOKCSnap r;
    r.userPositionInModel = put(snap._userPositionInModel);
    for (int n = 0; n < 3; ++n) r.userOrientationInModel[n] = put(snap._userOrientationInModel[n]);
    r.screenPositionInModel = put(snap._screenPositionInModel);
    for (int n = 0; n < 3; ++n)
        r.screenInModelOrientation[n] = put(snap._screenInModelOrientation[n]);
    r.scaleFromVirtualToReal = snap._scaleFromVirtualToReal;
    return r;
}

struct CHostViewer {
    RecordingViewpoint viewpoint;
    VOKViewerTracking* source = nullptr;
    bool givesRight = true;           // false: the table has no right-direction callback
    std::function<void()> onGetView;  // run inside the view getter (to throw from a callback)
    std::function<void()> onSetAll;   // run inside setEyeAndDirections, before it sets
    int trackingQueries = 0;          // how often the tracking answer was asked

    VOKCViewerCallbacks Callbacks() {
        VOKCViewerCallbacks c = {};
        c.size = VOKC_VIEWER_CALLBACKS_SIZE;
        c.user = this;
        c.getEyePosition = [](void* u, VOKCVector3* e) {
            Put(Of(u).viewpoint.GetEyePosition(), e);
        };
        c.setEyePosition = [](void* u, const VOKCVector3* e) {
            Of(u).viewpoint.SetEyePosition({e->x, e->y, e->z});
        };
        c.getViewDirection = [](void* u, VOKCVector3* v) {
            if (Of(u).onGetView) Of(u).onGetView();
            Put(Of(u).viewpoint.GetViewDirection(), v);
        };
        c.getViewUpDirection = [](void* u, VOKCVector3* v) {
            Put(Of(u).viewpoint.GetViewUpDirection(), v);
        };
        if (givesRight) {
            c.getViewRightDirection = [](void* u, VOKCVector3* v) {
                Put(Of(u).viewpoint.GetViewRightDirection(), v);
            };
        }
        c.setEyeAndDirections = [](void* u, const VOKCVector3* e, const VOKCVector3* v,
                                   const VOKCVector3* up) {
            if (Of(u).onSetAll) Of(u).onSetAll();
            Of(u).viewpoint.SetEyeAndDirections({e->x, e->y, e->z}, {v->x, v->y, v->z},
                                                {up->x, up->y, up->z});
        };
        c.getProjectionDirection = [](void* u, VOKCVector3* v) {
            Put(Of(u).viewpoint.GetProjectionDirection(), v);
        };
        c.setProjectionDirectionAs = [](void* u, const VOKCVector3* v) {
            Of(u).viewpoint.SetProjectionDirectionAs({v->x, v->y, v->z});
        };
        c.resetProjectionDirection = [](void* u) { Of(u).viewpoint.ResetProjectionDirection(); };
        c.getFocusDistance = [](void* u) { return Of(u).viewpoint.GetFocusDistance(); };
        c.setFocusDistance = [](void* u, float f) { Of(u).viewpoint.SetFocusDistance(f); };
        c.isViewpointTracking = [](void* u) -> VOKCInt32 {
            ++Of(u).trackingQueries;
            return Of(u).source != nullptr;
        };
        c.getTrackingHeadMatrixInModel = [](void* u, VOKCHeadPose* head, float* scale) {
            const VOKViewerTracking& s = *Of(u).source;
            if (s.GetHeadStatus() != 0) return VOKCStatus(s.GetHeadStatus());
            VOKMathDirectionf i, j, k;
            VOKMathPointf p;
            s.GetHeadMatrixInModel().GetComponents(i, j, k, p);
            Put(i, &head->xAxis), Put(j, &head->yAxis), Put(k, &head->zAxis);
            Put(p, &head->position);
            *scale = s.GetHeadScale();
            return VOKC_S_OK;
        };
        return c;
    }

private:
    static CHostViewer& Of(void* user) { return *static_cast<CHostViewer*>(user); }
    template <typename V>
    static void Put(const V& from, VOKCVector3* to) {
        to->x = from.x, to->y = from.y, to->z = from.z;
    }
};

// A VOKCViewer made from a CHostViewer, destroyed with the test.
class CViewerHandle {
public:
    explicit CViewerHandle(CHostViewer& host) : _callbacks(host.Callbacks()) {
        EXPECT_EQ(VOKC_CreateViewer(&_callbacks, &_viewer), VOKC_S_OK);
    }
    ~CViewerHandle() { VOKC_DestroyViewer(_viewer); }
    CViewerHandle(const CViewerHandle&) = delete;
    CViewerHandle& operator=(const CViewerHandle&) = delete;
    VOKCViewer* get() const { return _viewer; }

private:
    VOKCViewerCallbacks _callbacks;
    VOKCViewer* _viewer = nullptr;
};

}  // namespace voktest
