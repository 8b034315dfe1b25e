#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "Arguments.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "VOKImmersiveCameraBaseVersion.h"

namespace {
// An argument that names an option: "-" and a letter or a second "-". "-" alone, and numbers
// such as "-1,2,3", are values.
bool LooksLikeOption(const std::string& argument) {
    // The cast is needed because isdigit is undefined for negative char values. The test for a
    // point lets "-.5" through as a number.
    return argument.size() > 1 && argument[0] == '-' &&
           !std::isdigit(static_cast<unsigned char>(argument[1])) && argument[1] != '.';
}

// The arguments after the program's name as CLI11 takes them, last first; "--option=", an empty
// value, is split into the option and "", since CLI11 reads it as a missing value.
std::vector<std::string> ForCli11(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Stays true once "--" is met: what follows is passed on unchanged, even text such as
        // "--name=".
        optionsEnded = optionsEnded || argument == "--";
        // The first equals sign must also be the last character, so "--name=" is split but
        // "--name=a=" is not. The size test asks for at least one character of name.
        const bool emptyValue = !optionsEnded && argument.size() > 3 &&
                                argument.rfind("--", 0) == 0 &&
                                argument.find('=') == argument.size() - 1;
        out.push_back(emptyValue ? argument.substr(0, argument.size() - 1) : argument);
        if (emptyValue) out.emplace_back();
    }
    // CLI11 takes its vector from the back, so "check --json" must arrive as "--json", "check".
    std::reverse(out.begin(), out.end());
    return out;
}

// Only the program itself has no parent; a command is shown as it is typed, such as "vok-snap
// check".
std::string Where(const CLI::App* context) {
    return context->get_parent() ? "vok-snap " + context->get_name() : std::string("vok-snap");
}
}  // namespace

// Where the first pass stands: the command whose options now apply, the index of its next
// positional, the options already met and whether "--" has passed.
struct CommandLine::Scan {
    explicit Scan(CLI::App* in) : context(in) {}
    CLI::App* context;
    std::size_t positional = 0;
    std::set<const CLI::Option*> seen;
    bool optionsEnded = false;
};

CommandLine::CommandLine()
    : _app(
          "vok-snap: capture, store, restore, inspect and share immersive snaps.\n"
          "A snap holds where the head stands in the model, where the screen stands, and the "
          "scale;\nten slots (1 to 10) and a last snap id live in the settings repository "
          "\"ImmersiveSnap\".",
          "vok-snap") {
    // No command at all is allowed here so that RunChosen can answer with a hint to the tour.
    _app.require_subcommand(0, 1);
    // A path such as /x.txt is a value, on Windows too: options begin with "-" only.
    _app.allow_windows_style_options(false);
    _app.footer(
        "\nStart with the tour, which runs a snap from capture to restore:\n"
        "  vok-snap tour\n"
        "Every command takes --settings-dir DIR and --help, also before the command's name.");
    // Options typed before the command's name go into _before, apart from those of each command,
    // and are merged in RunChosen.
    AddCommonOptions(&_app, _before, true);
    _app.set_version_flag("--version",
                          std::string("vok-snap ") + VOKIMMERSIVECAMERABASE_VERSION_STRING,
                          "print the version and exit");
}

CLI::App* CommandLine::AddCommand(const Command& command, Runner run) {
    CLI::App* sub = _app.add_subcommand(command.name, command.summary ? command.summary : "");
    if (!command.summary) sub->group("");  // hidden
    if (command.example) sub->footer(std::string("\nExample:\n  ") + command.example);
    _runs[sub] = {std::move(run), command.printsData};
    // Creates the entry for this command's common options, which Run later binds to them by
    // reference.
    _common[sub];
    return sub;
}

CLI::Option* CommandLine::AddValue(CLI::App* command, const std::string& name,
                                   const std::string& help, const std::string& typeName,
                                   Take take) {
    // CLI11's own callback accepts anything, because the scan has already checked and stored the
    // value through the Take.
    CLI::Option* option = command->add_option(
        name, [](const CLI::results_t&) { return true; }, help);
    option->type_name(typeName);
    // Being in this map is also what tells ScanOption that an option needs a value; one that is
    // absent is treated as a flag.
    _takes[option] = std::move(take);
    return option;
}

CLI::Option* CommandLine::AddPositional(CLI::App* command, const std::string& name,
                                        const std::string& help, Take take) {
    return AddValue(command, name, help, "", std::move(take));
}

CLI::Option* CommandLine::AddSlot(CLI::App* command, int& slot) {
    return AddPositional(command, "N", "slot number, 1 to 10", arguments::Slot(slot))->required();
}

void CommandLine::AddCommonOptions(CLI::App* command, CommonOptions& into, bool json) {
    AddValue(command, "--settings-dir",
             "where the settings file lives [VOK_SETTINGS_DIR, else the user's configuration "
             "directory]",
             "DIR", [&into](const std::string& value) -> std::string {
                 // Refusing an empty value lets RunChosen read an empty settingsDirectory as "not
                 // given".
                 if (value.empty()) return "must not be empty";
                 into.settingsDirectory = value;
                 return {};
             });
    if (json) command->add_flag("--json", into.json, "write the output as JSON");
}

int CommandLine::Run(const std::vector<std::string>& arguments) {
    // Added here, after each command's own options. Call Run once: a second call would add the
    // same names again, which CLI11 rejects.
    for (auto& [command, run] : _runs) AddCommonOptions(command, _common[command], run.second);
    // A request for help skips the scan, so it is not turned away because of some other bad
    // argument.
    if (!AsksForHelp(arguments)) ScanAll(arguments);
    return Parse(arguments);
}

bool CommandLine::AsksForHelp(const std::vector<std::string>& arguments) const {
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i)
        if (arguments[i] == "-h" || arguments[i] == "--help") return true;
    return false;
}

void CommandLine::ScanAll(const std::vector<std::string>& arguments) {
    Scan scan(&_app);
    // The index is passed by reference to ScanOption, which moves it on when it uses the next
    // argument as a value.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!scan.optionsEnded && argument == "--")
            scan.optionsEnded = true;
        else if (!scan.optionsEnded && LooksLikeOption(argument))
            ScanOption(scan, arguments, i);
        else
            ScanPositional(scan, argument);
    }
}

void CommandLine::ScanOption(Scan& scan, const std::vector<std::string>& arguments,
                             std::size_t& i) {
    const std::string& argument = arguments[i];
    // Only options with two dashes can carry a value after an equals sign; for others the whole
    // argument is the name.
    const std::size_t equals =
        argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    // Looks only in the current context, so an option that belongs to a command is unknown before
    // that command's name.
    const CLI::Option* option = scan.context->get_option_no_throw(name);
    if (!option)
        throw BadInput(Where(scan.context) + " has no option " + text::OneLine(name) + "; " +
                       Where(scan.context) + " --help lists them");
    // Compares the option and not its spelling, so two names of one option also count as giving it
    // twice.
    if (!scan.seen.insert(option).second) throw BadInput(name + " is given twice");
    const auto take = _takes.find(option);
    if (take == _takes.end()) {
        if (equals != std::string::npos) throw BadInput(name + " takes no value");
        return;
    }
    std::string value;
    if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
    } else if (i + 1 >= arguments.size()) {
        throw BadInput(name + " needs a value");
    } else if (LooksLikeOption(arguments[i + 1])) {
        throw BadInput(name + " needs a value, and " + text::OneLine(arguments[i + 1]) +
                       " is an option; to give that text as the value, write " + name + "=" +
                       text::OneLine(arguments[i + 1]));
    } else {
        // Moves the caller's index as well, so that ScanAll does not read the value again as a
        // positional.
        value = arguments[++i];
    }
    // The value is stored in this step, before CLI11 has seen the arguments.
    const std::string refused = take->second(value);
    if (!refused.empty()) throw BadInput(name + ": " + refused);
}

void CommandLine::ScanPositional(Scan& scan, const std::string& argument) {
    if (scan.context == &_app) {
        for (const auto& entry : _runs) {
            if (entry.first->get_name() != argument) continue;
            if (scan.seen.count(_app.get_option_no_throw("--version")))
                throw BadInput("--version takes no command: give it alone, as vok-snap --version");
            scan = Scan(entry.first);
            return;
        }
        throw BadInput("unknown command " + text::Quoted(argument, '\'') +
                       "; vok-snap --help lists the commands");
    }
    const std::vector<CLI::Option*> positionals =
        scan.context->get_options([](const CLI::Option* o) { return o->get_positional(); });
    if (scan.positional >= positionals.size())
        throw BadInput(Where(scan.context) + " takes no further argument " +
                       text::Quoted(argument, '\''));
    const std::string refused = _takes.at(positionals[scan.positional++])(argument);
    if (!refused.empty()) throw BadInput(refused);
}

int CommandLine::Parse(const std::vector<std::string>& arguments) {
    std::vector<std::string> reversed = ForCli11(arguments);
    // The help and version exceptions derive from ParseError, so they must be caught before it;
    // otherwise a request for help would be reported as bad input.
    try {
        _app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return _app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return _app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return _app.exit(e);
    } catch (const CLI::ParseError& e) {
        throw BadInput(e.what());
    }
    return RunChosen();
}

int CommandLine::RunChosen() {
    for (auto& [command, run] : _runs) {
        if (!command->parsed()) continue;
        // A copy, so the merge below leaves the stored options of the command unchanged.
        CommonOptions common = _common[command];
        if (!_before.settingsDirectory.empty()) {
            if (!common.settingsDirectory.empty())
                throw BadInput("--settings-dir is given twice, before and after the command");
            common.settingsDirectory = _before.settingsDirectory;
        }
        // A command without data has no --json of its own, but the program accepts the flag before
        // any command's name, so the mismatch can be seen only here.
        if (_before.json && !run.second)
            throw BadInput(command->get_name() + " prints no data, so it takes no --json");
        if (_before.json && common.json)
            throw BadInput("--json is given twice, before and after the command");
        common.json = common.json || _before.json;
        return run.first(common);
    }
    // Reached only when no command was parsed, for instance with no arguments at all.
    throw BadInput("give a command (vok-snap --help lists them); start with: vok-snap tour");
}
