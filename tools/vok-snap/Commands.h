#pragma once
// The commands of vok-snap, each registered by its own file: its subcommand, its options, and
// how it runs. A command returns its exit status (0 on success) or throws a ToolError (2 for bad
// input, 1 for a failure of the library) after which nothing more is written.

#include "CommandLine.h"

void AddTourCommand(CommandLine& line);
void AddListCommand(CommandLine& line);
void AddShowCommand(CommandLine& line);
void AddSaveCommand(CommandLine& line);
void AddRestoreCommand(CommandLine& line);
void AddRemoveCommand(CommandLine& line);
void AddLastCommand(CommandLine& line);
void AddExportCommand(CommandLine& line);
void AddImportCommand(CommandLine& line);
void AddDrawCommand(CommandLine& line);
void AddCheckCommand(CommandLine& line);
// The tour's second process, not for people.
void AddTourChildCommand(CommandLine& line);
