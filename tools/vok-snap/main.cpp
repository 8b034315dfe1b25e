// vok-snap: capture, store, restore, inspect and share immersive snaps from the command line.
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "Platform.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
using Registration = void (*)(CommandLine&);
// The commands, in the order --help lists them.
const Registration kCommands[] = {AddTourCommand, AddListCommand,    AddShowCommand,
                                  AddSaveCommand, AddRestoreCommand, AddRemoveCommand,
                                  AddLastCommand, AddExportCommand,  AddImportCommand,
                                  AddDrawCommand, AddCheckCommand,   AddTourChildCommand};

int Fail(const std::string& line, int status) {
    std::cout.flush();
    std::cerr << "vok-snap: " << text::OneLine(line) << '\n';
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    platform::UseUtf8Console();
    try {
        CommandLine line;
        for (const Registration add : kCommands) add(line);
        return line.Run(platform::Utf8Arguments(argc, argv));
    } catch (const ToolError& e) {
        return Fail(e.what(), e.ExitStatus());
    } catch (const std::exception& e) {
        return Fail(std::string("unexpected failure: ") + e.what(), kExitFailure);
    }
}
