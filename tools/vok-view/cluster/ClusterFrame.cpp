/*
 * Moves the viewer's head and room pose into the broadcast record and back out, and fits texts
 * into its fixed fields. Hold on one rank and ApplyTo on another undo each other only while both
 * use the same index order.
 */
#include "ClusterFrame.h"

#include <algorithm>
#include <cstring>

// With size 4, "abé" is 4 bytes: length starts at 3, inside the é, and steps back to 2, so "ab"
// remains.
void ClusterFrame::Copy(const std::string& text, char* field, unsigned size) {
    size_t length = std::min<size_t>(text.size(), size - 1);
    // Not inside a character: back to the first byte of the one that would be cut.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(field, text.data(), length);
    // Clears the whole rest, which ends the text and leaves nothing of a longer earlier one.
    std::memset(field + length, 0, size - length);
}

void ClusterFrame::Hold(const CameraViewer& viewer) {
    const HeadPose& head = viewer.Head();
    const RoomPose& pose = viewer.Pose();
    for (int i = 0; i < 3; ++i) {
        headPosition[i] = head.position[i];
        roomTranslation[i] = pose.translation[i];
    }
    for (int i = 0; i < 9; ++i) {
        // i = 5 is row 2, column 1.
        headOrientation[i] = head.orientation(i % 3, i / 3);
        roomRotation[i] = pose.rotation(i % 3, i / 3);
    }
    roomScale = pose.scale;
}

HeadPose ClusterFrame::Head() const {
    HeadPose head;
    for (int i = 0; i < 3; ++i) head.position[i] = headPosition[i];
    for (int i = 0; i < 9; ++i) head.orientation(i % 3, i / 3) = headOrientation[i];
    return head;
}

RoomPose ClusterFrame::Pose() const {
    RoomPose pose;
    for (int i = 0; i < 3; ++i) pose.translation[i] = roomTranslation[i];
    for (int i = 0; i < 9; ++i) pose.rotation(i % 3, i / 3) = roomRotation[i];
    pose.scale = roomScale;
    return pose;
}

void ClusterFrame::ApplyTo(CameraViewer& viewer) const {
    viewer.SetRoomPose(Pose());
    viewer.SetHead(Head());
}
