#pragma once
// The program's command line: the commands that each command file registers, the options they
// share, and the reading of what was typed.
//
// Everything typed is checked in the order it was typed, before anything runs: the first
// unknown command or option, value that is refused, option or flag given twice (once before and
// once after the command included), or option that would take the next option as its value
// ("--name --json") is the one line reported. "--option=" gives an empty value. Options begin
// with "-" on every system ("/x.txt" is a value). --settings-dir and --json may stand before the
// command too, as --help and --version do.

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CommonOptions.h"

class CommandLine {
public:
    // Checks one typed value and keeps it; returns why it is refused, or nothing.
    using Take = std::function<std::string(const std::string&)>;
    // Runs the command once the whole line has been read: its exit status.
    using Runner = std::function<int(const CommonOptions&)>;

    struct Command {
        const char* name;
        const char* summary;  // one line for the list of commands
        const char* example;  // ends the command's --help
        bool printsData;      // takes --json
    };

    CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // A command and its --settings-dir (and --json); the caller adds its own options to the
    // subcommand returned. A command without a summary is hidden from --help.
    CLI::App* AddCommand(const Command& command, Runner run);
    // An option with one value, given to take as typed.
    CLI::Option* AddValue(CLI::App* command, const std::string& name, const std::string& help,
                          const std::string& typeName, Take take);
    // The next positional argument of command.
    CLI::Option* AddPositional(CLI::App* command, const std::string& name, const std::string& help,
                               Take take);
    // The required positional N of command: a slot number, kept in slot.
    CLI::Option* AddSlot(CLI::App* command, int& slot);

    // Reads arguments (the program's own name first) and runs the command chosen: its exit
    // status. Bad input throws a ToolError.
    int Run(const std::vector<std::string>& arguments);

private:
    struct Scan;
    // --help anywhere is answered before anything is checked. --version, like every other option,
    // is checked with what else is given (and takes no command).
    bool AsksForHelp(const std::vector<std::string>& arguments) const;
    void ScanAll(const std::vector<std::string>& arguments);
    void ScanOption(Scan& scan, const std::vector<std::string>& arguments, std::size_t& i);
    void ScanPositional(Scan& scan, const std::string& argument);
    int Parse(const std::vector<std::string>& arguments);
    int RunChosen();
    void AddCommonOptions(CLI::App* command, CommonOptions& into, bool json);

    CLI::App _app;
    std::map<const CLI::Option*, Take> _takes;
    std::map<CLI::App*, std::pair<Runner, bool>> _runs;  // how it runs; whether it prints data
    std::map<CLI::App*, CommonOptions> _common;          // as typed after each command
    CommonOptions _before;                               // as typed before the command
};
