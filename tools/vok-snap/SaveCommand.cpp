// save: captures a snap from a viewer state given as options and saves it to a slot.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Session.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "ViewerOptions.h"

namespace {
struct SaveOptions {
    int slot = 0;
    std::string name;
    std::string comment;
    VOKImmersiveRestoreFilterType filter = ScreenInModelFilter;
    ViewerSettings viewer;
};

int RunSave(const CommonOptions& common, const SaveOptions& options) {
    Session session(common.settingsDirectory);
    SimulatedViewer viewer(options.viewer);
    viewer.PrepareTracking(session.Manager().GetTrackingServices());

    VOKImmersiveSnap snap;
    HRESULT status = session.Manager().CaptureImmersiveSnap(snap, viewer.Viewer());
    if (status < 0)
        throw LibraryFailure("capture failed (is the projection direction in the screen plane?)",
                             status);
    FilterHandle filter = NewFilter(options.filter);
    VOKString name(options.name.c_str()), comment(options.comment.c_str());
    status = session.Manager().SetSettingsImmersiveSnap(options.slot, &snap, filter.get(), name,
                                                        comment);
    if (status < 0)
        throw LibraryFailure("saving slot " + std::to_string(options.slot) + " failed", status);
    std::cout << "saved slot " << options.slot << ' ' << text::Quoted(options.name) << " ("
              << FilterName(options.filter) << ") in "
              << text::OneLine(session.Location().FileText()) << '\n';
    return kExitOk;
}
}  // namespace

void AddSaveCommand(CommandLine& line) {
    auto options = std::make_shared<SaveOptions>();
    CLI::App* save =
        line.AddCommand({"save", "Capture a snap from the viewer state given and save it to slot N",
                         "vok-snap save 3 --name \"Front row\" --filter viewpoint --eye 0.4,-2,1.7 "
                         "--head-hpr 20,-5,0",
                         false},
                        [options](const CommonOptions& c) { return RunSave(c, *options); });
    line.AddPositional(save, "N", "slot number, 1 to 10", arguments::Slot(options->slot))
        ->required();
    line.AddValue(save, "--name", "the snap's name: UTF-8 text, not empty", "TEXT",
                  arguments::Text(options->name, true))
        ->required();
    line.AddValue(save, "--comment", "a comment: UTF-8 text [empty]", "TEXT",
                  arguments::Text(options->comment, false));
    line.AddValue(save, "--filter",
                  "the restore filter saved with it: screen-in-model, viewpoint or "
                  "point-of-interest [screen-in-model]",
                  "FILTER", arguments::Filter(options->filter));
    AddViewerOptions(line, save, options->viewer);
}
