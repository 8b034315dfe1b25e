#pragma once
/// \class VOK3DViewer
/// A 3D viewer, whose main viewpoint may follow a tracked head.

#include "VOKHostExport.h"
#include "VOKViewer.h"

class VOKViewerTracking;

class VOKHOST_EXPORT VOK3DViewer : public VOKViewer {
public:
    VOK3DViewer();
    ~VOK3DViewer() override;

    /// The tracking source while the viewpoint follows the tracked head; null when it does not.
    VOKViewerTracking* IsViewpointTracking() { return _tracking; }
    /// tracking is the caller's and outlives its use here; null: not tracked.
    void SetViewpointTracking(VOKViewerTracking* tracking);

private:
    VOKViewerTracking* _tracking;
};
