/*
 * Settles which rooms and modes a proof covers, and turns the run's result or exception into one
 * message and an exit code.
 */
#include "RestoreProof.h"

#include <stdexcept>

#include "ProofRun.h"

std::vector<Room> RestoreProof::RoomsOf(const Options& options) {
    if (!options.rooms.empty()) return options.rooms;
    std::vector<Room> rooms;
    for (const std::string& name : Room::BuiltInNames()) rooms.push_back(Room::BuiltIn(name));
    return rooms;
}

std::vector<bool> RestoreProof::ModesOf(const Options& options) {
    std::vector<bool> modes;
    if (options.mono) modes.push_back(false);
    if (options.stereo) modes.push_back(true);
    return modes;
}

int RestoreProof::Run(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        // Built inside the try, since the constructor itself throws for a bad path or settings
        // file.
        ProofRun run(options, out);
        if (run.Run()) {
            out << "proof passed: every restore gives its filter's expected pictures, and the "
                   "filters' pictures differ\n";
            return 0;
        }
        err << "vok-view: proof failed: a picture is not as it should be (see above)\n";
        return 1;
    } catch (const std::invalid_argument& problem) {
        // This handler has to come before the next one: std::invalid_argument is a std::exception
        // too, and would otherwise end as 1.
        err << "vok-view: " << problem.what() << "\n";
        return 2;
    } catch (const std::exception& problem) {
        err << "vok-view: proof failed: " << problem.what() << "\n";
        return 1;
    }
}
