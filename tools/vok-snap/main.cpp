// vok-snap: capture, store, restore, inspect and share immersive snaps from the command line.
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "Platform.h"
#include "ToolError.h"
#include "VOKSettingRepository.h"

namespace {
using Registration = void (*)(CommandLine&);
// The commands, in the order --help lists them.
const Registration kCommands[] = {AddTourCommand, AddListCommand,    AddShowCommand,
                                  AddSaveCommand, AddRestoreCommand, AddRemoveCommand,
                                  AddLastCommand, AddExportCommand,  AddImportCommand,
                                  AddDrawCommand, AddCheckCommand,   AddTourChildCommand};

int Fail(const std::string& line, int status) {
    SayOnStandardError(line);
    return status;
}

// A command that succeeded may still carry a note of the repository's: a save whose file is in
// place although the directory flush after the rename failed.
int WithNote(int status) {
    const std::string note = VOKSettingRepository::GetLastProblem();
    if (status == kExitOk && !note.empty()) SayOnStandardError("note: " + note);
    return status;
}

// A write to standard output that failed (a full disk, a reader that has gone) fails the
// command, whatever it did before; said once, unless a refusal has been said already.
int Finish(int status, bool said) {
    if (platform::StandardOutputWritten() || said) return status;
    return Fail(platform::StandardOutputProblem(), status ? status : int(kExitFailure));
}
}  // namespace

int main(int argc, char** argv) {
    platform::PrepareStandardStreams();
    try {
        CommandLine line;
        for (const Registration add : kCommands) add(line);
        return Finish(WithNote(line.Run(platform::Utf8Arguments(argc, argv))), false);
    } catch (const ToolError& e) {
        return Finish(Fail(e.what(), e.ExitStatus()), true);
    } catch (const std::exception& e) {
        return Finish(Fail(std::string("unexpected failure: ") + e.what(), kExitFailure), true);
    }
}
