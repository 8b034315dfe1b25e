// vok-view-cluster: vok-view over several processes under MPI, one or more screens of the room
// per rank, rank 0 the head node.
//   mpirun -np K vok-view-cluster [the options of vok-view]
//   mpirun -np K vok-view-cluster --proof DIR [--room R] [--stereo S] [--seed N] [--settings-dir D]
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "ClusterPictures.h"
#include "ClusterSync.h"
#include "ClusterWindow.h"
#include "ViewerCommandLine.h"
#include "ViewerControls.h"

namespace {
const std::string kFooter = std::string(ViewerControls::kKeys) +
                            "\nUnder mpirun: keys and the mouse work in the head node's window "
                            "(rank 0); in the other ranks' windows they are ignored.";

// The options' rooms, read on every rank; every rank ends with the worst code when one cannot.
// The head node's problem is told, else that of the rank that had one.
template <class Read>
int Agree(ClusterSync& sync, Read read) {
    int code = 0;
    std::string problem;
    try {
        read();
    } catch (const std::invalid_argument& error) {
        code = 2;
        problem = error.what();
    } catch (const std::exception& error) {
        code = 1;
        problem = error.what();
    }
    const int headCode = sync.Broadcast(code);
    code = sync.Largest(code);
    if (!problem.empty() && (sync.Head() || headCode == 0))
        std::cerr << "vok-view-cluster"
                  << (sync.Head() ? "" : " (rank " + std::to_string(sync.Rank()) + ")") << ": "
                  << problem << "\n";
    return code;
}

int RunProof(ClusterSync& sync, const ViewerCommandLine& line) {
    RestoreProof::Options options;
    std::unique_ptr<ClusterPictures> pictures;
    if (const int code = Agree(sync, [&] {
            options = line.ProofOptions();
            pictures = std::make_unique<ClusterPictures>(sync, RestoreProof::RoomsOf(options),
                                                         options.pictureSide);
        }))
        return code;
    if (!sync.Head()) {
        try {
            pictures->Serve();
        } catch (const std::exception& error) {
            std::cerr << "vok-view-cluster (rank " << sync.Rank() << "): " << error.what() << "\n";
            sync.Abort(1);
        }
        return 0;
    }
    options.pictures = pictures.get();
    const int code = RestoreProof::Run(options, std::cout, std::cerr);
    if (pictures->Broken()) sync.Abort(code);
    pictures->Finish();
    return code;
}

int RunWindows(ClusterSync& sync, const ViewerCommandLine& line) {
    ViewerWindow::Options options;
    if (const int code = Agree(sync, [&] { options = line.WindowOptions(); })) return code;
    try {
        return ClusterWindow(sync, options).Run(std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "vok-view-cluster (rank " << sync.Rank() << "): " << error.what() << "\n";
        sync.Abort(1);
    }
}
}  // namespace

int main(int argc, char** argv) {
    ClusterSync sync(argc, argv);
    ViewerCommandLine line;
    line.program = "vok-view-cluster";
    // The command line is the same on every rank: only the head node says what is wrong with it.
    std::ostringstream quiet;
    std::ostream& out = sync.Head() ? std::cout : quiet;
    std::ostream& err = sync.Head() ? std::cerr : quiet;
    if (const int exit = line.Parse(argc, argv, kFooter, out, err); exit >= 0) return exit;
    return line.ProofAsked() ? RunProof(sync, line) : RunWindows(sync, line);
}
