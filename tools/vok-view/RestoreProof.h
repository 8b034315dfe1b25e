#pragma once
// The headless proof that each restore filter puts back what it must. For every room given (by
// default every built-in room), mono and stereo (or the mode given), offscreen: the viewer in a
// first state (its head turned a little) is captured and saved; then the head moves AND turns
// (amounts drawn from the seed; a scripted path of tracker poses replays the way there) and the
// model is navigated (turned, moved, scaled); then, once for each filter, the viewer goes back to
// that moved state, a new manager (which scans the repository afresh, as a new process would) loads
// the snap and restores it under the filter.
//
// Each restore's pictures (one per screen and eye) are compared with the pictures expected for
// that filter, rendered from a room pose computed here from the geometry alone (the library's
// restore code is not asked):
//   screen in model    the room where it stood at capture;
//   viewpoint          the screen turned as at capture, the room moved so that the present head
//                      stands where the captured head stood;
//   point of interest  as viewpoint, and the room turned so that the present head's orientation
//                      in the model is the captured head's.
// The proof passes when every restore's pictures equal the expected ones and every two filters'
// pictures differ (at least kDistinctFraction of their pixels).
//
// Each restore is also flown (FlightPlayer) from the same moved state, its player's clock
// sampled at ProofFlight::kFrames times from start to end; the proof passes only when the last
// frame is at t = 1 and the viewer's viewpoint there is, bit for bit, the restore's, and no
// step between two frames covers more than ProofFlight::kLargestStep of the way or of the turn. The
// frames go to proof.json's "transitions" and, as small pictures of the main screen, to a strip
// under each contact sheet.
//
// It works on a scratch copy of the settings repository: one given is never written (its file
// is compared byte for byte at the end). It writes, in the output directory, every picture,
// a difference picture per restored view, a contact sheet per room and mode, one overall
// contact-sheet.png, and proof.json (every step: head, viewpoint, snap, and per screen and
// eye the corners, eye, near, far, frustum and view matrix; for a restore also the snap and what
// the restore was given: viewpoint_before, head_in_model_before, scale_before; and every flight:
// {"room", "filter", "target": viewpoint, "frames": [{"t", "viewpoint"}], "stereo", "duration"};
// and, when its pictures came from a cluster, "cluster" as the PictureSource tells).

#include <ostream>
#include <string>
#include <vector>

#include "PictureSource.h"
#include "Room.h"

class RestoreProof {
public:
    struct Options {
        std::string outputDirectory;        // UTF-8; created when missing
        std::string settingsDirectory;      // UTF-8; empty: none (a fresh repository)
        unsigned seed = 1;                  // draws the head's move and turn
        int pictureSide = 112;              // pixels along a screen's longer side
        std::vector<Room> rooms;            // empty: every built-in room
        bool mono = true, stereo = true;    // the modes proved (at least one)
        PictureSource* pictures = nullptr;  // where pictures are drawn; null: here
    };

    static constexpr double kDistinctFraction = 0.02;

    // Runs the proof; progress and the differences go to out, a failure's one line to err.
    //   - 0: the proof passed
    //   - 1: it failed (a picture off, or a failure of the library, of drawing or of writing)
    //   - 2: bad input (a path that is not a directory, a settings file that cannot be read)
    static int Run(const Options& options, std::ostream& out, std::ostream& err);

    // The rooms and the modes (false: mono, true: stereo) a run with options proves, in order.
    static std::vector<Room> RoomsOf(const Options& options);
    static std::vector<bool> ModesOf(const Options& options);
};
