#pragma once
// The decisions of the viewer's frame loop, without a window: on each turn the window (or a
// test, or a cluster's head node) says what it saw, and Next says what to do: draw a frame,
// store a captured snap, sleep, or end.
//
// - End: the loop is closing (Esc, the window's close, a signal) and no capture waits.
// - Write: a captured snap waits, and the loop is closing, has nothing to draw, or has drawn
//   for kWriteDelay since it first saw the snap waiting (frames without pause: a streaming
//   tracker, a flight). The write is always between two frames, never lost to the loop's end,
//   and a capture reaches storage at most kWriteDelay and two frames after it was made.
// - Draw: something changed (an event waits; the view, the status or the window's size did).
// - Sleep: nothing to do; SleepSeconds says how long (shorter while a tracker may send).
//
// A tracker's pose that equals the last one taken, while the head still stands where that pose
// put it, is not taken (TakesPose): a tracker repeating one pose draws nothing.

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
    static constexpr double kWriteDelay = 0.050;    // the longest a write waits for an idle turn

    // tracked: a tracker is polled on every turn. clock: seconds on a steady clock (a test gives
    // its own); empty: std::chrono::steady_clock.
    explicit FrameLoop(bool tracked, std::function<double()> clock = {});

    // What to do on this turn.
    Step Next(const Turn& turn);
    // How long to sleep when Next said Sleep.
    double SleepSeconds() const { return _tracked ? kTrackedSleep : kIdleSleep; }
    // The longest time a write waited, from the first turn that saw it to the turn that said
    // Write, seconds; 0 before any write.
    double LongestWriteWait() const { return _longestWait; }

    // Whether the tracker's pose should go to the viewer, whose head is now head: false for the
    // pose taken last while the head stands where that pose put it.
    bool TakesPose(const HeadPose& pose, const HeadPose& head) const;
    // The viewer was given pose and made head of it.
    void PoseTaken(const HeadPose& pose, const HeadPose& head);

private:
    double Now() const;

    bool _tracked;
    std::function<double()> _clock;
    bool _writeWaiting = false;
    double _waitingSince = 0;
    double _longestWait = 0;
    bool _posed = false;
    HeadPose _pose, _head;
};
