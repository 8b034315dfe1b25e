#pragma once
// One run of the restore proof (RestoreProof tells what it proves): for each room and mode, a
// capture, a move of head and room, and a RestoreStep per filter; then proof.json and the
// contact sheets. Its pictures come from the options' PictureSource (drawn here without one).
//   - constructor: throws std::invalid_argument for an output or settings path that is not a
//     directory or a settings file that cannot be read
//   - Run: true when every step passed; throws std::runtime_error when the library or a write
//     fails

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CameraViewer.h"
#include "ContactSheet.h"
#include "PictureDifference.h"
#include "ProofJson.h"
#include "ProofShot.h"
#include "ProofStates.h"
#include "RestoreProof.h"
#include "ScratchSettings.h"
#include "ScreenRenderer.h"
#include "SnapSlots.h"

class ProofRun {
public:
    struct RoomMode {
        size_t index;  // in the proof's rooms
        Room room;
        bool stereo;
        std::string Name() const { return room.Name() + "-" + (stereo ? "stereo" : "mono"); }
    };

    ProofRun(const RestoreProof::Options& options, std::ostream& out);
    ~ProofRun() { _slots.Reopen(); }  // the manager goes before the scratch directory does

    bool Run();

    // What the steps use. Shoot takes every view's picture from the source, named
    // "ROOM-MODE-STEP-SCREEN-EYE[SUFFIX].png", and writes it.
    std::vector<ProofShot> Shoot(const CameraViewer& viewer, const RoomMode& mode,
                                 const std::string& step, const std::string& suffix = "");
    // The pictures against the expected ones; each difference picture written and kept.
    PictureDifference Compare(const std::vector<ProofShot>& expected,
                              const std::vector<ProofShot>& shots,
                              std::vector<ProofShot>& differences);
    osg::ref_ptr<osg::Image> Mosaic(const std::vector<ProofShot>& shots, const Room& room);
    void Write(const std::string& file, const osg::Image& picture);
    SnapSlots& Slots() { return _slots; }
    ScreenRenderer& Renderer() { return _renderer; }
    const osg::BoundingSphere& Bound() const { return _bound; }
    std::ostream& Out() { return _out; }
    void AddStep(ProofJson::Json step) { _steps.push_back(std::move(step)); }
    void AddTransition(ProofJson::Json flight) { _transitions.push_back(std::move(flight)); }

private:
    bool RunRoom(const RoomMode& mode);
    // The capture: its pictures (shots), the snap saved in a free slot, its step; the snap's
    // name as the repository gives it back.
    std::string Capture(const RoomMode& mode, CameraViewer& viewer, ProofStates& states,
                        std::vector<ProofShot>& shots);
    // The head moved and turned along a tracker's path, the room navigated: the moved pictures.
    std::vector<ProofShot> Move(const RoomMode& mode, CameraViewer& viewer, ProofStates& states);
    // Whether every two filters' restored pictures differ by at least kDistinctFraction, each
    // pair reported.
    bool FiltersDiffer(const std::vector<std::vector<ProofShot>>& restored);
    void WriteJson();
    void WriteOverview();

    RestoreProof::Options _options;
    std::ostream& _out;
    const std::filesystem::path _output;
    ScratchSettings _settings;
    SnapSlots _slots;
    osg::ref_ptr<osg::Node> _scene;
    osg::BoundingSphere _bound;
    ScreenRenderer _renderer;
    ProofJson::Json _rooms = ProofJson::Json::array();
    ProofJson::Json _steps = ProofJson::Json::array();
    ProofJson::Json _transitions = ProofJson::Json::array();
    std::vector<osg::ref_ptr<osg::Image>> _strips;  // one per room and mode (the last filter)
    std::vector<ContactSheet::Entry> _overview;     // per room and mode: captured, moved, restores
};
