#pragma once
/// A viewer and its main viewpoint. The viewer owns a default viewpoint; a caller may make it use
/// one of the caller's own instead (kept, never deleted by the viewer).

#include "VOK3DViewpoint.h"
#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKViewer {
public:
    VOKViewer();
    VOKViewer(const VOKViewer&) = delete;
    VOKViewer& operator=(const VOKViewer&) = delete;
    virtual ~VOKViewer();

    /// The main viewpoint: the viewer's own, or the one set with SetMain3DViewpoint.
    VOK3DViewpoint& GetMain3DViewpoint() const { return *_mainViewpoint; }
    /// Uses viewpoint (owned by the caller, outliving its use here); null: the viewer's own again.
    void SetMain3DViewpoint(VOK3DViewpoint* viewpoint);

private:
    VOK3DViewpoint _ownViewpoint;
    VOK3DViewpoint* _mainViewpoint;
};
