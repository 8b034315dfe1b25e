// save: captures a snap from a viewer state given as options and saves it to a slot.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Session.h"
#include "SnapObjects.h"
#include "SoundSnap.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "ViewerOptions.h"

namespace {
// The parser writes into these fields through the bindings made in AddSaveCommand, and RunSave
// reads them afterwards. An option left out keeps its default here, so the default filter has to
// agree with the one named in the help text.
struct SaveOptions {
    int slot = 0;
    std::string name;
    std::string comment;
    VOKImmersiveRestoreFilterType filter = ScreenInModelFilter;
    ViewerSettings viewer;
};

// The snap the viewer state gives; bad input when it makes no sound snap.
void Capture(Session& session, const ViewerSettings& state, VOKImmersiveSnap& snap) {
    // Needs the Session built first: the viewer's constructor uses the snap manager, and the first
    // GetInstance scans the repository.
    SimulatedViewer viewer(state);
    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    const HRESULT status = session.Manager().CaptureImmersiveSnap(snap, viewer.Viewer());
    if (status < 0)
        throw LibraryFailure(
            "capture failed: the projection direction lies in the screen plane; "
            "give --projection a part along --view",
            status);
    // A capture that succeeds can still give values that cannot be stored, so the snap is also
    // converted to its stored floats and both forms are checked before a slot is written.
    float floats[VOKImmersiveSnapLayout::kFloatCount];
    VOKImmersiveSnapLayout::ToStored(snap, floats);
    const std::string problem = soundsnap::Problem(snap, floats);
    if (!problem.empty())
        throw BadInput("the viewer state given makes no snap that can be stored: " + problem);
}

int RunSave(const CommonOptions& common, const SaveOptions& options) {
    // Checked before the Session is built, so this bad combination is refused without opening the
    // settings.
    if (options.viewer.untracked && !options.viewer.odt)
        throw BadInput(
            "--untracked leaves no head to capture: add --odt to give the head to the "
            "tracking services, or leave out --untracked");
    Session session(common.settingsDirectory);
    VOKImmersiveSnap snap;
    // Throws on a bad viewer state, before the save call below, so the slot keeps what it held.
    Capture(session, options.viewer, snap);
    FilterHandle filter = NewFilter(options.filter);
    VOKString name(options.name.c_str()), comment(options.comment.c_str());
    // The snap and filter are lent for the call; both stay owned here and live until the function
    // returns.
    const HRESULT status = session.Manager().SetSettingsImmersiveSnap(options.slot, &snap,
                                                                      filter.get(), name, comment);
    if (status < 0)
        throw LibraryFailure("saving slot " + std::to_string(options.slot) + " failed", status);
    std::cout << "saved slot " << options.slot << ' ' << text::Quoted(options.name) << " ("
              << FilterName(options.filter) << ") in " << text::Path(session.Location().FileText())
              << '\n';
    return kExitOk;
}
}  // namespace

void AddSaveCommand(CommandLine& line) {
    // Shared because the callback runs after this function has returned: the lambda's copy keeps
    // alive the same object that the options below are bound to.
    auto options = std::make_shared<SaveOptions>();
    CLI::App* save =
        line.AddCommand({"save", "Capture a snap from the viewer state given and save it to slot N",
                         "vok-snap save 3 --name \"Front row\" --filter viewpoint --eye 0.4,-2,1.7 "
                         "--head-hpr 20,-5,0",
                         false},
                        [options](const CommonOptions& c) { return RunSave(c, *options); });
    line.AddSlot(save, options->slot);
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
