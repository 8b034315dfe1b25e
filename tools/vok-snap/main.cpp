// vok-snap: capture, store, restore, inspect and share immersive snaps from the command line.
#include <CLI/CLI.hpp>
#include <iostream>

#include "Arguments.h"
#include "Commands.h"
#include "Platform.h"
#include "ToolError.h"

namespace {
// The viewer-state options of save and restore, as typed; converted once parsing is done.
struct ViewerOptionText {
    std::string eye, view, up, focus, projection, head, headHpr, scale;
    bool untracked = false;
    bool odt = false;
};

void AddViewerOptions(CLI::App* command, ViewerOptionText& t) {
    const std::string group =
        "Viewer state (model units, z up; defaults: a head 2 before a screen)";
    command->add_option("--eye", t.eye, "eye position x,y,z [0,-2,1.7]")
        ->check(arguments::Vector())
        ->group(group);
    command->add_option("--view", t.view, "view direction, the screen's normal [0,1,0]")
        ->check(arguments::Vector())
        ->group(group);
    command->add_option("--up", t.up, "up direction [0,0,1]")
        ->check(arguments::Vector())
        ->group(group);
    command->add_option("--focus", t.focus, "focus distance, eye to screen plane [2]")
        ->check(arguments::Number(true))
        ->group(group);
    command
        ->add_option("--projection", t.projection,
                     "projection direction, eye to screen centre, when a tracked view sets it "
                     "apart [the view direction]")
        ->check(arguments::Vector())
        ->group(group);
    command->add_option("--head", t.head, "tracked head position x,y,z [the eye]")
        ->check(arguments::Vector())
        ->group(group);
    command
        ->add_option("--head-hpr", t.headHpr,
                     "head heading,pitch,roll in degrees; 0,0,0 looks along +y [0,0,0]")
        ->check(arguments::Vector())
        ->group(group);
    command->add_option("--scale", t.scale, "scale from virtual to real units [1]")
        ->check(arguments::Number(true))
        ->group(group);
    command->add_flag("--untracked", t.untracked, "the viewpoint does not follow a tracked head")
        ->group(group);
    command
        ->add_flag("--odt", t.odt,
                   "give the head to the tracking services (Odt mode) instead of the viewer")
        ->group(group);
}

ViewerSettings ToSettings(const ViewerOptionText& t) {
    ViewerSettings s;
    VOKMathVectorf v;
    if (!t.eye.empty() && arguments::ParseVector(t.eye, v)) s.eye = v;
    if (!t.view.empty() && arguments::ParseVector(t.view, v)) s.view = v;
    if (!t.up.empty() && arguments::ParseVector(t.up, v)) s.up = v;
    if (!t.projection.empty() && arguments::ParseVector(t.projection, v)) s.projection = v;
    if (!t.head.empty() && arguments::ParseVector(t.head, v)) s.head = v;
    if (!t.headHpr.empty() && arguments::ParseVector(t.headHpr, v))
        s.headHeadingPitchRollDegrees = v;
    if (!t.focus.empty()) arguments::ParseFloat(t.focus, s.focus);
    if (!t.scale.empty()) arguments::ParseFloat(t.scale, s.scale);
    s.untracked = t.untracked;
    s.odt = t.odt;
    return s;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int Fail(const std::string& line, int status) {
    std::cout.flush();
    std::cerr << "vok-snap: " << OneLine(line) << '\n';
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    platform::UseUtf8Console();
    const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);

    CLI::App app{
        "vok-snap: capture, store, restore, inspect and share immersive snaps.\n"
        "A snap holds where the head stands in the model, where the screen stands, "
        "and the scale;\nten slots (1 to 10) and a last snap id live in the settings "
        "repository \"ImmersiveSnap\".",
        "vok-snap"};
    app.require_subcommand(0, 1);
    app.footer(
        "\nStart with the tour, which runs a snap from capture to restore:\n"
        "  vok-snap tour\n"
        "Every command takes --settings-dir DIR and --help.");

    CommonOptions common;
    auto addCommon = [&](CLI::App* command, bool json) {
        command
            ->add_option("--settings-dir", common.settingsDirectory,
                         "where the settings file lives [VOK_SETTINGS_DIR, else the user's "
                         "configuration directory]")
            ->check(arguments::NotEmpty());
        if (json) command->add_flag("--json", common.json, "write the output as JSON");
    };

    TourOptions tourOptions;
    tourOptions.program = args.empty() ? std::string("vok-snap") : args[0];
    CLI::App* tour = app.add_subcommand(
        "tour", "Run a snap from capture to restore, across two processes, and draw it");
    addCommon(tour, false);
    tour->add_option("--svg", tourOptions.svgFile,
                     "where to write the picture [vok-snap-tour.svg in the settings directory]");
    tour->footer(
        "\nExample:\n  vok-snap tour\n  vok-snap tour --settings-dir ./demo --svg tour.svg");

    CLI::App* list = app.add_subcommand("list", "List the ten slots and the last snap id");
    addCommon(list, true);
    list->footer("\nExample:\n  vok-snap list --json");

    int slot = 0;
    auto addSlot = [&](CLI::App* command) {
        command->add_option("N", slot, "slot number, 1 to 10")
            ->required()
            ->check(arguments::Slot());
    };

    CLI::App* show = app.add_subcommand("show", "Show the snap stored in slot N");
    addSlot(show);
    addCommon(show, true);
    show->footer("\nExample:\n  vok-snap show 3");

    SaveOptions saveOptions;
    ViewerOptionText saveViewer;
    CLI::App* save = app.add_subcommand(
        "save", "Capture a snap from the viewer state given and save it to slot N");
    addSlot(save);
    save->add_option("--name", saveOptions.name, "the snap's name")
        ->required()
        ->check(arguments::NotEmpty());
    save->add_option("--comment", saveOptions.comment, "a comment [empty]");
    save->add_option("--filter", saveOptions.filter,
                     "the restore filter saved with it: screen-in-model, viewpoint or "
                     "point-of-interest [screen-in-model]")
        ->check(arguments::Filter());
    AddViewerOptions(save, saveViewer);
    addCommon(save, false);
    save->footer(
        "\nExample:\n  vok-snap save 3 --name \"Front row\" --filter viewpoint "
        "--eye 0.4,-2,1.7 --head-hpr 20,-5,0");

    RestoreOptions restoreOptions;
    ViewerOptionText restoreViewer;
    CLI::App* restore = app.add_subcommand(
        "restore", "Restore slot N into a viewer in the state given; print its viewpoint after");
    addSlot(restore);
    restore
        ->add_option("--filter", restoreOptions.filter,
                     "restore under this filter instead of the one saved with the snap")
        ->check(arguments::Filter());
    AddViewerOptions(restore, restoreViewer);
    addCommon(restore, true);
    restore->footer("\nExample:\n  vok-snap restore 3 --eye 1,-1.5,1.6 --filter point-of-interest");

    CLI::App* remove =
        app.add_subcommand("remove", "Remove the snap in slot N (clear its entries)");
    addSlot(remove);
    addCommon(remove, false);
    remove->footer("\nExample:\n  vok-snap remove 3");

    std::optional<int> lastId;
    CLI::App* last = app.add_subcommand("last", "Print the last snap id, or store N as it");
    last->add_option("N", lastId, "the identifier to store, 0 or more")
        ->check(arguments::Identifier());
    addCommon(last, true);
    last->footer("\nExample:\n  vok-snap last 3\n  vok-snap last");

    std::string file;
    CLI::App* exportCommand =
        app.add_subcommand("export", "Write every stored snap and the last snap id to FILE");
    exportCommand->add_option("FILE", file, "the file to write (TOML)")->required();
    addCommon(exportCommand, false);
    exportCommand->footer("\nExample:\n  vok-snap export room-a.toml");

    CLI::App* importCommand = app.add_subcommand(
        "import", "Save the snaps and the last snap id of FILE (as export writes it)");
    importCommand->add_option("FILE", file, "the file to read")->required();
    addCommon(importCommand, false);
    importCommand->footer(
        "\nThe whole file is checked before anything is written; slots it does not name are "
        "left as they are.\nExample:\n  vok-snap import room-a.toml --settings-dir ./room-b");

    DrawOptions drawOptions;
    std::string screenSize;
    CLI::App* draw = app.add_subcommand("draw", "Draw the snap in slot N as an SVG picture");
    addSlot(draw);
    draw->add_option("--svg", drawOptions.svgFile, "the picture to write")->required();
    draw->add_option("--screen-size", screenSize,
                     "width,height of the screen to draw, model units [2.4,1.5]")
        ->check(CLI::Validator(
            [](std::string& input) -> std::string {
                VOKMathVectorf v;
                if (arguments::ParseVector(input + ",0", v) && v.x > 0 && v.y > 0) return {};
                return "'" + input + "' is not two numbers above 0, width,height";
            },
            "W,H"));
    addCommon(draw, false);
    draw->footer("\nExample:\n  vok-snap draw 3 --svg slot3.svg");

    CLI::App* check =
        app.add_subcommand("check", "Read the settings file and say, slot by slot, what it holds");
    addCommon(check, true);
    check->footer(
        "\nEach slot is never written, stored, cleared or damaged (entries missing or of the "
        "wrong kind,\nor a filter type outside 0..2). Exit status 0 only when nothing is "
        "damaged.\nExample:\n  vok-snap check --settings-dir ./room-a");

    std::vector<int> childSlots;
    std::string childReport;
    CLI::App* child = app.add_subcommand("tour-child", "");
    child->group("");  // the tour's second process; not for people
    addCommon(child, false);
    child->add_option("--slots", childSlots)->delimiter(',')->required();
    child->add_option("--report", childReport)->required();

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        if (!reversed.empty()) reversed.pop_back();  // the program's own name
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ExtrasError& e) {
        if (app.get_subcommands().empty() && args.size() > 1 && args[1][0] != '-')
            return Fail("unknown command '" + args[1] + "'; vok-snap --help lists the commands",
                        kExitBadInput);
        return Fail(e.what(), kExitBadInput);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what(), kExitBadInput);
    }

    try {
        if (tour->parsed()) return RunTour(common, tourOptions);
        if (list->parsed()) return RunList(common);
        if (show->parsed()) return RunShow(common, slot);
        if (save->parsed()) {
            saveOptions.slot = slot;
            saveOptions.viewer = ToSettings(saveViewer);
            return RunSave(common, saveOptions);
        }
        if (restore->parsed()) {
            restoreOptions.slot = slot;
            restoreOptions.viewer = ToSettings(restoreViewer);
            return RunRestore(common, restoreOptions);
        }
        if (remove->parsed()) return RunRemove(common, slot);
        if (last->parsed()) return RunLast(common, lastId);
        if (exportCommand->parsed()) return RunExport(common, file);
        if (importCommand->parsed()) return RunImport(common, file);
        if (draw->parsed()) {
            drawOptions.slot = slot;
            VOKMathVectorf size;
            if (!screenSize.empty() && arguments::ParseVector(screenSize + ",0", size))
                drawOptions.screenSize = size;
            return RunDraw(common, drawOptions);
        }
        if (check->parsed()) return RunCheck(common);
        if (child->parsed()) return RunTourChild(common, childSlots, childReport);
        return Fail("give a command (vok-snap --help lists them); start with: vok-snap tour",
                    kExitBadInput);
    } catch (const ToolError& e) {
        return Fail(e.what(), e.ExitStatus());
    } catch (const std::exception& e) {
        return Fail(std::string("unexpected failure: ") + e.what(), kExitFailure);
    }
}
