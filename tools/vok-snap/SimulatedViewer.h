#pragma once
// A head-tracked 3D viewer made from a few numbers: the main viewpoint (eye, view, up, focus
// distance, projection direction) and the tracked head (position, heading/pitch/roll, scale).
// Model coordinates throughout, z up; a head with heading, pitch and roll 0 looks along +y with
// its up along +z.

#include <optional>

#include "VOK3DViewer.h"
#include "VOK4x4Matrix.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKMathVectorf.h"
#include "VOKTrackingServices.h"
#include "VOKViewerTracking.h"

struct ViewerSettings {
    VOKMathVectorf eye{0.0f, -2.0f, 1.7f};
    VOKMathVectorf view{0.0f, 1.0f, 0.0f};
    VOKMathVectorf up{0.0f, 0.0f, 1.0f};
    float focus = 2.0f;
    // Set apart from the view direction when given (a tracked off-axis view); else it follows
    // the view direction.
    std::optional<VOKMathVectorf> projection;
    // The tracked head; at the eye when not given.
    std::optional<VOKMathVectorf> head;
    VOKMathVectorf headHeadingPitchRollDegrees{0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    // The viewpoint does not follow a tracked head.
    bool untracked = false;
    // The manager's tracking services answer from the head set here (Odt mode) rather than
    // from the viewer's own tracking.
    bool odt = false;
};

// What a viewpoint holds, read through its getters.
struct ViewpointState {
    VOKMathVectorf eye;
    VOKMathVectorf view;
    VOKMathVectorf up;
    VOKMathVectorf right;
    float focus = 0;
    VOKMathVectorf projection;
};

// A head pose: position and axes, each in model coordinates.
struct HeadPose {
    VOKMathVectorf position;
    VOKMathVectorf x;
    VOKMathVectorf up;    // the head's y axis
    VOKMathVectorf look;  // the opposite of its z axis
    float scale = 1;
};

// A direction as a vector, for arithmetic and output.
VOKMathVectorf AsVector(const VOKMathDirectionf& direction);

class SimulatedViewer {
public:
    // Throws a bad-input ToolError for a null view or an up parallel to it. Uses the snap
    // manager's heading-pitch-roll conversion, so make it once the settings directory is set
    // (after the Session), since the first GetInstance scans the repository.
    explicit SimulatedViewer(const ViewerSettings& settings);
    SimulatedViewer(const SimulatedViewer&) = delete;
    SimulatedViewer& operator=(const SimulatedViewer&) = delete;

    // Sets the manager's tracking services for this viewer (Odt mode or not, and in Odt mode
    // the head and the tracking flag); call before each capture or restore with it.
    void PrepareTracking(VOKTrackingServices& services) const;
    VOK3DViewer* Viewer() { return &_viewer; }
    ViewpointState Read();
    const HeadPose& Head() const { return _head; }

private:
    ViewerSettings _settings;
    HeadPose _head;
    VOK4x4Matrix _headMatrix;
    VOKViewerTracking _tracking;
    VOK3DViewer _viewer;
};

// The head pose for a position, heading/pitch/roll in degrees and scale, as the library reads
// heading, pitch and roll (the layout's HPRToOrientation).
HeadPose MakeHeadPose(const VOKMathVectorf& position, const VOKMathVectorf& hprDegrees,
                      float scale);
