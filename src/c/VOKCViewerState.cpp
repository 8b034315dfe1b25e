/*
 * Builds the viewer behind a C handle and brings it up to date with the host before an operation.
 * Complete turns the host's table into one of the current size, which the constructor copies.
 * Prepare asks the host about tracking once and attaches or detaches the tracking source to match.
 */
#include "c/VOKCViewerState.h"

#include <cstring>

#include "c/VOKCCallbackFailure.h"
#include "c/VOKCRecords.h"

namespace {
// The sizes of the tables the library knows, one for each version that changed it; a table of a
// known size has the fields of that version, the later ones are null.
const VOKCInt32 kKnownSizes[] = {VOKC_VIEWER_CALLBACKS_SIZE};
}  // namespace

// The viewpoint is built from the member, not from the argument, so callbacks must stay declared
// before viewpoint.
VOKCViewer::VOKCViewer(const VOKCViewerCallbacks& given) : callbacks(given), viewpoint(callbacks) {
    viewer.SetMain3DViewpoint(&viewpoint);
}

bool VOKCViewer::Complete(const VOKCViewerCallbacks* given, VOKCViewerCallbacks& complete) {
    bool known = false;
    for (VOKCInt32 size : kKnownSizes) known = known || given->size == size;
    if (!known) return false;
    // Cleared first, so that fields beyond a shorter table read as null after the copy.
    complete = VOKCViewerCallbacks();
    std::memcpy(&complete, given, static_cast<std::size_t>(given->size));
    complete.size = VOKC_VIEWER_CALLBACKS_SIZE;
    return IsComplete(complete);
}

bool VOKCViewer::IsComplete(const VOKCViewerCallbacks& c) {
    return c.getEyePosition && c.setEyePosition && c.getViewDirection && c.getViewUpDirection &&
           c.setEyeAndDirections && c.getProjectionDirection && c.setProjectionDirectionAs &&
           c.resetProjectionDirection && c.getFocusDistance && c.setFocusDistance;
}

VOK3DViewer* VOKCViewer::Prepare() {
    const bool tracked =
        callbacks.isViewpointTracking && VOKCCallbackFailure::Run([&] {
                                             return callbacks.isViewpointTracking(callbacks.user);
                                         }) != 0;
    if (!tracked) {
        viewer.SetViewpointTracking(nullptr);
        return &viewer;
    }
    // Without a head matrix callback, the identity and scale 1 are passed on with the status
    // VOKC_E_FAIL.
    VOKCHeadPose head = vokc_records::ToRecord(VOK4x4Matrix());
    float scale = 1.0f;
    VOKCStatus status = VOKC_E_FAIL;
    if (callbacks.getTrackingHeadMatrixInModel)
        status = VOKCCallbackFailure::Run(
            [&] { return callbacks.getTrackingHeadMatrixInModel(callbacks.user, &head, &scale); });
    tracking.SetHeadMatrixInModel(vokc_records::ToMatrix(head), scale);
    tracking.SetHeadStatus(status);
    viewer.SetViewpointTracking(&tracking);
    return &viewer;
}
