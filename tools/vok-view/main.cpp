// vok-view: a head-tracked viewer on OpenSceneGraph, driven by the immersive snap library.
//   vok-view [--room NAME|FILE] [--stereo MODE] [--tracker udp:PORT] [--settings-dir DIR]
//   vok-view --proof DIR [--settings-dir DIR] [--seed N]     the headless restore proof
#include <CLI/CLI.hpp>
#include <iostream>
#include <stdexcept>
#include <string>

#include "RestoreProof.h"
#include "Room.h"
#include "VOKImmersiveCameraBaseVersion.h"
#include "ViewerControls.h"
#include "ViewerWindow.h"

namespace {
// "udp:PORT", PORT 1 to 65535; 0 when the text is not that.
int ParseTracker(const std::string& text) {
    // Nine characters leave at most five digits, so the sum below cannot exceed 99999 and cannot
    // overflow an int.
    if (text.rfind("udp:", 0) != 0 || text.size() < 5 || text.size() > 9) return 0;
    int port = 0;
    // "udp:4242" builds 4, 42, 424, 4242. A sign, a space or any other non-digit ends in 0, the
    // value that means failure.
    for (char c : text.substr(4)) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    // Five digits can still be too large: "udp:70000" passes the length test and is turned down
    // here.
    return port >= 1 && port <= 65535 ? port : 0;
}

Room ReadRoom(const std::string& given) {
    // Built-in names win over files: "desk" is the built-in room even if a file of that name
    // exists, while "./desk" matches no name and is read as a file.
    for (const std::string& name : Room::BuiltInNames())
        if (given == name) return Room::BuiltIn(name);
    return Room::FromFile(given);
}
}  // namespace

// Parses the options, then takes one of two paths: the headless proof, whose result is the exit
// code, or the window. On the window path 0 means it closed normally, 2 a bad argument and 1
// another failure.
int main(int argc, char** argv) {
    CLI::App app{"vok-view: a head-tracked viewer driven by the immersive snap library"};
    std::string settingsDirectory, proofDirectory, room = "desk", stereo = "mono", tracker;
    unsigned seed = 1;
    app.add_option("--settings-dir", settingsDirectory,
                   "where snaps are stored (default: the settings repository's directory; "
                   "--proof works on a scratch copy and leaves it as it was)");
    app.add_option("--proof", proofDirectory,
                   "render the restore proof without a window and write its pictures and "
                   "proof.json to DIR");
    app.add_option("--seed", seed, "with --proof: draws the head's move and turn")
        ->capture_default_str();
    app.add_option("--room", room, "the display room: desk, wall, cave, or a TOML file of screens")
        ->capture_default_str();
    app.add_option("--stereo", stereo, "mono, anaglyph, side-by-side or quad-buffer")
        ->capture_default_str();
    app.add_option("--tracker", tracker,
                   "udp:PORT: the head pose from opentrack's UDP output on this machine");
    app.footer(ViewerControls::kKeys);
    app.set_version_flag("--version",
                         std::string("vok-view ") + VOKIMMERSIVECAMERABASE_VERSION_STRING);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as parse errors with exit code 0; app.exit prints
        // their text. Real mistakes get this program's own prefix and code 2.
        if (error.get_exit_code() == 0) return app.exit(error);
        std::cerr << "vok-view: " << error.what() << "\n";
        return 2;
    }
    // The proof returns before the window's options are interpreted, so --room, --stereo and
    // --tracker have no effect on it and their values are not checked.
    if (!proofDirectory.empty()) {
        RestoreProof::Options options;
        options.outputDirectory = proofDirectory;
        options.settingsDirectory = settingsDirectory;
        options.seed = seed;
        return RestoreProof::Run(options, std::cout, std::cerr);
    }
    try {
        ViewerWindow::Options options;
        options.settingsDirectory = settingsDirectory;
        options.room = ReadRoom(room);
        if (stereo == "mono")
            options.stereo = ViewerWindow::Stereo::Mono;
        else if (stereo == "anaglyph")
            options.stereo = ViewerWindow::Stereo::Anaglyph;
        else if (stereo == "side-by-side")
            options.stereo = ViewerWindow::Stereo::SideBySide;
        else if (stereo == "quad-buffer")
            options.stereo = ViewerWindow::Stereo::QuadBuffer;
        else
            throw std::invalid_argument(
                "--stereo takes mono, anaglyph, side-by-side or quad-buffer");
        if (!tracker.empty()) {
            // No --tracker leaves the port at 0, which means no tracker. ParseTracker also returns
            // 0 for bad text, so the two cases are told apart here, where the text is known to be
            // given.
            options.trackerPort = ParseTracker(tracker);
            if (!options.trackerPort)
                throw std::invalid_argument("--tracker takes udp:PORT, PORT from 1 to 65535");
        }
        ViewerWindow::Run(options);
    } catch (const std::invalid_argument& error) {
        // This handler must stand before the one for std::exception, its base class, or bad
        // arguments would exit with 1. It also catches the settings directory errors thrown by
        // ViewerWindow::Run.
        std::cerr << "vok-view: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vok-view: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
