/*
 * Turns the command line into options for the viewer window or for the restore proof. Parse fills
 * the members and must run first; it checks only the syntax. The room, stereo and tracker texts
 * are interpreted later, by WindowOptions or ProofOptions, which throw on a bad value, so the
 * caller has to be ready for exceptions from those two.
 */
#include "ViewerCommandLine.h"

#include <CLI/CLI.hpp>
#include <stdexcept>

#include "VOKImmersiveCameraBaseVersion.h"

using Stereo = ViewerWindow::Stereo;

// Returns 0 for anything but "udp:" and one to five digits, which is what the lengths 5 to 9
// allow. Five digits cannot overflow the int: "udp:70000" adds up to 70000 and then fails the
// range test, while "udp:4242" gives 4242.
int ViewerCommandLine::ParseTracker(const std::string& text) {
    if (text.rfind("udp:", 0) != 0 || text.size() < 5 || text.size() > 9) return 0;
    int port = 0;
    for (char c : text.substr(4)) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535 ? port : 0;
}

// Built-in names win over files: a file called desk in the working directory needs a path such as
// ./desk.
Room ViewerCommandLine::ReadRoom(const std::string& given) {
    for (const std::string& name : Room::BuiltInNames())
        if (given == name) return Room::BuiltIn(name);
    return Room::FromFile(given);
}

Stereo ViewerCommandLine::ParseStereo(const std::string& text) {
    if (text == "mono") return Stereo::Mono;
    if (text == "anaglyph") return Stereo::Anaglyph;
    if (text == "side-by-side") return Stereo::SideBySide;
    if (text == "quad-buffer") return Stereo::QuadBuffer;
    throw std::invalid_argument("--stereo takes mono, anaglyph, side-by-side or quad-buffer");
}

// Returns the exit code to end with, 0 after help or version and 2 after an error, or -1 to carry
// on.
int ViewerCommandLine::Parse(int argc, char** argv, const std::string& footer, std::ostream& out,
                             std::ostream& err) {
    CLI::App app{program + ": a head-tracked viewer driven by the immersive snap library"};
    app.add_option("--settings-dir", settingsDirectory,
                   "where snaps are stored (default: the settings repository's directory; "
                   "--proof works on a scratch copy and leaves it as it was)");
    app.add_option("--proof", proofDirectory,
                   "render the restore proof without a window and write its pictures and "
                   "proof.json to DIR (every built-in room unless --room, mono and stereo "
                   "unless --stereo)");
    app.add_option("--seed", seed, "with --proof: draws the head's move and turn")
        ->capture_default_str();
    CLI::Option* roomOption =
        app.add_option("--room", room,
                       "the display room: desk, wall, cave, or a TOML file of "
                       "screens")
            ->capture_default_str();
    CLI::Option* stereoOption =
        app.add_option("--stereo", stereo, "mono, anaglyph, side-by-side or quad-buffer")
            ->capture_default_str();
    app.add_option("--tracker", tracker,
                   "udp:PORT: the head pose from opentrack's UDP output on this machine");
    app.footer(footer);
    app.set_version_flag("--version", program + " " + VOKIMMERSIVECAMERABASE_VERSION_STRING);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports help and version as exceptions too, with exit code 0; app.exit prints
        // their text.
        if (error.get_exit_code() == 0) {
            app.exit(error, out, err);
            return 0;
        }
        err << program << ": " << error.what() << "\n";
        return 2;
    }
    // The counts tell a given --room or --stereo from its default, even when the value is the
    // same; ProofOptions depends on that.
    roomGiven = roomOption->count() > 0;
    stereoGiven = stereoOption->count() > 0;
    return -1;
}

ViewerWindow::Options ViewerCommandLine::WindowOptions() const {
    ViewerWindow::Options options;
    options.settingsDirectory = settingsDirectory;
    options.room = ReadRoom(room);
    options.stereo = ParseStereo(stereo);
    if (!tracker.empty()) {
        // 0 is never a valid port, so it serves as ParseTracker's failure mark.
        options.trackerPort = ParseTracker(tracker);
        if (!options.trackerPort)
            throw std::invalid_argument("--tracker takes udp:PORT, PORT from 1 to 65535");
    }
    return options;
}

RestoreProof::Options ViewerCommandLine::ProofOptions() const {
    if (!tracker.empty())
        throw std::invalid_argument("--proof draws a scripted head: it takes no --tracker");
    RestoreProof::Options options;
    options.outputDirectory = proofDirectory;
    options.settingsDirectory = settingsDirectory;
    options.seed = seed;
    // Without --room the list gets no entry, and without --stereo both flags keep their defaults.
    if (roomGiven) options.rooms.push_back(ReadRoom(room));
    if (stereoGiven) {
        // Only mono or not counts here: --stereo anaglyph and --stereo quad-buffer both give
        // stereo without mono.
        const bool stereoMode = ParseStereo(stereo) != Stereo::Mono;
        options.mono = !stereoMode;
        options.stereo = stereoMode;
    }
    return options;
}
