#pragma once
// The interactive viewer: a window showing the scene through the head-tracked camera, the
// controls of ViewerControls, and the status line over it. Snaps go to the settings directory
// given (empty: the repository's default, the one vok-snap uses).

#include <osg/Vec2f>
#include <string>

class ViewerWindow {
public:
    // Opens the window and runs until it is closed or Esc is pressed. Throws
    // std::invalid_argument when the settings directory is not a directory or its settings file
    // cannot be read, std::runtime_error when no window can be opened.
    static void Run(const std::string& settingsDirectory, const osg::Vec2f& screenSize);

    static constexpr int kWidth = 1152;
};
