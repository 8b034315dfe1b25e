// list, show, save, restore, remove and last.
#include <iostream>

#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "SlotText.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
VOKMathVectorf Vec(const VOKMathDirectionf& d) {
    return VOKMathVectorf(d.x, d.y, d.z);
}

using Layout = VOKImmersiveSnapLayout;

// Three stored angles from the first, in degrees.
VOKMathVectorf DegreesOf(const Layout::Values& stored, int first) {
    // The angles must lie next to each other in the stored order: first is the heading, first + 1
    // the pitch and first + 2 the roll. A stored heading of 1.5708 comes out as about 90.
    return VOKMathVectorf(float(text::Degrees(stored.floats[first])),
                          float(text::Degrees(stored.floats[first + 1])),
                          float(text::Degrees(stored.floats[first + 2])));
}

VOKImmersiveRestoreFilterType FilterType(const std::string& name) {
    // The starting value does not get out: either the lookup succeeds and the type is returned, or
    // the throw ends the call.
    VOKImmersiveRestoreFilterType type = ScreenInModelFilter;
    if (!FilterTypeFromName(name, type))
        throw BadInput("unknown filter '" + name + "' (use " + FilterNameChoices() + ")");
    return type;
}

std::string Quoted(const std::string& name) {
    return "\"" + text::OneLine(name) + "\"";
}

void PrintViewpoint(const ViewpointState& state) {
    std::cout << "  eye         " << text::Vector(state.eye) << '\n'
              << "  view        " << text::Vector(state.view) << '\n'
              << "  up          " << text::Vector(state.up) << '\n'
              << "  right       " << text::Vector(state.right) << '\n'
              << "  focus       " << text::PadLeft(text::Fixed(state.focus, 3), 7) << '\n'
              << "  projection  " << text::Vector(state.projection) << '\n';
}
}  // namespace

int RunList(const CommonOptions& common) {
    Session session(common.settingsDirectory);
    Json slots = Json::array();
    // With JSON output the heading becomes an empty string, so that standard output holds the JSON
    // document and nothing else.
    std::cout << (common.json ? "" : "slot  filter             name                  comment\n");
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        const Layout::SlotReport report = session.Inspect(slot);
        const bool stored = report.state == Layout::Stored;
        Json entry = Json::object();
        entry["slot"] = slot;
        entry["stored"] = stored;
        if (stored) {
            const int type = report.values.filterType;
            const std::string name = report.values.name.CastToCharPtr();
            const std::string comment = report.values.comment.CastToCharPtr();
            entry["name"] = name;
            entry["comment"] = comment;
            entry["filter"] = FilterName(type);
            // The number is set right-aligned in four columns and padded to six, the width of
            // "slot" and its two spaces in the heading. The widths 19 and 22 match the filter and
            // name headings in the same way, so change both together.
            if (!common.json)
                std::cout << text::PadRight(
                                 std::string(slot < 10 ? "   " : "  ") + std::to_string(slot), 6)
                          << text::PadRight(FilterName(type), 19)
                          << text::PadRight(text::OneLine(name), 22) << text::OneLine(comment)
                          << '\n';
        } else if (!common.json) {
            std::cout << (slot < 10 ? "   " : "  ") << slot << "  (free)\n";
        }
        slots.push_back(entry);
    }
    // The identifier is read after the loop. In JSON mode nothing has been printed by then, so a
    // failure leaves no half-written document; in text mode the rows are already out.
    int last = 0;
    const HRESULT status = session.Manager().GetSettingsLastImmersiveSnapId(last);
    // An HRESULT below zero is a failure. Zero and positive codes such as S_FALSE pass as success,
    // here and in the other commands.
    if (status < 0) throw LibraryFailure("reading the last snap identifier failed", status);
    if (common.json) {
        Json out = Json::object();
        out["slots"] = slots;
        out["last_snap_id"] = last;
        json::Print(out);
    } else {
        std::cout << "last snap id: " << last << '\n';
    }
    return kExitOk;
}

int RunShow(const CommonOptions& common, int slot) {
    Session session(common.settingsDirectory);
    // Loading comes first, so that a slot that cannot be loaded ends the command before any
    // output.
    const LoadedSnap loaded = session.LoadOrFail(slot);
    // The slot is read a second time for its raw floats. The loaded snap holds its orientations as
    // axes, while the heading, pitch and roll shown below are the stored numbers themselves, not
    // angles worked back from those axes.
    const Layout::Values stored = session.Inspect(slot).values;
    const VOKImmersiveSnap& s = *loaded.snap;
    const int type = loaded.filter->GetType();
    const VOKMathVectorf userAngles = DegreesOf(stored, Layout::UserHeading);
    const VOKMathVectorf screenAngles = DegreesOf(stored, Layout::ScreenHeading);

    if (common.json) {
        Json out = Json::object();
        out["slot"] = slot;
        out["name"] = loaded.name;
        out["comment"] = loaded.comment;
        out["filter"] = FilterName(type);
        Json user = Json::object();
        user["position"] = json::Vector(s._userPositionInModel);
        user["heading_pitch_roll_degrees"] = json::Vector(userAngles);
        // Both orientations are indexed alike: 0 is the sideways axis, 1 is up and 2 is the
        // direction looked along. The text output below relies on the same indices.
        user["x"] = json::Vector(Vec(s._userOrientationInModel[0]));
        user["up"] = json::Vector(Vec(s._userOrientationInModel[1]));
        user["look"] = json::Vector(Vec(s._userOrientationInModel[2]));
        out["head"] = user;
        Json screen = Json::object();
        screen["position"] = json::Vector(s._screenPositionInModel);
        screen["heading_pitch_roll_degrees"] = json::Vector(screenAngles);
        screen["right"] = json::Vector(Vec(s._screenInModelOrientation[0]));
        screen["up"] = json::Vector(Vec(s._screenInModelOrientation[1]));
        screen["view"] = json::Vector(Vec(s._screenInModelOrientation[2]));
        out["screen"] = screen;
        out["scale"] = s._scaleFromVirtualToReal;
        json::Print(out);
        return kExitOk;
    }
    std::cout << "slot " << slot << "  " << Quoted(loaded.name) << '\n'
              << "  comment               " << text::OneLine(loaded.comment) << '\n'
              << "  filter                " << FilterName(type) << '\n'
              << "  scale                 " << text::ShortestFloat(s._scaleFromVirtualToReal)
              << "  (virtual to real)\n"
              << "  head position         " << text::Vector(s._userPositionInModel) << '\n'
              << "  head h/p/r (degrees)  " << text::Vector(userAngles, 2) << '\n'
              << "  head looks along      " << text::Vector(Vec(s._userOrientationInModel[2]))
              << '\n'
              << "  head up               " << text::Vector(Vec(s._userOrientationInModel[1]))
              << '\n'
              << "  screen centre         " << text::Vector(s._screenPositionInModel) << '\n'
              << "  screen h/p/r (deg.)   " << text::Vector(screenAngles, 2) << '\n'
              << "  screen normal         " << text::Vector(Vec(s._screenInModelOrientation[2]))
              << "  (the view direction)\n"
              << "  screen up             " << text::Vector(Vec(s._screenInModelOrientation[1]))
              << '\n';
    return kExitOk;
}

int RunSave(const CommonOptions& common, const SaveOptions& options) {
    // The name and the filter are checked before the session is opened, so a mistyped option is
    // refused before the settings are touched.
    if (options.name.empty()) throw BadInput("--name must not be empty");
    const VOKImmersiveRestoreFilterType type = FilterType(options.filter);
    Session session(common.settingsDirectory);
    SimulatedViewer viewer(options.viewer);
    viewer.PrepareTracking(session.Manager().GetTrackingServices());

    VOKImmersiveSnap snap;
    // The snap is filled from the simulated viewer, so the tracking set up above decides which
    // head is captured. Nothing is stored until the call that names the slot, and a failed capture
    // leaves the slot as it was.
    HRESULT status = session.Manager().CaptureImmersiveSnap(snap, viewer.Viewer());
    if (status < 0)
        throw LibraryFailure("capture failed (is the projection direction in the screen plane?)",
                             status);
    FilterHandle filter = NewFilter(type);
    VOKString name(options.name.c_str()), comment(options.comment.c_str());
    // The manager is handed bare pointers. The snap stays a local object and the filter stays
    // owned by its handle, and both live until this function returns.
    status = session.Manager().SetSettingsImmersiveSnap(options.slot, &snap, filter.get(), name,
                                                        comment);
    if (status < 0)
        throw LibraryFailure("saving slot " + std::to_string(options.slot) + " failed", status);
    std::cout << "saved slot " << options.slot << ' ' << Quoted(options.name) << " ("
              << FilterName(type) << ") in " << session.Location().FileText() << '\n';
    return kExitOk;
}

int RunRestore(const CommonOptions& common, const RestoreOptions& options) {
    // Left unset when no filter was given, which later means the filter stored with the slot. An
    // unknown name throws here, before the session is opened.
    std::optional<VOKImmersiveRestoreFilterType> override;
    if (!options.filter.empty()) override = FilterType(options.filter);
    Session session(common.settingsDirectory);
    SimulatedViewer viewer(options.viewer);
    LoadedSnap loaded = session.LoadOrFail(options.slot);
    // The stored filter is moved out of loaded when there is no override, so use chosen from here
    // on and not loaded.filter. The snap and the name in loaded are not affected. The type is
    // taken from chosen for the same reason, so the output names the filter that was really
    // applied.
    FilterHandle chosen = override ? NewFilter(*override) : std::move(loaded.filter);
    const int type = chosen->GetType();

    viewer.PrepareTracking(session.Manager().GetTrackingServices());
    const HRESULT status =
        session.Manager().RestoreImmersiveSnap(loaded.snap.get(), chosen.get(), viewer.Viewer());
    // The hint about the missing head is added for an untracked viewer outside Odt mode. With both
    // untracked and odt set it is left out, since the tracking services then answer from the head
    // given in the options.
    if (status < 0)
        throw LibraryFailure("restoring slot " + std::to_string(options.slot) + " under " +
                                 FilterName(type) + " failed" +
                                 (options.viewer.untracked && !options.viewer.odt
                                      ? " (an untracked viewer has no head to restore from)"
                                      : ""),
                             status);
    // The viewpoint is read back from the viewer after the restore, so what is printed is what the
    // library set. The change lives in this simulated viewer and ends with the command.
    const ViewpointState after = viewer.Read();
    if (common.json) {
        Json out = Json::object();
        out["slot"] = options.slot;
        out["name"] = loaded.name;
        out["filter"] = FilterName(type);
        out["viewpoint"] = json::Viewpoint(after);
        json::Print(out);
    } else {
        std::cout << "slot " << options.slot << ' ' << Quoted(loaded.name) << " restored under "
                  << FilterName(type) << "; the viewpoint is now:\n";
        PrintViewpoint(after);
    }
    return kExitOk;
}

int RunRemove(const CommonOptions& common, int slot) {
    Session session(common.settingsDirectory);
    // This must be asked before the removal, because afterwards the slot no longer shows whether
    // it held a snap. The answer only picks the wording of the message; the removal is carried out
    // either way.
    const bool held = session.IsStored(slot);
    const HRESULT status = session.Manager().RemoveSettingsImmersiveSnap(slot);
    if (status < 0)
        throw LibraryFailure("removing slot " + std::to_string(slot) + " failed", status);
    std::cout << "slot " << slot << (held ? " removed" : " held no snap; cleared all the same")
              << " in " << session.Location().FileText() << '\n';
    return kExitOk;
}

int RunLast(const CommonOptions& common, std::optional<int> identifier) {
    Session session(common.settingsDirectory);
    // One command does both jobs: with an identifier it stores it and returns, without one it
    // falls through to the read below. No range is checked here, so a negative status from the
    // manager is the one way a value is refused.
    if (identifier) {
        const HRESULT status = session.Manager().SetSettingsLastImmersiveSnapId(*identifier);
        if (status < 0) throw LibraryFailure("storing the last snap identifier failed", status);
        std::cout << "last snap id set to " << *identifier << " in "
                  << session.Location().FileText() << '\n';
        return kExitOk;
    }
    int last = 0;
    const HRESULT status = session.Manager().GetSettingsLastImmersiveSnapId(last);
    if (status < 0) throw LibraryFailure("reading the last snap identifier failed", status);
    if (common.json) {
        Json out = Json::object();
        out["last_snap_id"] = last;
        json::Print(out);
    } else {
        std::cout << last << '\n';
    }
    return kExitOk;
}
