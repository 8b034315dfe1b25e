// vok-view: a head-tracked viewer on OpenSceneGraph, driven by the immersive snap library.
//   vok-view [--room NAME|FILE] [--stereo MODE] [--tracker udp:PORT] [--settings-dir DIR]
//   vok-view --proof DIR [--room NAME|FILE] [--stereo MODE] [--settings-dir DIR] [--seed N]
//                                                              the headless restore proof
#include <iostream>
#include <stdexcept>

#include "ViewerCommandLine.h"
#include "ViewerControls.h"

int main(int argc, char** argv) {
    ViewerCommandLine line;
    line.program = "vok-view";
    if (const int exit = line.Parse(argc, argv, ViewerControls::kKeys, std::cout, std::cerr);
        exit >= 0)
        return exit;
    try {
        if (line.ProofAsked()) return RestoreProof::Run(line.ProofOptions(), std::cout, std::cerr);
        ViewerWindow::Run(line.WindowOptions());
    } catch (const std::invalid_argument& error) {
        std::cerr << "vok-view: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vok-view: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
