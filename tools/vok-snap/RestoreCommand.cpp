// restore: loads a slot and restores it into a viewer in the state given; prints the viewpoint.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "ViewerOptions.h"

namespace {
struct RestoreOptions {
    int slot = 0;
    std::optional<VOKImmersiveRestoreFilterType> filter;  // nothing: the one saved with it
    ViewerSettings viewer;
};

// What the library's restore needs that the viewer state given lacks.
std::string WhyNot(const ViewerSettings& viewer) {
    if (viewer.untracked && !viewer.odt)
        return "an untracked viewer has no head to restore from; add --odt to give the head to "
               "the tracking services";
    return "the snap's screen cannot be reached from the viewer state given (a projection in the "
           "snap's screen plane)";
}

void PrintViewpoint(const ViewpointState& state) {
    std::cout << "  eye         " << text::Vector(state.eye) << '\n'
              << "  view        " << text::Vector(state.view) << '\n'
              << "  up          " << text::Vector(state.up) << '\n'
              << "  right       " << text::Vector(state.right) << '\n'
              << "  focus       " << text::PadLeft(text::Fixed(state.focus, 3), 7) << '\n'
              << "  projection  " << text::Vector(state.projection) << '\n';
}

void Print(const CommonOptions& common, const RestoreOptions& options, const LoadedSnap& loaded,
           int type, const ViewpointState& after) {
    if (common.json) {
        Json out = Json::object();
        out["slot"] = options.slot;
        out["name"] = loaded.name;
        out["filter"] = FilterName(type);
        out["viewpoint"] = json::Viewpoint(after);
        json::Print(out);
        return;
    }
    std::cout << "slot " << options.slot << ' ' << text::Quoted(loaded.name) << " restored under "
              << FilterName(type) << "; the viewpoint is now:\n";
    PrintViewpoint(after);
}

int RunRestore(const CommonOptions& common, const RestoreOptions& options) {
    Session session(common.settingsDirectory);
    SimulatedViewer viewer(options.viewer);
    LoadedSnap loaded = session.LoadOrFail(options.slot);
    FilterHandle chosen = options.filter ? NewFilter(*options.filter) : std::move(loaded.filter);
    const int type = chosen->GetType();

    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    const HRESULT status =
        session.Manager().RestoreImmersiveSnap(loaded.snap.get(), chosen.get(), viewer.Viewer());
    if (status < 0)
        throw LibraryFailure("restoring slot " + std::to_string(options.slot) + " under " +
                                 FilterName(type) + " failed: " + WhyNot(options.viewer),
                             status);
    Print(common, options, loaded, type, viewer.Read());
    return kExitOk;
}
}  // namespace

void AddRestoreCommand(CommandLine& line) {
    auto options = std::make_shared<RestoreOptions>();
    CLI::App* restore = line.AddCommand(
        {"restore", "Restore slot N into a viewer in the state given; print its viewpoint after",
         "vok-snap restore 3 --eye 1,-1.5,1.6 --filter point-of-interest", true},
        [options](const CommonOptions& c) { return RunRestore(c, *options); });
    line.AddPositional(restore, "N", "slot number, 1 to 10", arguments::Slot(options->slot))
        ->required();
    line.AddValue(restore, "--filter",
                  "restore under this filter (screen-in-model, viewpoint or point-of-interest) "
                  "instead of the one saved with the snap",
                  "FILTER", arguments::Filter(options->filter));
    AddViewerOptions(line, restore, options->viewer);
}
