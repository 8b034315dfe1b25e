#include "FrameLoop.h"

#include <algorithm>
#include <chrono>

namespace {
bool Same(const HeadPose& a, const HeadPose& b) {
    return a.position == b.position && a.orientation == b.orientation;
}
}  // namespace

FrameLoop::FrameLoop(bool tracked, std::function<double()> clock)
    : _tracked(tracked), _clock(std::move(clock)) {}

FrameLoop::Step FrameLoop::Next(const Turn& turn) {
    if (turn.writeWaiting) {
        // An idle turn is the write's best place; frames without pause make it wait a little.
        const double now = Now();
        if (!_writeWaiting) _waitingSince = now;
        _writeWaiting = true;
        const double waited = now - _waitingSince;
        if (!turn.closing && turn.changed && waited < kWriteDelay) return Step::Draw;
        _writeWaiting = false;
        _longestWait = std::max(_longestWait, waited);
        return Step::Write;
    }
    _writeWaiting = false;
    if (turn.closing) return Step::End;
    return turn.changed ? Step::Draw : Step::Sleep;
}

bool FrameLoop::TakesPose(const HeadPose& pose, const HeadPose& head) const {
    return !_posed || !Same(pose, _pose) || !Same(head, _head);
}

void FrameLoop::PoseTaken(const HeadPose& pose, const HeadPose& head) {
    _posed = true;
    _pose = pose;
    _head = head;
}

double FrameLoop::Now() const {
    if (_clock) return _clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
