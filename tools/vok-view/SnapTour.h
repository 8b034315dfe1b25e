#pragma once
// A tour through stored snaps: a flight to each in turn, in the order given, with a pause at
// each one; it ends after the pause at the last. Only the sequence lives here: the caller flies
// (FlightPlayer) and says whether a flight is running. Times are seconds on the caller's steady
// clock.

#include <string>
#include <vector>

class SnapTour {
public:
    static constexpr double kPause = 2.0;  // seconds at each snap

    // Starts a tour over slots (none: no tour). The first Update asks for the first flight.
    void Start(const std::vector<int>& slots, double pause = kPause);
    void Stop() { _phase = Phase::Off; }
    bool Active() const { return _phase != Phase::Off; }

    // Call on every turn of the loop: returns the slot to fly to now, 0 when nothing is to be
    // begun. flying says whether the caller's flight is still running. A flight that could not be
    // begun is reported by Skip, and the tour goes on to the next snap.
    int Update(double now, bool flying);
    void Skip(double now);

    // The slot the tour is at or flying to, 0 when off.
    int Current() const;
    // "tour 2/5" (and "pause" while pausing); empty when off.
    std::string Describe() const;
    // Whether the tour is waiting at a snap (a window then need not draw until Update says).
    bool Pausing() const { return _phase == Phase::Pausing; }

private:
    enum class Phase { Off, Starting, Flying, Pausing };
    std::vector<int> _slots;
    size_t _index = 0;
    Phase _phase = Phase::Off;
    double _pause = kPause;
    double _pauseEnds = 0;
};
