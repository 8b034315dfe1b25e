// show: the snap stored in one slot.
#include <iostream>
#include <memory>

#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "SlotText.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

// Three stored angles from the first, in degrees.
VOKMathVectorf DegreesOf(const Layout::Values& stored, int first) {
    // Relies on heading, pitch and roll being stored next to each other in that order: first is
    // the index of the heading, and the two floats after it are read as pitch and roll.
    return VOKMathVectorf(float(text::Degrees(stored.floats[first])),
                          float(text::Degrees(stored.floats[first + 1])),
                          float(text::Degrees(stored.floats[first + 2])));
}

// Expects three axes, paired with the names by index: for the head, axes[2] is written under
// "look", for the screen under "view".
Json PartJson(const VOKMathVectorf& position, const VOKMathVectorf& degrees,
              const VOKMathDirectionf* axes, const char* const names[3]) {
    Json part = Json::object();
    part["position"] = json::Vector(position);
    part["heading_pitch_roll_degrees"] = json::Vector(degrees);
    for (int i = 0; i < 3; ++i) part[names[i]] = json::Vector(AsVector(axes[i]));
    return part;
}

// Positions, axes and scale come from the loaded snap, but the angles come from the stored floats,
// so the caller must pass values inspected from the same slot.
void PrintJson(int slot, const LoadedSnap& loaded, const Layout::Values& stored,
               const std::string& unrestorable) {
    const VOKImmersiveSnap& s = *loaded.snap;
    const char* const head[] = {"x", "up", "look"};
    const char* const screen[] = {"right", "up", "view"};
    Json out = Json::object();
    out["slot"] = slot;
    out["name"] = loaded.name;
    out["comment"] = loaded.comment;
    out["filter"] = FilterName(loaded.filter->GetType());
    out["head"] = PartJson(s._userPositionInModel, DegreesOf(stored, Layout::UserHeading),
                           s._userOrientationInModel, head);
    out["screen"] = PartJson(s._screenPositionInModel, DegreesOf(stored, Layout::ScreenHeading),
                             s._screenInModelOrientation, screen);
    out["scale"] = s._scaleFromVirtualToReal;
    out["restorable"] = unrestorable.empty();
    // The key is written in both cases, with null for a snap that can be restored, so a reader of
    // the JSON can rely on it being there.
    out["problem"] = unrestorable.empty() ? Json() : Json(unrestorable);
    json::Print(out);
}

// Takes the same inputs as PrintJson but shows fewer axes: index 1 (up) and index 2 (look or view)
// are printed, while index 0 is left to the JSON output.
void PrintText(int slot, const LoadedSnap& loaded, const Layout::Values& stored,
               const std::string& unrestorable) {
    const VOKImmersiveSnap& s = *loaded.snap;
    const VOKMathDirectionf* head = s._userOrientationInModel;
    const VOKMathDirectionf* screen = s._screenInModelOrientation;
    std::cout << "slot " << slot << "  " << text::Quoted(loaded.name) << '\n'
              << "  comment               " << text::OneLine(loaded.comment) << '\n'
              << "  filter                " << FilterName(loaded.filter->GetType()) << '\n'
              << "  scale                 " << text::ShortestFloat(s._scaleFromVirtualToReal)
              << "  (virtual to real)\n"
              << "  head position         " << text::Vector(s._userPositionInModel) << '\n'
              << "  head h/p/r (degrees)  "
              << text::Vector(DegreesOf(stored, Layout::UserHeading), 2) << '\n'
              << "  head looks along      " << text::Vector(AsVector(head[2])) << '\n'
              << "  head up               " << text::Vector(AsVector(head[1])) << '\n'
              << "  screen centre         " << text::Vector(s._screenPositionInModel) << '\n'
              << "  screen h/p/r (deg.)   "
              << text::Vector(DegreesOf(stored, Layout::ScreenHeading), 2) << '\n'
              << "  screen normal         " << text::Vector(AsVector(screen[2]))
              << "  (the view direction)\n"
              << "  screen up             " << text::Vector(AsVector(screen[1])) << '\n';
    // Printed only when there is a reason, so a restorable snap's listing ends with the screen's
    // up direction.
    if (!unrestorable.empty()) std::cout << "  cannot be restored:   " << unrestorable << '\n';
}

// Reads the slot twice: the load gives the snap, filter and texts, and the inspection gives the
// stored angles and the state. LoadOrFail comes first because it throws for a slot that does not
// load, so nothing is printed for one.
int RunShow(const CommonOptions& common, int slot) {
    Session session(common.settingsDirectory);
    const LoadedSnap loaded = session.LoadOrFail(slot);
    const Layout::SlotReport report = session.Inspect(slot);
    // Empty unless the snap loads but cannot be restored: then why.
    const std::string unrestorable =
        report.state == Layout::Unrestorable ? slottext::Problem(report, slot) : "";
    if (common.json)
        PrintJson(slot, loaded, report.values, unrestorable);
    else
        PrintText(slot, loaded, report.values, unrestorable);
    return kExitOk;
}
}  // namespace

void AddShowCommand(CommandLine& line) {
    // The slot number is parsed after this function returns, so it lives in shared storage that
    // the callback's copy keeps alive.
    auto slot = std::make_shared<int>(0);
    CLI::App* show =
        line.AddCommand({"show", "Show the snap stored in slot N", "vok-snap show 3", true},
                        [slot](const CommonOptions& c) { return RunShow(c, *slot); });
    line.AddSlot(show, *slot);
}
