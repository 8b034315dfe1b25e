#pragma once
// The states a room's proof goes through: where the room starts with the captured head, the
// room and the head at capture and after the move, and the slot the snap was saved in.

#include "CameraViewer.h"

struct ProofStates {
    CameraViewer::Placement first;  // the room's start, the captured head
    RoomPose capturedPose;
    HeadPose capturedHead;
    RoomPose movedPose;
    HeadPose movedHead;
    int slot = 0;  // where the snap was saved
};
