/*
 * Picks one step from what a turn saw and carries it out, and keeps the last pose taken with the
 * head made of it, so that a repeated pose can be told from a new one.
 */
#include "FrameLoop.h"

#include <chrono>
#include <thread>

namespace {
bool Same(const HeadPose& a, const HeadPose& b) {
    return a.position == b.position && a.orientation == b.orientation;
}
}  // namespace

FrameLoop::Step FrameLoop::Next(const Turn& turn) {
    if (turn.writeWaiting) return Step::Write;
    if (turn.closing) return Step::End;
    return turn.changed ? Step::Draw : Step::Sleep;
}

bool FrameLoop::Carry(Step step, const std::function<void()>& draw,
                      const std::function<void()>& write) const {
    switch (step) {
        case Step::Draw:
            draw();
            return true;
        case Step::Write:
            write();
            return true;
        case Step::Sleep:
            std::this_thread::sleep_for(std::chrono::duration<double>(SleepSeconds()));
            return true;
        case Step::End:
            break;
    }
    return false;
}

bool FrameLoop::TakesPose(const HeadPose& pose, const HeadPose& head) const {
    // Before the first PoseTaken nothing is kept, so the pose is taken whatever it is; later, any
    // exact difference in either suffices.
    return !_posed || !Same(pose, _pose) || !Same(head, _head);
}

void FrameLoop::PoseTaken(const HeadPose& pose, const HeadPose& head) {
    _posed = true;
    _pose = pose;
    _head = head;
}
