/*
 * Turns key, pointer and wheel events into movements of the viewer's head and model and into
 * captures and restores of snap slots, and keeps one status line about them. A key is offered to
 * the snap keys, then the head keys, then the navigation keys, and the first taker ends the
 * search. A capture only fills a buffer, which RunIdleWork writes to its slot later or which the
 * next capture, restore or tour start writes first. Restores go through FlyTo, and Tick, called
 * repeatedly from outside, advances the flight and picks the tour's next slot. Code that changes
 * the flight or the tour refreshes _progress before Report, which composes the line from it.
 */
#include "ViewerControls.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>

#include "ReleaseObject.h"
#include "SnapBrowser.h"
#include "VOKImmersiveRestoreFilterFactory.h"

namespace {
using Key = osgGA::GUIEventAdapter::KeySymbol;

// Control characters of a stored name would garble the line; they show as '?'.
std::string Printable(const std::string& text) {
    // The cast in the test matters: where char is signed, the bytes of a UTF-8 letter are negative
    // and would count as below 0x20, so accented names would turn into question marks.
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

// Letters in either case; keys beyond ASCII as they are.
int Lower(int key) {
    // std::tolower is defined only for unsigned char values and EOF. Key symbols such as KEY_Left
    // lie far above that, hence the range test.
    return key >= 0 && key < 128 ? std::tolower(key) : key;
}

std::string HeadText(const HeadPose& head) {
    // The head looks along its own negative z axis, so the look direction is the negated third
    // column: an identity orientation looks along -z.
    const Eigen::Vector3d& p = head.position;
    const Eigen::Vector3d look = -head.orientation.col(2);
    char text[96];
    std::snprintf(text, sizeof text, "head %.2f %.2f %.2f looking %.2f %.2f %.2f", p.x(), p.y(),
                  p.z(), look.x(), look.y(), look.z());
    return text;
}
}  // namespace

// Nothing derives this text from the switches below, so a key that changes there must be changed
// here by hand.
const char* const ViewerControls::kKeys =
    "keys:\n"
    "  arrows, Page Up/Down  move the head left/right/up/down, nearer/farther\n"
    "  J L, I K              turn the head left/right, up/down\n"
    "  W S, A D, Q E         move the model forward/back, turn it, move it down/up\n"
    "  + -                   scale the model\n"
    "  1..9, 0               choose slot 1..10\n"
    "  C                     capture the view to the slot (twice to replace a snap)\n"
    "  R                     restore the slot under the chosen filter (flies; G: jump)\n"
    "  N P                   restore the next/previous stored snap\n"
    "  G                     restores fly or jump\n"
    "  T                     tour: fly through every stored snap, pausing at each\n"
    "  M                     show/hide the stored snaps in the scene (screen, head, name)\n"
    "  F                     choose the next restore filter\n"
    "  Home                  back to the start;  Esc  quit\n"
    "mouse: left drag turns and moves the model, right drag moves the head, middle drag\n"
    "turns the head, the wheel scales the model\n";

ViewerControls::ViewerControls(CameraViewer& viewer, SnapSlots& slots,
                               const CameraViewer::Placement& start)
    : _viewer(viewer), _slots(slots), _start(start) {
    const int last = _slots.LastSlot();
    if (last >= 1 && last <= SnapSlots::SlotCount()) _slot = last;
    // No listener can be set yet. This fills _status so that OnStatus has a complete line to hand
    // over at once.
    Report("");
}

void ViewerControls::OnStatus(std::function<void(const std::string&)> listener) {
    _listener = std::move(listener);
    if (_listener) _listener(_status);
}

bool ViewerControls::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action) {
    bool handled = false;
    switch (event.getEventType()) {
        case osgGA::GUIEventAdapter::KEYDOWN:
            handled = HandleKey(event.getKey());
            break;
        // The press sets the origin for the first DRAG. Without it that drag would be measured
        // from where the previous one ended, and the view would jump.
        case osgGA::GUIEventAdapter::PUSH:
            _lastX = event.getXnormalized();
            _lastY = event.getYnormalized();
            handled = true;
            break;
        case osgGA::GUIEventAdapter::DRAG:
            handled = HandleDrag(event);
            break;
        case osgGA::GUIEventAdapter::SCROLL:
            handled = HandleScroll(event);
            break;
        default:
            break;
    }
    if (handled) action.requestRedraw();
    return handled;
}

bool ViewerControls::HandleKey(int key) {
    if (key == Key::KEY_Escape) {
        _quitting = true;
        return true;
    }
    // The snap keys come before the reset below because a second C must still find _pendingReplace
    // set. A key that gets past them withdraws the question, even one that does nothing.
    if (HandleSnapKey(key)) return true;
    _pendingReplace = 0;
    if (HandleHeadKey(key)) {
        Report(HeadText(_viewer.Head()));
        return true;
    }
    // Navigation takes the view over from a flight and a tour.
    if (HandleNavigationKey(key)) {
        // Comes before Report, so the line no longer shows the progress of the flight or tour that
        // just ended.
        EndFlightAndTour();
        Report(HeadText(_viewer.Head()));
        return true;
    }
    return false;
}

bool ViewerControls::HandleHeadKey(int key) {
    // Positive yaw turns the head left and positive pitch turns it up.
    const double s = kHeadStep, t = kHeadTurnStep;
    switch (Lower(key)) {
        case 'j':
            _viewer.TurnHead(t, 0);
            return true;
        case 'l':
            _viewer.TurnHead(-t, 0);
            return true;
        case 'i':
            _viewer.TurnHead(0, t);
            return true;
        case 'k':
            _viewer.TurnHead(0, -t);
            return true;
        default:
            break;
    }
    // The raw key is used here, since these symbols have no letter case.
    switch (key) {
        case Key::KEY_Left:
            _viewer.MoveHead(Eigen::Vector3d{-s, 0, 0});
            return true;
        case Key::KEY_Right:
            _viewer.MoveHead(Eigen::Vector3d{s, 0, 0});
            return true;
        case Key::KEY_Up:
            _viewer.MoveHead(Eigen::Vector3d{0, s, 0});
            return true;
        case Key::KEY_Down:
            _viewer.MoveHead(Eigen::Vector3d{0, -s, 0});
            return true;
        case Key::KEY_Page_Up:
            _viewer.MoveHead(Eigen::Vector3d{0, 0, -s});
            return true;
        case Key::KEY_Page_Down:
            _viewer.MoveHead(Eigen::Vector3d{0, 0, s});
            return true;
        default:
            return false;
    }
}

bool ViewerControls::HandleNavigationKey(int key) {
    // Positive z brings the model nearer, so W moves forward by pulling the model towards the
    // viewer.
    const float m = kMoveStep;
    switch (Lower(key)) {
        case 'w':
            _viewer.MoveModel(Eigen::Vector3d{0, 0, m});
            return true;
        case 's':
            _viewer.MoveModel(Eigen::Vector3d{0, 0, -m});
            return true;
        case 'a':
            _viewer.TurnModel(-kTurnStep);
            return true;
        case 'd':
            _viewer.TurnModel(kTurnStep);
            return true;
        case 'q':
            _viewer.MoveModel(Eigen::Vector3d{0, m, 0});
            return true;
        case 'e':
            _viewer.MoveModel(Eigen::Vector3d{0, -m, 0});
            return true;
        case '+':
        case '=':
        case Key::KEY_KP_Add:
            _viewer.ScaleModel(kScaleStep);
            return true;
        case '-':
        case Key::KEY_KP_Subtract:
            // The reciprocal, rather than 0.9, makes one step down undo one step up, apart from
            // rounding.
            _viewer.ScaleModel(1 / kScaleStep);
            return true;
        case Key::KEY_Home:
            _viewer.Place(_start);
            return true;
        default:
            return false;
    }
}

bool ViewerControls::HandleSnapKey(int key) {
    if (key >= '0' && key <= '9') {
        // The digit's character code gives the slot: '7' - '0' is 7. Slots start at 1, which
        // leaves '0' free for slot 10.
        ChooseSlot(key == '0' ? 10 : key - '0');
        return true;
    }
    switch (Lower(key)) {
        case 'c':
            Capture();
            return true;
        case 'r':
            Restore();
            return true;
        case 'n':
            Browse(1);
            return true;
        case 'p':
            Browse(-1);
            return true;
        case 'g':
            // HandleKey returns before its own reset when a snap key is handled, so G, M and F
            // each have to clear the pending replacement themselves.
            _pendingReplace = 0;
            _mode = _mode == FlightPlayer::Mode::Fly ? FlightPlayer::Mode::Jump
                                                     : FlightPlayer::Mode::Fly;
            Report(_mode == FlightPlayer::Mode::Fly ? "restores fly" : "restores jump");
            return true;
        case 't':
            ToggleTour();
            return true;
        case 'm':
            _pendingReplace = 0;
            _markersShown = !_markersShown;
            // The window compares this number with the one it last drew, so without the increment
            // the markers would not be rebuilt.
            ++_markersRevision;
            Report(_markersShown ? "stored snaps shown" : "stored snaps hidden");
            return true;
        case 'f':
            _pendingReplace = 0;
            // Steps through the filter types and wraps to 0 after the last, which relies on their
            // values running from 0 to TypeCount() - 1 without gaps.
            _filter = static_cast<VOKImmersiveRestoreFilterType>(
                (_filter + 1) % VOKImmersiveRestoreFilterFactory::TypeCount());
            Report("");
            return true;
        default:
            return false;
    }
}

bool ViewerControls::HandleDrag(const osgGA::GUIEventAdapter& event) {
    // Normalized coordinates run from -1 to 1, so a drag across the whole window adds up to 2.
    // With dx = 2 the model turns by 2 * 1.5707964, which is pi.
    const float x = event.getXnormalized(), y = event.getYnormalized();
    const float dx = x - _lastX, dy = y - _lastY;
    // Updated before the buttons are looked at, so movement that is not used here does not pile up
    // into the next drag.
    _lastX = x;
    _lastY = y;
    const unsigned buttons = event.getButtonMask();
    if (buttons & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON) {
        // A drag across the whole window turns the model half a turn, the part in front
        // following the pointer; one up the whole window brings it 4 real units nearer.
        _viewer.TurnModel(-dx * 1.5707964);
        _viewer.MoveModel(Eigen::Vector3d{0, 0, dy * 2.0});
    } else if (buttons & osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON) {
        const Room::Screen& main = _viewer.GetRoom().MainScreen();
        // The factor 0.5 offsets the coordinate span of 2: a drag across the whole window moves
        // the head by one full width of the main screen, along that screen's own axes.
        _viewer.MoveHead(0.5 * (dx * main.Width() * main.Right() + dy * main.Height() * main.Up()));
    } else if (buttons & osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON) {
        // Across the whole window: a quarter turn.
        _viewer.TurnHead(-dx * 0.7853982, dy * 0.7853982);
    } else {
        return false;
    }
    _pendingReplace = 0;
    if (!(buttons & osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON) &&
        !(buttons & osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON))
        EndFlightAndTour();  // the model was navigated
    Report(HeadText(_viewer.Head()));
    return true;
}

bool ViewerControls::HandleScroll(const osgGA::GUIEventAdapter& event) {
    switch (event.getScrollingMotion()) {
        case osgGA::GUIEventAdapter::SCROLL_UP:
            _viewer.ScaleModel(kScaleStep);
            break;
        case osgGA::GUIEventAdapter::SCROLL_DOWN:
            _viewer.ScaleModel(1 / kScaleStep);
            break;
        default:
            return false;
    }
    EndFlightAndTour();
    Report("");
    return true;
}

void ViewerControls::ChooseSlot(int slot) {
    _pendingReplace = 0;
    _slot = slot;
    Report("");
}

void ViewerControls::Capture() {
    // There is only one capture buffer, so a second capture would overwrite the first. Storing
    // first also lets the check below see the slot as occupied: two quick presses on an empty slot
    // save the first view and then ask about replacing it.
    RunIdleWork();  // a capture still waiting is stored first
    std::string name;
    int stored = 0;
    // With slot 3 occupied, the first C finds _pendingReplace at 0, sets it to 3 and stops; the
    // second finds 3 and captures. Keeping the slot number instead of a flag ties the confirmation
    // to that slot.
    if (_pendingReplace != _slot && _slots.Describe(_slot, name, stored)) {
        _pendingReplace = _slot;
        Report("slot holds a snap: press C again to replace it");
        return;
    }
    _pendingReplace = 0;
    if (_slots.Capture(_viewer, _captured) != S_OK) {
        Report(_slots.Problem());
        return;
    }
    // Slot and filter are noted now because the user may choose others before the store takes
    // place.
    _pendingSave = _slot;
    _capturedFilter = _filter;
    Report("captured; saving");
}

bool ViewerControls::RunIdleWork() {
    if (!_pendingSave) return true;
    const int slot = _pendingSave;
    // Cleared before the store, so a failed one is not tried again on every turn of the loop.
    _pendingSave = 0;
    const HRESULT status = _slots.Store(slot, _captured, _capturedFilter,
                                        "View " + std::to_string(slot), "captured by vok-view");
    if (status == S_OK) ++_markersRevision;
    Report(status == S_OK ? "captured and saved to slot " + std::to_string(slot)
                          : _slots.Problem());
    return status == S_OK;
}

void ViewerControls::Restore() {
    // The tour is stopped here and not in FlyTo, because Tick uses FlyTo for the tour's own steps.
    _tour.Stop();
    FlyTo(_slot, "restored");
}

bool ViewerControls::FlyTo(int slot, const std::string& verb) {
    _pendingReplace = 0;
    // A capture waiting for this very slot must be stored before Load, or the older snap, or none,
    // would be restored.
    RunIdleWork();
    VOKImmersiveSnap snap;
    if (_slots.Load(slot, snap) != S_OK) {
        Report(_slots.Problem());
        return false;
    }
    // Up to here the player has not been touched, so a failed load or a missing filter leaves a
    // running flight going.
    const FilterHandle filter(SnapSlots::NewFilter(_filter));
    if (!filter) {
        Report("no memory for a restore filter");
        return false;
    }
    if (_player.Begin(snap, *filter, _viewer, Now(), _mode) != S_OK) {
        Report("restoring slot " + std::to_string(slot) + " failed");
        return false;
    }
    // Refreshed before Report, so the line shows the new flight and not the one it replaced. If
    // nothing runs after Begin, the view is already there and verb is reported instead.
    _progress = Progress();
    Report(_player.Running() ? "flying to slot " + std::to_string(slot) : verb);
    return true;
}

void ViewerControls::Browse(int step) {
    _tour.Stop();
    const std::vector<int> stored = SnapBrowser::Stored(_slots);
    const int slot =
        step > 0 ? SnapBrowser::Next(stored, _slot) : SnapBrowser::Previous(stored, _slot);
    if (!slot) {
        Report("no stored snap");
        return;
    }
    // Set before FlyTo, whose status line names the chosen slot. The choice stays even if the
    // restore fails.
    _slot = slot;
    FlyTo(slot, "restored");
}

void ViewerControls::ToggleTour() {
    _pendingReplace = 0;
    if (_tour.Active()) {
        EndFlightAndTour();
        Report("tour stopped");
        return;
    }
    // Stores a waiting capture before the list of slots is read, so that the tour includes it.
    RunIdleWork();
    _tour.Start(SnapBrowser::Stored(_slots));
    if (!_tour.Active()) {
        Report("no stored snap to tour");
        return;
    }
    // Lets the tour begin now instead of on the window's next turn.
    Tick();
}

bool ViewerControls::Tick() {
    const double now = Now();
    bool changed = false;
    // The flight is advanced before the tour is asked, so the tour learns of an arrival in the
    // same turn.
    if (_player.Running()) {
        _player.Advance(_viewer, now);
        changed = true;
        if (!_player.Running()) {
            _progress = Progress();
            Report("arrived at slot " + std::to_string(_slot));
        }
    }
    if (_tour.Active()) {
        const int slot = _tour.Update(now, _player.Running());
        if (slot) {
            _slot = slot;
            // A slot that cannot be restored is passed over, so one bad snap does not hold up the
            // tour.
            if (!FlyTo(slot, "restored")) _tour.Skip(now);
            changed = true;
        }
    }
    const std::string progress = Progress();
    // Comparing the text limits reports to visible changes: progress of 0.123 and then 0.127 both
    // read 12%, so the line is not published again.
    if (progress != _progress) {
        _progress = progress;
        Report("");
        changed = true;
    }
    return changed;
}

std::string ViewerControls::Progress() const {
    std::string text;
    if (_tour.Active()) text = _tour.Describe();
    if (_player.Running()) {
        char flight[48];
        // The conversion to int cuts off the fraction, so 0.999 shows as 99% and 100% appears only
        // at the very end.
        std::snprintf(flight, sizeof flight, "flying %d%% of %.1f s", int(100 * _player.Progress()),
                      _player.Duration());
        text += (text.empty() ? "" : ", ") + std::string(flight);
    }
    return text;
}

void ViewerControls::EndFlightAndTour() {
    // Does not report by itself; each caller calls Report afterwards with its own message.
    _player.Stop();
    _tour.Stop();
    _progress = Progress();
}

std::vector<SnapMarkers::Marker> ViewerControls::Markers() {
    std::vector<SnapMarkers::Marker> markers;
    if (!_markersShown) return markers;
    for (int slot : SnapBrowser::Stored(_slots)) {
        VOKImmersiveSnap snap;
        std::string name;
        int stored = 0;
        SnapMarkers::Marker marker;
        // The order counts: Load fills snap and Describe fills name before Of reads them. A snap
        // that fails any of the three gets no marker, and the others are still shown.
        if (_slots.Load(slot, snap) == S_OK && _slots.Describe(slot, name, stored) &&
            SnapMarkers::Of(slot, Printable(name), snap, _viewer.GetRoom(), marker))
            markers.push_back(marker);
    }
    return markers;
}

double ViewerControls::Now() const {
    // Times are only compared with each other, so the clock's origin does not matter, but it must
    // not run backwards; a steady clock is unaffected by changes of the system time.
    if (_clock) return _clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ViewerControls::Report(const std::string& message) {
    std::string name;
    int stored = 0;
    // Read afresh for every line, so the name follows a change of slot or a store without any
    // cached copy to keep current.
    const bool held = _slots.Describe(_slot, name, stored);
    char scale[32];
    // Three significant digits: three steps up from 1 give 1.331, shown as 1.33.
    std::snprintf(scale, sizeof scale, "scale %.3g", _viewer.Scale());
    _status = "slot " + std::to_string(_slot) + ": " +
              (held ? "\"" + Printable(name) + "\"" : std::string("(empty)")) +
              "  |  filter: " + VOKImmersiveRestoreFilterFactory::Name(_filter) +
              (_mode == FlightPlayer::Mode::Fly ? " (fly)" : " (jump)") + "  |  " + scale;
    if (!_progress.empty()) _status += "  |  " + _progress;
    if (!message.empty()) _status += "  |  " + Printable(message);

    if (_listener) _listener(_status);
}
