/*
 * Presents a host's callback table as a viewer the library can use. The viewpoint holds a
 * reference to the callbacks member, so the two must live together; Prepare takes one reading of
 * the head tracking and returns the viewer.
 */
#include "c/VOKCViewerState.h"

#include "c/VOKCRecords.h"

VOKCViewer::VOKCViewer(const VOKCViewerCallbacks& given) : callbacks(given), viewpoint(callbacks) {
    viewer.SetMain3DViewpoint(&viewpoint);
}

bool VOKCViewer::IsComplete(const VOKCViewerCallbacks& c) {
    return c.getEyePosition && c.setEyePosition && c.getViewDirection && c.getViewUpDirection &&
           c.setEyeAndDirections && c.getProjectionDirection && c.setProjectionDirectionAs &&
           c.resetProjectionDirection && c.getFocusDistance && c.setFocusDistance;
}

VOK3DViewer* VOKCViewer::Prepare() {
    const bool tracked =
        callbacks.isViewpointTracking && callbacks.isViewpointTracking(callbacks.user);
    if (!tracked) {
        // Detaches the tracking an earlier call may have attached.
        viewer.SetViewpointTracking(nullptr);
        return &viewer;
    }
    VOKCHeadPose head = vokc_records::ToRecord(VOK4x4Matrix());
    float scale = 1.0f;
    // Stays a failure when a tracked host has no head matrix callback.
    VOKCStatus status = VOKC_E_FAIL;
    if (callbacks.getTrackingHeadMatrixInModel)
        status = callbacks.getTrackingHeadMatrixInModel(callbacks.user, &head, &scale);
    tracking.SetHeadMatrixInModel(vokc_records::ToMatrix(head), scale);
    tracking.SetHeadStatus(status);
    viewer.SetViewpointTracking(&tracking);
    return &viewer;
}
