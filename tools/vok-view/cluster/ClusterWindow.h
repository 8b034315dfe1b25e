#pragma once
// vok-view over a cluster: one process per rank under MPI, each drawing the screens of the room
// that ScreenRanks gives it in a window of its own, titled "vok-view: ROOM, rank R of K".
//
// The head node (rank 0) alone reads the tracker, the keys and the mouse (in its window), runs
// the library (capture, restore, flights, the tour) and opens the settings repository. Every
// turn of its loop it broadcasts a ClusterFrame (head, room pose, flight, status line; Draw when
// something changed, and at least every kHeartbeat so that a window uncovered is drawn again)
// and, when they changed, the stored snaps' markers. On Draw every rank draws its screens and
// all swap together: each window's swap waits at a barrier (met without a swap once a window is
// closed). Keys and the mouse in another rank's window are ignored, Esc too; closing it closes it
// alone: the head node's window ends the run.
// No rank but the head node writes a file. Once set up, each rank says on standard output
// which screens it draws: "vok-view-cluster: rank R of K (pid P) draws left, front".
//   - Run: 0 when the head node's window is closed or Esc is pressed there; 2 on every rank for
//     bad input (a room whose screen names a rank the run lacks, a settings directory that is
//     not one or cannot be read: its line written by the head node), 1 on every rank when a rank
//     cannot set up (no window, the tracker's port taken: its line written by that rank); a
//     failure while running throws (the caller ends the run on every rank)

#include <ostream>

#include "ClusterSync.h"
#include "ViewerWindow.h"

class ClusterWindow {
public:
    static constexpr double kHeartbeat = 0.5;  // seconds
    static constexpr int kHeight = 400;        // a window's first height above its band, pixels

    ClusterWindow(ClusterSync& sync, const ViewerWindow::Options& options)
        : _sync(sync), _options(options) {}

    int Run(std::ostream& err);

private:
    // One line on standard output: the rank, its process and the screens it draws.
    void Announce() const;

    ClusterSync& _sync;
    ViewerWindow::Options _options;
};
