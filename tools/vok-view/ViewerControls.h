#pragma once
// What the keys and the mouse do in the viewer. An osgGA event handler: hand it events (a window
// does, and so can a test) and it moves the head, navigates, and captures and restores snaps.
//
// Keys (kKeys lists them for --help)     Mouse
//   arrows       head left/right/up/down    left drag   turn (across), move forward/back (along)
//   Page Up/Down head nearer/farther        right drag  head left/right/up/down
//   J L          head turns left/right      middle drag head turns (yaw across, pitch along)
//   I K          head looks up/down         wheel       scale the model
//   W S          move forward/back
//   A D          turn left/right
//   Q E          move down/up
//   + -          scale the model up/down
//   1..9, 0      choose slot 1..9, 10
//   C            capture the view to the slot (twice when the slot already holds a snap)
//   R            restore the slot under the chosen filter (a flight, or a jump: G)
//   N P          restore the next/previous stored snap (slot order, round the end)
//   G            restores fly or jump
//   T            tour: fly through every stored snap, pausing at each; T again stops it
//   M            show/hide every stored snap in the scene (its screen and head, named)
//   F            choose the next restore filter
//   Home         back to the start
//   Esc          quit (Quitting(); the keys before it in the same batch of events count)
//
// After each event the status line says the slot, the name of the snap in it, the filter, and
// what happened last. C captures at once but stores the snap (a durable write) between frames
// (RunIdleWork); R writes nothing. A restore flies by default (FlightPlayer): the
// window calls Tick on every turn of its loop, which moves a running flight on and leads the
// tour; a restore during a flight starts from where the view is; navigation and Home end a
// flight and a tour (the head keys do not: the head is tracked during a flight).

#include <functional>
#include <osgGA/GUIEventHandler>
#include <string>

#include "CameraViewer.h"
#include "FlightPlayer.h"
#include "SnapMarkers.h"
#include "SnapSlots.h"
#include "SnapTour.h"

class ViewerControls : public osgGA::GUIEventHandler {
public:
    static constexpr float kHeadStep = 0.05f;           // real units per key press
    static constexpr float kMoveStep = 0.25f;           // real units per key press
    static constexpr float kTurnStep = 0.0872665f;      // 5 degrees per key press
    static constexpr float kScaleStep = 1.1f;           // factor per key press or wheel notch
    static constexpr float kHeadTurnStep = 0.0872665f;  // 5 degrees per key press
    static const char* const kKeys;                     // the table above, for --help

    // viewer and slots outlive the handler. start is where Home goes back to. The slot chosen
    // first is the last snap identifier stored, when it names a slot, else 1.
    ViewerControls(CameraViewer& viewer, SnapSlots& slots, const CameraViewer::Placement& start);

    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action) override;
    using osgGA::GUIEventHandler::handle;

    // Called with the status line whenever it changes (and once now).
    void OnStatus(std::function<void(const std::string&)> listener);
    const std::string& StatusLine() const { return _status; }
    // Whether a captured snap waits to be stored; RunIdleWork stores it (the window does, between
    // frames, as FrameLoop decides).
    bool HasIdleWork() const { return _pendingSave != 0; }
    // - true: the waiting snap was stored, or none waited.
    // - false: the store failed; the status line and the slots' Problem() say why.
    bool RunIdleWork();
    // Whether Esc was pressed: the window then closes, after storing what waits.
    bool Quitting() const { return _quitting; }
    int Slot() const { return _slot; }
    VOKImmersiveRestoreFilterType Filter() const { return _filter; }

    // The clock of flights and the tour, seconds on a steady clock (a test sets its own).
    void SetClock(std::function<double()> clock) { _clock = std::move(clock); }
    // Moves a running flight on and leads the tour; true when the view or the status changed
    // (the window then draws a frame).
    bool Tick();
    // Whether a flight runs: the window asks for frames only then.
    bool Flying() const { return _player.Running(); }
    FlightPlayer::Mode Mode() const { return _mode; }
    const SnapTour& Tour() const { return _tour; }
    const FlightPlayer& Player() const { return _player; }
    // The stored snaps to draw (none while hidden); MarkersRevision changes whenever they may
    // have changed.
    bool MarkersShown() const { return _markersShown; }
    std::vector<SnapMarkers::Marker> Markers();
    unsigned MarkersRevision() const { return _markersRevision; }

private:
    bool HandleKey(int key);
    bool HandleHeadKey(int key);
    bool HandleNavigationKey(int key);
    bool HandleSnapKey(int key);
    bool HandleDrag(const osgGA::GUIEventAdapter& event);
    bool HandleScroll(const osgGA::GUIEventAdapter& event);
    void ChooseSlot(int slot);
    void Capture();
    void Restore();
    // Restores slot under the chosen filter, flying or jumping; false when it could not.
    bool FlyTo(int slot, const std::string& verb);
    void Browse(int step);
    void ToggleTour();
    // The flight's and the tour's part of the status line.
    std::string Progress() const;
    void EndFlightAndTour();
    double Now() const;
    // Reads the chosen slot's snap name and publishes the status line with message.
    void Report(const std::string& message);

    CameraViewer& _viewer;
    SnapSlots& _slots;
    CameraViewer::Placement _start;
    int _slot = 1;
    VOKImmersiveRestoreFilterType _filter = ScreenInModelFilter;
    int _pendingReplace = 0;  // the slot a first C found occupied, 0 when none
    int _pendingSave = 0;     // the slot a captured snap waits to be stored in, 0 when none
    VOKImmersiveSnap _captured;
    VOKImmersiveRestoreFilterType _capturedFilter = ScreenInModelFilter;
    float _lastX = 0, _lastY = 0;
    std::string _status;
    std::string _progress;
    FlightPlayer _player;
    FlightPlayer::Mode _mode = FlightPlayer::Mode::Fly;
    SnapTour _tour;
    bool _quitting = false;
    bool _markersShown = false;
    unsigned _markersRevision = 0;
    std::function<double()> _clock;
    std::function<void(const std::string&)> _listener;
};
