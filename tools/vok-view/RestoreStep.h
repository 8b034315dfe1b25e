#pragma once
// One filter's restore in the proof: from the moved state, a new manager loads the captured snap
// and restores it under the filter; its pictures against the pictures expected for the filter
// (rendered from a room pose computed from the geometry alone); and the same restore flown.
//   - Run: the outcome, passed when the pictures are the expected ones and the flight ends
//     exactly at the restore in small steps; throws std::runtime_error when the library fails

#include <vector>

#include "ProofRun.h"
#include "ProofStates.h"

class RestoreStep {
public:
    using States = ProofStates;  // what the step starts from and compares with
    struct Outcome {
        std::vector<ProofShot> restored, expected, differences;
        PictureDifference total;
        osg::ref_ptr<osg::Image> strip;  // the flight's frames
        bool passed = false;
    };

    // viewer is the one captured and moved; the restore puts it back in the moved state first.
    RestoreStep(ProofRun& run, const ProofRun::RoomMode& mode, const States& states,
                CameraViewer& viewer)
        : _run(run), _mode(mode), _states(states), _viewer(viewer) {}

    Outcome Run(VOKImmersiveRestoreFilterType filter);

    // Where filter must put the room, from the capture (pose, head) and the present head alone.
    static RoomPose ExpectedPose(VOKImmersiveRestoreFilterType filter, const RoomPose& captured,
                                 const HeadPose& capturedHead, const HeadPose& head);

private:
    // The restore from the moved state: its pictures, its step's JSON, the snap loaded and the
    // viewpoint it reached.
    std::vector<ProofShot> Restore(VOKImmersiveRestoreFilterType filter, VOKImmersiveSnap& snap,
                                   VOK3DViewpoint& reached);
    std::vector<ProofShot> Expected(VOKImmersiveRestoreFilterType filter);
    bool Fly(VOKImmersiveRestoreFilterType filter, VOKImmersiveSnap& snap, VOK3DViewpoint& target,
             Outcome& outcome);

    ProofRun& _run;
    const ProofRun::RoomMode& _mode;
    const States& _states;
    CameraViewer& _viewer;
};
