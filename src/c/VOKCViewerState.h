#pragma once
// What stands behind a VOKCViewer handle: the host's callbacks, and the host viewer, viewpoint and
// tracking source through which the library reaches them.

#include "VOK3DViewer.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKViewerTracking.h"
#include "c/VOKCCallbackViewpoint.h"

struct VOKCViewer {
    // callbacks is copied; it must hold every required callback.
    explicit VOKCViewer(const VOKCViewerCallbacks& callbacks);
    VOKCViewer(const VOKCViewer&) = delete;
    VOKCViewer& operator=(const VOKCViewer&) = delete;

    // The host's table as this version's: false when its size is not one the library knows or a
    // required callback is null. The fields of later versions than the host's are null.
    static bool Complete(const VOKCViewerCallbacks* given, VOKCViewerCallbacks& complete);
    // True when every required callback is set.
    static bool IsComplete(const VOKCViewerCallbacks& callbacks);

    // Asks the host's tracking answer once and sets the viewer's tracking source from it, so that
    // the library's tracking queries during the coming operation see it; returns the viewer.
    VOK3DViewer* Prepare();

    VOKCViewerCallbacks callbacks;
    VOKCCallbackViewpoint viewpoint;
    VOKViewerTracking tracking;
    VOK3DViewer viewer;
};
