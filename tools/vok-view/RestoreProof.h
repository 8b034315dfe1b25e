#pragma once
// The headless proof that a restore puts the view back. Offscreen, it renders the viewer in a
// first state (captured.png) and saves the snap to a free slot; navigates, the model turned,
// moved and scaled while the head stays where it stands (moved.png); then, once for each
// filter, puts the viewer back where navigation left it, makes a new manager (which scans the
// repository afresh, as a new process would), loads the snap and restores it under that filter
// (restored-<filter>.png). It prints how far each picture is from captured.png and writes the
// five side by side as contact-sheet.png.
//
// It passes when every restored picture is the same as captured.png and moved.png clearly is
// not, in the sense of PictureDifference.

#include <ostream>
#include <string>

#include <osg/Vec2f>

class RestoreProof {
public:
    struct Options {
        std::string outputDirectory;    // UTF-8; created when missing
        std::string settingsDirectory;  // UTF-8; empty: a fresh temporary one, removed after
        osg::Vec2f screenSize{2.4f, 1.5f};
        int width = 384;  // pixels; the height follows the screen's proportions
    };

    // 0 when the proof passed, 1 when it failed (a picture off, or a failure of the library or
    // of writing), 2 for bad input (a path that is not a directory, a settings file that cannot
    // be read). Progress and the differences go to out, a failure's one line to err.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};
