// The tour's second process: a new manager scans the repository, loads each slot the first
// process saved and restores it into the viewer as it stands now, with the viewer's own head
// tracking and again in Odt mode.
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Platform.h"
#include "Session.h"
#include "ToolError.h"
#include "TourScenario.h"

namespace {
// Exact equality, without a tolerance: the two restores compared start from settings that differ
// only in the odt flag, so the last digit counts too. A NaN in a compared component makes the
// result false.
bool Same(const ViewpointState& a, const ViewpointState& b) {
    auto same = [](const VOKMathVectorf& u, const VOKMathVectorf& v) {
        return u.x == v.x && u.y == v.y && u.z == v.z;
    };
    return same(a.eye, b.eye) && same(a.view, b.view) && same(a.up, b.up) &&
           same(a.right, b.right) && a.focus == b.focus && same(a.projection, b.projection);
}

// Restores snap under filter into a new viewer in the given state; the status, and the
// viewpoint afterwards in after.
HRESULT RestoreInto(Session& session, const ViewerSettings& settings, VOKImmersiveSnap* snap,
                    VOKImmersiveRestoreFilter* filter, ViewpointState& after) {
    // A viewer built here for each call keeps one restore from starting where the one before it
    // ended. The tracking services belong to the session's manager and are shared by all the
    // restores, so they are prepared for this viewer before the restore runs.
    SimulatedViewer viewer(settings);
    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    const HRESULT status = session.Manager().RestoreImmersiveSnap(snap, filter, viewer.Viewer());
    after = viewer.Read();
    return status;
}
struct ChildOptions {
    std::vector<int> slots;
    std::string reportFile;
};

int RunTourChild(const CommonOptions& common, const std::vector<int>& slots,
                 const std::string& reportFile) {
    Session session(common.settingsDirectory);
    tour::Report report;
    report.pid = platform::ProcessId();
    for (int slot = 1; slot <= VOKImmersiveSnapLayout::kSlotCount; ++slot)
        if (session.IsStored(slot)) report.stored.push_back(slot);

    const ViewerSettings present = tour::PresentState();
    {
        // Read from a viewer of its own that no restore touches; its block ends before the first
        // slot is loaded.
        SimulatedViewer viewer(present);
        report.before = viewer.Read();
        report.head = viewer.Head();
    }
    ViewerSettings presentOdt = present;
    presentOdt.odt = true;

    // Each slot asked for gets an entry, also one that does not load: it keeps loaded false and
    // the status Load gave, and the first process turns that into a failure. This process still
    // ends with kExitOk once the report is written.
    for (const int slot : slots) {
        tour::Restore restore;
        restore.slot = slot;
        HRESULT status = S_OK;
        std::optional<LoadedSnap> loaded = session.Load(slot, status);
        restore.status = status;
        if (loaded) {
            restore.loaded = true;
            restore.name = loaded->name;
            restore.filter = loaded->filter->GetType();
            restore.status = RestoreInto(session, present, loaded->snap.get(), loaded->filter.get(),
                                         restore.after);
            ViewpointState odtAfter;
            const HRESULT odtStatus = RestoreInto(session, presentOdt, loaded->snap.get(),
                                                  loaded->filter.get(), odtAfter);
            // The Odt run has to match in status as well as in viewpoint.
            restore.odtSame = odtStatus == restore.status && Same(odtAfter, restore.after);
        }
        report.restores.push_back(restore);
    }
    std::string why;
    if (!tour::WriteReport(reportFile, report, why))
        throw ToolError(kExitFailure, "cannot write the report " + reportFile + ": " + why);
    return kExitOk;
}
}  // namespace

void AddTourChildCommand(CommandLine& line) {
    auto options = std::make_shared<ChildOptions>();
    // The callback shares ownership of options, so the parsed values are still there when the
    // command runs.
    CLI::App* child =
        line.AddCommand({"tour-child", nullptr, nullptr, false}, [options](const CommonOptions& c) {
            return RunTourChild(c, options->slots, options->reportFile);
        });
    line.AddValue(child, "--slots", "the slots to load", "N,N,N", arguments::Slots(options->slots))
        ->required();
    line.AddValue(child, "--report", "where to write what it found", "FILE",
                  arguments::File(options->reportFile))
        ->required();
}
