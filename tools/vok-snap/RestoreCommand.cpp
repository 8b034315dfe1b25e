// restore: loads a slot and restores it into a viewer in the state given; prints the viewpoint.
// With --fly FRAMES it also prints the flight from the viewer state given to that viewpoint, at
// FRAMES evenly spaced times from start to end.
#include <iostream>
#include <memory>
#include <vector>

#include "Arguments.h"
#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "SlotText.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "VOKImmersiveSnapFlight.h"
#include "ViewerOptions.h"

namespace {
// Filled while the command line is parsed, then read by RunRestore and Fly; the defaults stand for
// options not given.
struct RestoreOptions {
    int slot = 0;
    std::optional<VOKImmersiveRestoreFilterType> filter;  // nothing: the one saved with it
    ViewerSettings viewer;
    int flightFrames = 0;  // 0: no flight printed
};

// The most frames a flight prints.
constexpr int kMostFlightFrames = 10000;

// Gives a parser that keeps a reference to frames, so the int must outlive it. An empty answer
// means the text was accepted; otherwise the answer is the message and frames keeps its value. The
// least count is 2 because Fly divides by the count less one, and because 0 already means that no
// flight is printed.
arguments::Take FlightFrames(int& frames) {
    return [&frames](const std::string& input) -> std::string {
        long long value = 0;
        if (!arguments::ParseInteger(input, 2, kMostFlightFrames, value))
            return text::Quoted(input) + " is not a number of frames: a flight has 2 to " +
                   std::to_string(kMostFlightFrames) +
                   " (the first at its start, the last at its end)";
        frames = int(value);
        return {};
    };
}

// A flight sampled for printing: its figures and, per frame, t and the viewpoint.
struct FlightFrame {
    // Runs from 0 at the start to 1 at the end; the time in seconds is t times the flight's
    // duration.
    double t;
    ViewpointState viewpoint;
};
// Fly fills this by position, and the first four fields are all doubles: reordering them here
// alone would still compile and swap the printed figures. Both turns are kept as the library gives
// them and pass through text::Degrees only when printed.
struct FlightPrint {
    double duration, distanceInReal, turn, projectionTurn;
    std::vector<FlightFrame> frames;
};

// What the library's restore needs that the viewer state given lacks.
std::string WhyNot(const ViewerSettings& viewer) {
    // The reason is picked from the options alone, not from the library's status, which RunRestore
    // reports beside it. This case must come first, since the text below is the answer for
    // everything else.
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

// The same figures as PrintFlight, but not rounded to a fixed number of decimals, and with the
// right vector, which the text table leaves out.
Json FlightJson(const FlightPrint& flight) {
    Json out = Json::object();
    out["duration"] = flight.duration;
    out["distance_in_real"] = flight.distanceInReal;
    out["turn"] = text::Degrees(flight.turn);
    out["projection_turn"] = text::Degrees(flight.projectionTurn);
    Json frames = Json::array();
    for (const FlightFrame& frame : flight.frames) {
        Json one = Json::object();
        one["t"] = frame.t;
        // At t = 0.25 in a flight of 2 s this gives 0.5.
        one["time"] = frame.t * flight.duration;
        one["viewpoint"] = json::Viewpoint(frame.viewpoint);
        frames.push_back(one);
    }
    out["frames"] = frames;
    return out;
}

// The heading and the rows are padded separately, to 7 for t, 8 for the time, 21 for a vector and
// 7 for the focus. A width changed in one has to change in the other, or the columns no longer
// line up.
void PrintFlight(const FlightPrint& flight) {
    std::cout << "flight of " << text::Fixed(flight.duration, 3) << " s: the eye travels "
              << text::Fixed(flight.distanceInReal, 3) << " real units, the view turns "
              << text::Fixed(text::Degrees(flight.turn), 1) << " degrees, the projection "
              << text::Fixed(text::Degrees(flight.projectionTurn), 1)
              << " degrees in the eye's frame\n"
              << text::PadLeft("t", 7) << text::PadLeft("time s", 8) << "  "
              << text::PadRight("eye", 21) << "  " << text::PadRight("view", 21) << "  "
              << text::PadRight("up", 21) << "  " << text::PadLeft("focus", 7) << "  "
              << "projection\n";
    for (const FlightFrame& frame : flight.frames) {
        const ViewpointState& v = frame.viewpoint;
        std::cout << text::PadLeft(text::Fixed(frame.t, 3), 7)
                  << text::PadLeft(text::Fixed(frame.t * flight.duration, 3), 8) << "  "
                  << text::Vector(v.eye) << "  " << text::Vector(v.view) << "  "
                  << text::Vector(v.up) << "  " << text::PadLeft(text::Fixed(v.focus, 3), 7) << "  "
                  << text::Vector(v.projection) << '\n';
    }
}

// type is the filter the restore ran under, which --filter may have made another than the saved
// one. flight is null when no frames were asked for.
void Print(const CommonOptions& common, const RestoreOptions& options, const LoadedSnap& loaded,
           int type, const ViewpointState& after, const FlightPrint* flight) {
    // With --json the flight goes inside the one object, and the return keeps any plain text from
    // following it.
    if (common.json) {
        Json out = Json::object();
        out["slot"] = options.slot;
        out["name"] = loaded.name;
        out["filter"] = FilterName(type);
        out["viewpoint"] = json::Viewpoint(after);
        if (flight) out["flight"] = FlightJson(*flight);
        json::Print(out);
        return;
    }
    std::cout << "slot " << options.slot << ' ' << text::Quoted(loaded.name) << " restored under "
              << FilterName(type) << "; the viewpoint is now:\n";
    PrintViewpoint(after);
    if (flight) PrintFlight(*flight);
}

// Flies from a fresh viewer in the state given to where the restore goes, through the library's
// flight, and samples it at FRAMES evenly spaced values of t.
FlightPrint Fly(Session& session, const RestoreOptions& options, VOKImmersiveSnap* snap,
                VOKImmersiveRestoreFilter* filter, const std::string& what) {
    // The viewer in RunRestore has already been moved by the restore, so the flight needs one of
    // its own, still in the state given.
    SimulatedViewer viewer(options.viewer);
    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    VOKImmersiveSnapFlight flight;
    // Begin has to succeed before the flight's figures are read or its frames set.
    const HRESULT status = flight.Begin(snap, filter, viewer.Viewer());
    if (status < 0)
        throw LibraryFailure(what +
                                 " cannot be flown: the viewer state given or the viewpoint "
                                 "the restore leaves is not one a flight can start or end at "
                                 "(a projection in or behind the screen plane, a focus not "
                                 "above 0, a value that is not finite)",
                             status);
    FlightPrint print{flight.GetSuggestedDuration(),
                      flight.GetDistanceInReal(),
                      flight.GetTurnAngle(),
                      flight.GetProjectionTurnAngle(),
                      {}};
    // Five frames give t = 0, 0.25, 0.5, 0.75 and 1. The cast to double keeps i / 4 from being cut
    // to 0.
    for (int i = 0; i < options.flightFrames; ++i) {
        // The last frame is t = 1 exactly, the end the restore gives.
        const double t =
            i + 1 == options.flightFrames ? 1.0 : double(i) / (options.flightFrames - 1);
        // Each frame moves the same viewer, and Read then takes the viewpoint from it, so the two
        // calls stay paired in this order.
        const HRESULT set = flight.SetViewpointAt(viewer.Viewer(), t);
        if (set < 0)
            throw LibraryFailure(
                what + ": the flight's frame at t = " + text::Fixed(t, 3) + " failed", set);
        print.frames.push_back({t, viewer.Read()});
    }
    return print;
}

int RunRestore(const CommonOptions& common, const RestoreOptions& options) {
    Session session(common.settingsDirectory);
    SimulatedViewer viewer(options.viewer);
    // A snap with a value that is not finite is never handed to a viewer.
    const VOKImmersiveSnapLayout::SlotReport report = session.Inspect(options.slot);
    // Only this state is refused here; a slot in any other state goes on to LoadOrFail.
    if (report.state == VOKImmersiveSnapLayout::Unrestorable)
        throw ToolError(kExitFailure,
                        "slot " + std::to_string(options.slot) +
                            " is not restored: " + slottext::StateAndProblem(report, options.slot));
    LoadedSnap loaded = session.LoadOrFail(options.slot);
    // Without --filter the saved filter is moved out of loaded, so from here on only chosen may be
    // used for it. The type is read from chosen, which covers both cases.
    FilterHandle chosen = options.filter ? NewFilter(*options.filter) : std::move(loaded.filter);
    const int type = chosen->GetType();

    // Tracking is set up before the restore, which works on this viewer; Fly does the same for its
    // own.
    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    const HRESULT status =
        session.Manager().RestoreImmersiveSnap(loaded.snap.get(), chosen.get(), viewer.Viewer());
    if (status < 0)
        throw LibraryFailure("restoring slot " + std::to_string(options.slot) + " under " +
                                 FilterName(type) + " failed: " + WhyNot(options.viewer),
                             status);
    const ViewpointState after = viewer.Read();
    if (options.flightFrames == 0) {
        Print(common, options, loaded, type, after, nullptr);
        return kExitOk;
    }
    // Sampled in full before anything is printed, so a flight that fails leaves no partial output.
    const FlightPrint flight =
        Fly(session, options, loaded.snap.get(), chosen.get(),
            "slot " + std::to_string(options.slot) + " under " + FilterName(type));
    Print(common, options, loaded, type, after, &flight);
    return kExitOk;
}
}  // namespace

void AddRestoreCommand(CommandLine& line) {
    // The option parsers write into this object after this function has returned; the callback's
    // share keeps it alive until the command has run.
    auto options = std::make_shared<RestoreOptions>();
    CLI::App* restore = line.AddCommand(
        {"restore", "Restore slot N into a viewer in the state given; print its viewpoint after",
         "vok-snap restore 3 --eye 1,-1.5,1.6 --filter point-of-interest", true},
        [options](const CommonOptions& c) { return RunRestore(c, *options); });
    line.AddSlot(restore, options->slot);
    line.AddValue(restore, "--filter",
                  "restore under this filter (screen-in-model, viewpoint or point-of-interest) "
                  "instead of the one saved with the snap",
                  "FILTER", arguments::Filter(options->filter));
    // The help text spells out 2 and 10000, so it has to follow any change to kMostFlightFrames or
    // to the least count in FlightFrames.
    line.AddValue(restore, "--fly",
                  "also print the flight from the viewer state given to the restored viewpoint: "
                  "FRAMES frames (2 to 10000) evenly spaced in t, the first the start, the last "
                  "exactly the restore's viewpoint, with the suggested duration",
                  "FRAMES", FlightFrames(options->flightFrames));
    // These settings build both viewers, the one restored into and the one flown.
    AddViewerOptions(line, restore, options->viewer);
}
