/*
 * Walks a slot list as a small state machine in which Update hands out a slot only on the turn its
 * flight should begin, then waits for the flight to end and the pause to run out.
 */
#include "SnapTour.h"

void SnapTour::Start(const std::vector<int>& slots, double pause) {
    _slots = slots;
    _index = 0;
    _pause = pause;
    _phase = _slots.empty() ? Phase::Off : Phase::Starting;
}

int SnapTour::Update(double now, bool flying) {
    switch (_phase) {
        case Phase::Off:
            return 0;
        case Phase::Starting:
            // Set before the slot is returned, so the caller must begin the flight before its next
            // Update, or the tour takes it as already landed.
            _phase = Phase::Flying;
            return _slots[_index];
        case Phase::Flying:
            if (flying) return 0;
            _phase = Phase::Pausing;
            _pauseEnds = now + _pause;
            return 0;
        case Phase::Pausing:
            if (now < _pauseEnds) return 0;
            // With two slots, the pause at index 1 raises it to 2 and the tour ends.
            if (++_index >= _slots.size()) {
                _phase = Phase::Off;
                return 0;
            }
            _phase = Phase::Flying;
            return _slots[_index];
    }
    return 0;
}

void SnapTour::Skip(double now) {
    if (_phase != Phase::Flying) return;
    _phase = Phase::Pausing;
    _pauseEnds = now;  // no pause at a snap the tour could not reach
}

int SnapTour::Current() const {
    return Active() ? _slots[_index] : 0;
}

std::string SnapTour::Describe() const {
    if (!Active()) return "";
    std::string text = "tour " + std::to_string(_index + 1) + "/" + std::to_string(_slots.size());
    if (_phase == Phase::Pausing) text += " (pause)";
    return text;
}
