/*
 * Checks one restore filter against a separately computed answer, then flies the same restore.
 * Restore hands back the loaded snap and the viewpoint it reached, and the flight takes both, so
 * it has to come first. The expected pictures and the flight each get a viewer of their own, built
 * from the room's start, so neither depends on what the restore did to the shared one.
 */
#include "RestoreStep.h"

#include <iomanip>
#include <stdexcept>

#include "ProofFlight.h"

using Json = ProofJson::Json;

RoomPose RestoreStep::ExpectedPose(VOKImmersiveRestoreFilterType filter, const RoomPose& captured,
                                   const HeadPose& capturedHead, const HeadPose& head) {
    RoomPose pose = captured;
    if (filter == ScreenInModelFilter) return pose;
    // Solves rotation * head.orientation = captured.rotation * capturedHead.orientation, a
    // rotation's transpose being its inverse. It must precede the translation, which uses the new
    // rotation.
    if (filter == PointOfInterestFilter)
        pose.rotation = captured.rotation * capturedHead.orientation * head.orientation.transpose();
    // Puts the present head on the model point where the captured head stood. Without rotation,
    // with scale 2, capture translation 0, captured head at x = 1 and present head at x = 3, this
    // gives 2 - 6 = -4, and -4 + 2 * 3 is 2 again.
    pose.translation =
        captured.Point(capturedHead.position) - pose.scale * (pose.rotation * head.position);
    return pose;
}

std::vector<ProofShot> RestoreStep::Restore(VOKImmersiveRestoreFilterType filter,
                                            VOKImmersiveSnap& snap, VOK3DViewpoint& reached) {
    const std::string name = SnapSlots::FilterName(filter);
    CameraViewer& viewer = _viewer;
    viewer.SetRoomPose(_states.movedPose);
    viewer.SetHead(_states.movedHead);
    // Recorded now because the restore changes this viewer.
    const Json before = ProofJson::Before(viewer);
    _run.Slots().Reopen();  // a new manager loads the snap
    if (_run.Slots().Restore(_states.slot, viewer, filter, &snap) != S_OK)
        throw std::runtime_error(_run.Slots().Problem());
    std::vector<ProofShot> shots = _run.Shoot(viewer, _mode, "restore-" + name);
    reached = viewer.Viewpoint();
    const Json step = ProofJson::Step(_mode.Name() + "/restore-" + name, _mode.room.Name(), filter,
                                      viewer, shots);
    _run.AddStep(ProofJson::RestoreStep(step, snap, before));
    return shots;
}

std::vector<ProofShot> RestoreStep::Expected(VOKImmersiveRestoreFilterType filter) {
    CameraViewer viewer(_mode.room, _states.first);
    viewer.SetRoomPose(
        ExpectedPose(filter, _states.capturedPose, _states.capturedHead, _states.movedHead));
    viewer.SetHead(_states.movedHead);
    // The suffix keeps these files apart from the restore's, which have the same step name.
    return _run.Shoot(viewer, _mode, "restore-" + SnapSlots::FilterName(filter), "-expected");
}

bool RestoreStep::Fly(VOKImmersiveRestoreFilterType filter, VOKImmersiveSnap& snap,
                      VOK3DViewpoint& target, Outcome& outcome) {
    CameraViewer flying(_mode.room, _states.first);
    flying.SetRoomPose(_states.movedPose);
    flying.SetHead(_states.movedHead);
    std::vector<ContactSheet::Entry> strip;
    Json frames;
    double duration = 0;
    ProofFlight flight(_run.Renderer(), _run.Bound(), _run.Out());
    const bool arrived = flight.Fly(flying, filter, snap, target, strip, frames, duration);
    _run.AddTransition({{"room", _mode.room.Name()},
                        {"filter", int(filter)},
                        {"target", ProofJson::Viewpoint(target)},
                        {"frames", frames},
                        {"stereo", _mode.stereo},
                        {"duration", duration}});
    outcome.strip = ContactSheet::Compose(strip, int(strip.size()));
    return arrived;
}

RestoreStep::Outcome RestoreStep::Run(VOKImmersiveRestoreFilterType filter) {
    Outcome outcome;
    VOKImmersiveSnap snap;
    VOK3DViewpoint reached;
    outcome.restored = Restore(filter, snap, reached);
    outcome.expected = Expected(filter);
    outcome.total = _run.Compare(outcome.expected, outcome.restored, outcome.differences);
    const bool same = outcome.total.Same();
    _run.Out() << "  " << std::left << std::setw(26) << ("restore " + SnapSlots::FilterName(filter))
               << " vs expected: " << outcome.total.Summary() << "  " << (same ? "ok" : "FAILED")
               << "\n";
    // Flown even when the pictures differ, so a failed filter still gets its transition and strip.
    const bool arrived = Fly(filter, snap, reached, outcome);
    outcome.passed = same && arrived;
    return outcome;
}
