#pragma once
// vok-view's command line, shared by vok-view-cluster: the options, their checks, and what they
// make of a window's or the proof's options.
//   - Parse: -1 to go on; 0 after --help or --version was printed; 2 for a bad command line,
//     its one line ("PROGRAM: problem") written to err
//   - WindowOptions, ProofOptions: the options for ViewerWindow and RestoreProof; throw
//   std::invalid_argument
//     for a room, a stereo mode or a tracker that cannot be used (the proof refuses --tracker)

#include <ostream>
#include <string>

#include "RestoreProof.h"
#include "ViewerWindow.h"

class ViewerCommandLine {
public:
    std::string program;  // in messages and --version
    std::string settingsDirectory, proofDirectory, room = "desk", stereo = "mono", tracker;
    unsigned seed = 1;
    bool roomGiven = false, stereoGiven = false;

    int Parse(int argc, char** argv, const std::string& footer, std::ostream& out,
              std::ostream& err);
    bool ProofAsked() const { return !proofDirectory.empty(); }
    ViewerWindow::Options WindowOptions() const;
    RestoreProof::Options ProofOptions() const;

    // The room named (built-in) or read from a file.
    static Room ReadRoom(const std::string& given);
    // "udp:PORT", PORT 1 to 65535; 0 when the text is not that.
    static int ParseTracker(const std::string& text);
    static ViewerWindow::Stereo ParseStereo(const std::string& text);
};
