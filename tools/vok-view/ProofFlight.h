#pragma once
// The proof's flight of one restore: FlightPlayer from the viewer's present view to the restore
// of a snap under a filter, its clock sampled at kFrames even times from start to end.
//   - Fly: true when the last frame is at t = 1 with the viewer's viewpoint, bit for bit, the
//     restore's (target), and no step between two frames covers more than kLargestStep of the
//     way or of the turn; throws std::runtime_error when the flight cannot begin
// Each frame's t and viewpoint go to the transition's JSON, a picture of the main screen (mono)
// to the strip; one line of report to out.

#include <ostream>
#include <vector>

#include "CameraViewer.h"
#include "ContactSheet.h"
#include "ProofJson.h"
#include "ScreenRenderer.h"
#include "VOKImmersiveRestoreFilterType.h"

class ProofFlight {
public:
    // Frames recorded of each flight, the first at t = 0, the last at t = 1.
    static constexpr int kFrames = 6;
    // The largest part of a flight's way (the eye's distance, the view's angle) between two of
    // its frames, with a margin over the eased way's 0.296.
    static constexpr double kLargestStep = 0.32;

    ProofFlight(ScreenRenderer& renderer, const osg::BoundingSphere& bound, std::ostream& out)
        : _renderer(renderer), _bound(bound), _out(out) {}

    bool Fly(CameraViewer& viewer, VOKImmersiveRestoreFilterType filter, VOKImmersiveSnap& snap,
             VOK3DViewpoint& target, std::vector<ContactSheet::Entry>& strip,
             ProofJson::Json& frames, double& duration);

private:
    // The frames' largest step as a part of the whole way or turn; small says whether every
    // step is within kLargestStep.
    static double LargestStep(const ProofJson::Json& frames, bool& small);

    ScreenRenderer& _renderer;
    osg::BoundingSphere _bound;
    std::ostream& _out;
};
