#pragma once
// The interactive viewer: one window split into a viewport per screen of the room (and per eye
// in side-by-side stereo), each an OpenSceneGraph slave camera with its screen's own projection
// from the tracked eye; the controls of ViewerControls; the status line over it. FrameLoop
// decides each turn: a frame only when something changed (an event, the head, the room, the
// status; a tracker repeating its pose is no change), a captured snap stored between two frames
// and before the window closes, else a short sleep. A resize keeps every
// screen's proportions (the viewports are letterboxed). Multisampled where the driver has it.
// Snaps go to the settings directory given (empty: the repository's default, the one vok-snap
// uses).

#include <string>

#include "Room.h"

class ViewerWindow {
public:
    enum class Stereo { Mono, Anaglyph, SideBySide, QuadBuffer };

    struct Options {
        std::string settingsDirectory;
        Room room = Room::BuiltIn("desk");
        Stereo stereo = Stereo::Mono;
        int trackerPort = 0;  // opentrack's UDP output on this port; 0: keys and mouse only
    };

    // Opens the window and runs until it is closed, Esc is pressed or SIGINT or SIGTERM comes; a
    // captured snap is stored first.
    // - Returns after Esc or the window's close.
    // - After a signal, ends the process by that signal once the window is closed.
    // - Throws std::invalid_argument when the settings directory is not a directory or its
    //   settings file cannot be read.
    // - Throws std::runtime_error when no window can be opened, the tracker's port cannot be
    //   listened on, or the capture stored as the window closes could not be stored.
    static void Run(const Options& options);

    static constexpr int kWidth = 1152;  // the window's first width, pixels
};
