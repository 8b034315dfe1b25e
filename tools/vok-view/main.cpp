// vok-view: a head-tracked viewer on OpenSceneGraph, driven by the immersive snap library.
//   vok-view [--settings-dir DIR] [--screen WxH]          the interactive viewer
//   vok-view --proof DIR [--settings-dir DIR] [--screen WxH]   the headless restore proof
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "RestoreProof.h"
#include "VOKImmersiveCameraBaseVersion.h"
#include "ViewerWindow.h"

namespace {
// "2.4x1.5": two positive finite numbers; an empty string when they are, else the problem.
std::string ParseScreen(const std::string& text, osg::Vec2f& size) {
    std::istringstream in(text);
    float width = 0, height = 0;
    char by = 0;
    if (!(in >> width >> by >> height) || (by != 'x' && by != 'X') || !in.eof() || !(width > 0) ||
        !(height > 0) || !std::isfinite(width) || !std::isfinite(height) || width > 100 ||
        height > 100)
        return "--screen takes WIDTHxHEIGHT in real units, each above 0 and at most 100 (2.4x1.5)";
    size.set(width, height);
    return {};
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vok-view: a head-tracked viewer driven by the immersive snap library"};
    std::string settingsDirectory, proofDirectory, screen = "2.4x1.5";
    app.add_option("--settings-dir", settingsDirectory,
                   "where snaps are stored (default: the settings repository's directory; with "
                   "--proof, a fresh temporary one)");
    app.add_option("--proof", proofDirectory,
                   "render the restore proof without a window and write its pictures to DIR");
    app.add_option("--screen", screen, "physical screen size, WIDTHxHEIGHT in real units")
        ->capture_default_str();
    app.set_version_flag("--version",
                         std::string("vok-view ") + VOKIMMERSIVECAMERABASE_VERSION_STRING);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);
        std::cerr << "vok-view: " << error.what() << "\n";
        return 2;
    }
    osg::Vec2f screenSize;
    const std::string problem = ParseScreen(screen, screenSize);
    if (!problem.empty()) {
        std::cerr << "vok-view: " << problem << "\n";
        return 2;
    }
    if (!proofDirectory.empty()) {
        RestoreProof::Options options;
        options.outputDirectory = proofDirectory;
        options.settingsDirectory = settingsDirectory;
        options.screenSize = screenSize;
        return RestoreProof::Run(options, std::cout, std::cerr);
    }
    try {
        ViewerWindow::Run(settingsDirectory, screenSize);
    } catch (const std::invalid_argument& error) {
        std::cerr << "vok-view: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vok-view: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
