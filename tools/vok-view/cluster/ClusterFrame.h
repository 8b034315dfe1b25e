#pragma once
// The record the head node (rank 0) broadcasts to every rank each frame: small, fixed in size
// and plain bytes, so that one MPI_Bcast carries it. It holds what a rank needs to draw its
// screens as the head node would: the frame's number, what to do, the tracked head and where the
// room stands in the model (both in double), the flight's state and the status line's text.
// Texts longer than their field are cut at a character's boundary.

#include <cstdint>
#include <string>
#include <type_traits>

#include "CameraViewer.h"

struct ClusterFrame {
    enum class Kind : std::int32_t {
        Idle,   // nothing to draw: wait for the next record
        Draw,   // draw the screens, swap after the barrier
        Shoot,  // the proof: draw the screens offscreen and send the pictures to rank 0
        Quit,   // the run ends
    };
    static constexpr unsigned kStatusBytes = 256, kNoteBytes = 96;

    std::uint64_t number = 0;
    Kind kind = Kind::Idle;
    std::int32_t room = 0;              // the proof: the room's place in its list
    std::int32_t stereo = 0;            // the proof: both eyes
    std::int32_t flying = 0;            // a flight runs
    double flightT = 1;                 // the flight's t
    std::uint32_t markersRevision = 0;  // changes when the markers that follow change
    std::int32_t unused = 0;
    double headPosition[3] = {0, 0, 0};                       // room coordinates
    double headOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // column by column
    double roomRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};     // column by column
    double roomTranslation[3] = {0, 0, 0};
    double roomScale = 1;
    char status[kStatusBytes] = {};  // UTF-8, ended by a 0
    char note[kNoteBytes] = {};      // UTF-8, ended by a 0

    // Takes viewer's head and room pose.
    void Hold(const CameraViewer& viewer);
    // Puts the room and the head into viewer, as held.
    void ApplyTo(CameraViewer& viewer) const;
    HeadPose Head() const;
    RoomPose Pose() const;

    void SetStatus(const std::string& text) { Copy(text, status, kStatusBytes); }
    void SetNote(const std::string& text) { Copy(text, note, kNoteBytes); }

private:
    static void Copy(const std::string& text, char* field, unsigned size);
};
static_assert(std::is_trivially_copyable_v<ClusterFrame>, "sent as bytes");
