#pragma once
// The decisions of the viewer's frame loop, without a window: on each turn the window (or a
// test, or a cluster's head node) says what it saw, and Next says what to do: draw a frame,
// store a captured snap, sleep, or end.
//
// - Write: a captured snap waits. It goes at the first turn after the frame that captured it,
//   before anything else: between two frames, whatever the loop does (a streaming tracker, a
//   flight), and before the loop ends. A capture reaches storage when its frame has been drawn.
// - End: the loop is closing (Esc, the window's close, a signal) and no capture waits.
// - Draw: something changed (an event waits; the view, the status or the window's size did).
// - Sleep: nothing to do; SleepSeconds says how long (shorter while a tracker may send).
//
// A tracker's pose that equals the last one taken, while the head still stands where that pose
// put it, is not taken (TakesPose): a tracker repeating one pose draws nothing. A key that moved
// the head meanwhile does not stop the same pose from putting it back.
//
// Its decisions depend on no clock: whoever drives it keeps the time (a test, its own).

#include <functional>

#include "HeadPose.h"

class FrameLoop {
public:
    enum class Step { Draw, Write, Sleep, End };

    // What the window saw on this turn.
    struct Turn {
        bool closing = false;       // Esc, the window's close or a signal ends the loop
        bool changed = false;       // something to draw
        bool writeWaiting = false;  // a captured snap waits to be stored
    };

    static constexpr double kIdleSleep = 0.010;     // seconds asleep with nothing to do
    static constexpr double kTrackedSleep = 0.004;  // the same while a tracker may send

    // tracked: a tracker is polled on every turn.
    explicit FrameLoop(bool tracked) : _tracked(tracked) {}

    // What to do on this turn.
    static Step Next(const Turn& turn);
    // How long to sleep when Next said Sleep.
    double SleepSeconds() const { return _tracked ? kTrackedSleep : kIdleSleep; }
    // Carries out step as the window's loop does: Draw and Write through draw and write, Sleep
    // for SleepSeconds. False for End: the loop is over.
    bool Carry(Step step, const std::function<void()>& draw,
               const std::function<void()>& write) const;

    // Whether the tracker's pose should go to the viewer, whose head is now head: false for the
    // pose taken last while the head stands where that pose put it.
    bool TakesPose(const HeadPose& pose, const HeadPose& head) const;
    // The viewer was given pose and made head of it.
    void PoseTaken(const HeadPose& pose, const HeadPose& head);

private:
    bool _tracked;
    bool _posed = false;
    HeadPose _pose, _head;
};
