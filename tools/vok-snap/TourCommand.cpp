// tour: the typical road of a snap, from capture in one process to restore in another.
#include <cmath>
#include <iostream>
#include <memory>
#include <system_error>

#include "Arguments.h"
#include "ChildProcess.h"
#include "Commands.h"
#include "Figures.h"
#include "FileAccess.h"
#include "Platform.h"
#include "Session.h"
#include "SlotText.h"
#include "SnapObjects.h"
#include "SvgPicture.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "TourScenario.h"
#include "VOKImmersiveRestoreFilterFactory.h"

namespace {
struct TourOptions {
    std::string svgFile;  // empty: vok-snap-tour.svg in the settings directory
};

// Two decimals in five characters: -2.00 just fills its place.
std::string V(const VOKMathVectorf& v) {
    return text::Vector(v, 2, 5);
}
// A point in running text: (0.40, -2.00, 1.70).
std::string P(const VOKMathVectorf& v) {
    return "(" + text::Fixed(v.x, 2) + ", " + text::Fixed(v.y, 2) + ", " + text::Fixed(v.z, 2) +
           ")";
}

// The tolerance of 0.0005 lets float rounding pass as no movement. It is finer than the two
// decimals shown, so a star can stand beside a number that looks the same: 1.701 and 1.702 both
// print as 1.70, yet they differ by 0.001 and count as moved.
bool Moved(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return std::fabs(a.x - b.x) > 5e-4f || std::fabs(a.y - b.y) > 5e-4f ||
           std::fabs(a.z - b.z) > 5e-4f;
}
// For the focus distance; the threshold has to match the one above, or a star would mean different
// things in different rows.
bool Moved(float a, float b) {
    return std::fabs(a - b) > 5e-4f;
}

// Equality is exact here, unlike in Moved: the two captures start from the same head and screen,
// so even a rounding difference counts. 0 and -0 are equal, and a NaN makes the snaps differ.
bool SameSnap(const VOKImmersiveSnap& a, const VOKImmersiveSnap& b) {
    auto same = [](const VOKMathVectorf& u, const VOKMathVectorf& v) {
        return u.x == v.x && u.y == v.y && u.z == v.z;
    };
    for (int i = 0; i < 3; ++i)
        if (!same(a._userOrientationInModel[i], b._userOrientationInModel[i]) ||
            !same(a._screenInModelOrientation[i], b._screenInModelOrientation[i]))
            return false;
    return same(a._userPositionInModel, b._userPositionInModel) &&
           same(a._screenPositionInModel, b._screenPositionInModel) &&
           a._scaleFromVirtualToReal == b._scaleFromVirtualToReal;
}

// Gives "none", "2", "2 and 4" or "2, 4 and 5". The first item is tested before the last, so a
// single slot gets no " and " in front.
std::string SlotList(const std::vector<int>& slots) {
    std::string out;
    for (std::size_t i = 0; i < slots.size(); ++i)
        out += (i == 0 ? "" : i + 1 == slots.size() ? " and " : ", ") + std::to_string(slots[i]);
    return slots.empty() ? "none" : out;
}

// The quantities the table shows, with the names it shows them under.
struct Row {
    const char* name;
    // Null stands for the focus, a plain float that a pointer to a vector member cannot name.
    VOKMathVectorf ViewpointState::*vector;
};
// The order of the table's rows and of the names in the "moved" sentences. Only one row may hold
// null, since Cell and CellMoved read null as the focus.
const Row kRows[] = {{"eye", &ViewpointState::eye},
                     {"view", &ViewpointState::view},
                     {"up", &ViewpointState::up},
                     {"focus", nullptr},
                     {"projection", &ViewpointState::projection}};

// The focus is padded to 17 characters so that the " *" PrintTable appends does not sit right
// behind a short number: 17 + 2 = 19 still fits the column of 20.
std::string Cell(const ViewpointState& s, const Row& row) {
    return row.vector ? V(s.*(row.vector)) : text::PadRight(text::Fixed(s.focus, 2), 17);
}
bool CellMoved(const ViewpointState& before, const ViewpointState& after, const Row& row) {
    return row.vector ? Moved(before.*(row.vector), after.*(row.vector))
                      : Moved(before.focus, after.focus);
}

void PrintLine(std::string line) {
    // A line of nothing but spaces gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased as it should be.
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << line << '\n';
}

// Twelve characters for the row name, then 20 for "before" and for each restore; PadRight never
// cuts, so a longer text pushes the columns after it to the right. The after values are shown
// without a look at loaded or status, so ExpectRestored has to run first, as it does in
// PrintSecondProcess.
void PrintTable(const tour::Report& report) {
    std::string header = text::PadRight("", 12) + text::PadRight("before", 20);
    for (const tour::Restore& r : report.restores)
        header += text::PadRight(FilterName(r.filter), 20);
    PrintLine(header);
    for (const Row& row : kRows) {
        std::string line =
            text::PadRight(row.name, 12) + text::PadRight(Cell(report.before, row), 20);
        for (const tour::Restore& r : report.restores)
            line += text::PadRight(
                Cell(r.after, row) + (CellMoved(report.before, r.after, row) ? " *" : ""), 20);
        PrintLine(line);
    }
    std::cout << "(* moved by the restore)\n\n";
    for (const tour::Restore& r : report.restores) {
        std::string moved;
        // Uses the same test as the stars above, so the sentence and the table cannot disagree.
        for (const Row& row : kRows)
            if (CellMoved(report.before, r.after, row))
                moved += std::string(moved.empty() ? "" : ", ") + row.name;
        std::cout << FilterName(r.filter) << " moved " << (moved.empty() ? "nothing" : moved)
                  << ":\n  " << tour::FilterStory(r.filter) << ".\n";
    }
}

// One column for the capture, one for the second viewer before any restore, then one for each
// restore in report order. The first column comes from this process and the viewpoints of the
// others from the report.
std::string Picture(const HeadPose& capturedHead, const ViewpointState& captured,
                    const VOKImmersiveSnap& snap, const tour::Report& report) {
    SvgPicture picture("vok-snap tour: a snap from capture to restore");
    SvgScene first;
    first.title = "captured (first process)";
    first.caption = "the head and screen the snap records";
    figures::AddHead(first, capturedHead, false);
    figures::AddViewpoint(first, captured, tour::kScreenSize);
    picture.AddScene(first);
    SvgScene before;
    before.title = "before restore (second process)";
    before.caption = "the room turned 90 degrees and moved; the head too";
    figures::AddHead(before, report.head, false);
    figures::AddViewpoint(before, report.before, tour::kScreenSize);
    picture.AddScene(before);
    for (const tour::Restore& r : report.restores) {
        // A restore that did not load or ended in a failure (a negative HRESULT) has no viewpoint
        // worth drawing. In the tour ExpectRestored has already thrown for those.
        if (!r.loaded || r.status < 0) continue;
        SvgScene after;
        after.title = "after " + FilterName(r.filter);
        after.caption = tour::FilterCaption(r.filter);
        // The snap is drawn along with the restored viewpoint, so the column shows what was
        // recorded next to what the filter made of it.
        figures::AddSnap(after, snap, tour::kScreenSize, true);
        figures::AddViewpoint(after, r.after, tour::kScreenSize);
        picture.AddScene(after);
    }
    figures::AddLegend(picture, true);
    picture.AddNote("Positions in model units, z up. Screens drawn " +
                    text::Fixed(tour::kScreenSize.x, 1) + " x " +
                    text::Fixed(tour::kScreenSize.y, 1) +
                    " model units; after a restore the screen is where the projection ray "
                    "meets the plane at the focus distance.");
    return picture.Render();
}
// Where the tour works: the directory given, else a new scratch one.
std::string TourDirectory(const CommonOptions& common) {
    if (!common.settingsDirectory.empty()) return common.settingsDirectory;
    try {
        // Nothing here removes the directory afterwards: the settings and the default picture,
        // whose paths the tour prints at the end, lie in it.
        return platform::PathToUtf8(platform::MakeScratchDirectory("vok-snap-tour-"));
    } catch (const std::filesystem::filesystem_error& e) {
        // Turned into a ToolError so that it ends the command with status 1 and one line, as other
        // failures do.
        throw ToolError(kExitFailure, std::string("no scratch directory: ") + e.what());
    }
}

// One slot that holds nothing for each filter type: a directory the user names may hold snaps of
// its own, or damaged ones that someone may still mend. Each is one a save can write.
std::vector<int> FreeSlots(Session& session) {
    // Takes the lowest free slots and stops when it has enough: with three filter types and slots
    // 1 and 3 in use, the result is 2, 4, 5. The position in the result matters, because
    // SaveUnderEachFilter takes it as the filter type.
    const std::size_t needed = std::size_t(VOKImmersiveRestoreFilterFactory::TypeCount());
    std::vector<int> slots;
    for (int slot = 1; slot <= VOKImmersiveSnapLayout::kSlotCount && slots.size() < needed; ++slot)
        if (slottext::IsFree(session.Inspect(slot)) &&
            VOKImmersiveSnapLayout::UnwritableEntry(session.Repository(), slot) < 0)
            slots.push_back(slot);
    // Thrown before the first save, so a directory that is too full is left as it was.
    if (slots.size() < needed)
        throw BadInput("the tour needs " + std::to_string(needed) + " free slots in " +
                       session.Location().FileText() +
                       "; remove some or give another --settings-dir");
    return slots;
}

// The snap of the first process, captured with the viewer's own tracking and in Odt mode.
struct Capture {
    // The settings of the first viewer; the Odt viewer gets a copy that differs only in its odt
    // flag.
    ViewerSettings state = tour::CaptureState();
    // Read before the capture, along with the head, for the printed text and the first column of
    // the picture.
    ViewpointState viewpoint;
    HeadPose head;
    VOKImmersiveSnap snap;
    // Set by the last step of CaptureBoth. It picks the sentence PrintCapture prints and takes
    // part in the exit status.
    bool odtSame = false;
};

// Steps 1 and 2: capture with the viewer's own head tracking, and again in Odt mode.
void CaptureBoth(VOKImmersiveSnapManager& manager, Capture& capture) {
    SimulatedViewer viewer(capture.state);
    capture.viewpoint = viewer.Read();
    capture.head = viewer.Head();
    // Both viewers work with the manager's one set of tracking services, so each has to prepare it
    // right before its own capture; what the other viewer left there would not fit.
    viewer.PrepareTracking(manager.GetTrackingServices());
    HRESULT status = manager.CaptureImmersiveSnap(capture.snap, viewer.Viewer());
    if (status < 0) throw LibraryFailure("capture failed", status);
    // A copy with one field changed, so a difference between the two snaps can only come from the
    // mode.
    ViewerSettings odtState = capture.state;
    odtState.odt = true;
    SimulatedViewer odtViewer(odtState);
    odtViewer.PrepareTracking(manager.GetTrackingServices());
    VOKImmersiveSnap odtSnap;
    status = manager.CaptureImmersiveSnap(odtSnap, odtViewer.Viewer());
    if (status < 0) throw LibraryFailure("capture in Odt mode failed", status);
    // Ends Odt mode in the shared tracking services, so the manager goes on to the saves without
    // it.
    manager.GetTrackingServices().SetOdtMode(0);
    capture.odtSame = SameSnap(capture.snap, odtSnap);
}

void PrintCapture(const Capture& c) {
    // Heading is in x and pitch in y, already in degrees, so neither goes through text::Degrees.
    const VOKMathVectorf& hpr = c.state.headHeadingPitchRollDegrees;
    std::cout << "1. A head-tracked viewer: the head at " << P(c.head.position) << ", heading "
              << text::Fixed(hpr.x, 1) << ", pitch " << text::Fixed(hpr.y, 1) << " degrees,\n   "
              << text::Fixed(c.viewpoint.focus, 2) << " in front of a "
              << text::Fixed(tour::kScreenSize.x, 1) << " x " << text::Fixed(tour::kScreenSize.y, 1)
              << " screen centred at " << P(c.snap._screenPositionInModel) << ".\n"
              << "2. Captured a snap with the viewer's own head tracking, and again in Odt mode "
                 "with\n   the same head given to the tracking services: "
              << (c.odtSame ? "the two snaps are identical." : "THE TWO SNAPS DIFFER.") << '\n';
}

// "screen-in-model, viewpoint and point-of-interest": every filter type the factory knows.
std::string AllFilterNames() {
    // Relies on the types being numbered from 0 without gaps. The names are joined as SlotList
    // joins numbers, so three types give "a, b and c".
    const int count = VOKImmersiveRestoreFilterFactory::TypeCount();
    std::string names;
    for (int type = 0; type < count; ++type)
        names += (type == 0 ? "" : type + 1 == count ? " and " : ", ") + FilterName(type);
    return names;
}

// Step 3: the snap saved once under each filter, one slot each.
void SaveUnderEachFilter(VOKImmersiveSnapManager& manager, VOKImmersiveSnap& snap,
                         const std::vector<int>& slots) {
    // The index is both the place in slots and the filter type: slots 2, 4, 5 get the types 0, 1,
    // 2. The list therefore must not be longer than the number of types, which FreeSlots sees to.
    for (int type = 0; type < int(slots.size()); ++type) {
        // NewFilter throws when it has no memory, so the pointer passed to the save is not null.
        // The handle owns the filter and outlives the call that uses it.
        FilterHandle filter = NewFilter(static_cast<VOKImmersiveRestoreFilterType>(type));
        VOKString name(("tour " + FilterName(type)).c_str());
        // The process number lets a reader tell the process that saved the snap from the one step
        // 4 names.
        VOKString comment(
            ("saved by vok-snap tour, process " + std::to_string(platform::ProcessId())).c_str());
        const HRESULT status =
            manager.SetSettingsImmersiveSnap(slots[type], &snap, filter.get(), name, comment);
        if (status < 0)
            throw LibraryFailure("saving slot " + std::to_string(slots[type]) + " failed", status);
    }
    std::cout << "3. Saved it to slots " << SlotList(slots) << ", with the\n   " << AllFilterNames()
              << " filters.\n";
    std::cout.flush();  // before the child's output, if it has any
}

// Step 4: a second process scans, loads and restores; what it found and did.
tour::Report RunSecondProcess(const Session& session, const std::string& directory,
                              const std::vector<int>& slots) {
    // The two processes share only files: the child opens the same settings directory and writes
    // its findings to this report, which is read back here. The folder is there by now, because
    // the saves have gone before.
    const std::filesystem::path reportPath =
        session.Location().Directory() / "vok-snap-tour-report.toml";
    const std::string reportFile = platform::PathToUtf8(reportPath);
    // The second process is this same program, started with the tour-child command.
    const std::filesystem::path self = platform::SelfExecutable();
    if (self.empty()) throw ToolError(kExitFailure, "the system does not say where vok-snap is");
    std::string slotText, why;
    // Joined with commas and no spaces, so slots 2, 4 and 5 travel as the single argument "2,4,5".
    for (const int slot : slots) slotText += (slotText.empty() ? "" : ",") + std::to_string(slot);
    const int exit = ChildProcess::Run(
        self,
        {"tour-child", "--settings-dir", directory, "--slots", slotText, "--report", reportFile},
        ChildProcess::Streams(), why);
    // A negative result means that no process ran, and why then holds the reason; any other value
    // is the child's own exit status.
    if (exit < 0) throw ToolError(kExitFailure, "the second process did not start: " + why);
    if (exit != 0)
        throw ToolError(kExitFailure,
                        "the second process failed with exit status " + std::to_string(exit));
    const std::optional<tour::Report> report = tour::ReadReport(reportFile, why);
    // Removed after it is read but before the result is tested, so a report that cannot be read
    // does not stay behind either. A failed removal changes nothing about the result, hence the
    // ignored error.
    std::error_code ignored;
    std::filesystem::remove(reportPath, ignored);
    if (!report) throw ToolError(kExitFailure, "the second process's report: " + why);
    return *report;
}

// Fails the tour unless the second process loaded and restored every slot.
void ExpectRestored(const tour::Report& report) {
    // Goes through all restores before throwing, so that one message names every slot that did not
    // load. Only then is the restore status looked at, since it means something only for a snap
    // that was loaded.
    std::vector<int> notFound;
    for (const tour::Restore& r : report.restores)
        if (!r.loaded) notFound.push_back(r.slot);
    if (!notFound.empty())
        throw ToolError(kExitFailure, "the second process could not load slots " +
                                          SlotList(notFound) + ": the snaps did not reach storage");
    for (const tour::Restore& r : report.restores)
        if (r.status < 0)
            throw ToolError(kExitFailure,
                            "restoring slot " + std::to_string(r.slot) +
                                " in the second process failed: " + StatusInWords(r.status));
}

bool OdtSame(const tour::Report& report) {
    // One restore that differs is enough to make this false. It compares restores in the second
    // process, while Capture::odtSame compares the two captures in the first.
    bool same = true;
    for (const tour::Restore& r : report.restores) same = same && r.odtSame;
    return same;
}

void PrintSecondProcess(const tour::Report& report) {
    std::cout << "4. A second process (pid " << report.pid
              << ") started; the scan of its new manager found\n   "
              << (report.stored.empty() ? "no snap" : "snaps in slots " + SlotList(report.stored))
              << ".\n";
    // Comes after the line about the scan, so that a user whose tour fails here has already seen
    // which slots the new manager found, and before the table, which needs every restore to have
    // worked.
    ExpectRestored(report);
    std::cout << "   It loaded each (its filter came back with it) and restored it into a "
                 "viewer that\n   has moved on: the room turned 90 degrees and moved, the head "
                 "elsewhere in it.\n   "
              << (OdtSame(report) ? "In Odt mode the three restores gave the same viewpoints."
                                  : "IN ODT MODE THE RESTORES GAVE OTHER VIEWPOINTS.")
              << "\n\n";
    PrintTable(report);
}

// Where the picture goes: --svg, else vok-snap-tour.svg in the settings directory.
std::string PicturePath(const Session& session, const TourOptions& options) {
    // The text is used as given, so a relative path is taken from the current directory and not
    // from the settings directory.
    if (!options.svgFile.empty()) return options.svgFile;
    return platform::PathToUtf8(session.Location().Directory() / "vok-snap-tour.svg");
}

void WritePicture(const Session& session, const std::string& svg, const Capture& capture,
                  const tour::Report& report) {
    // The whole picture is built as a string before WriteOutput is called, so an error while
    // drawing leaves the output file untouched.
    files::WriteOutput(svg, Picture(capture.head, capture.viewpoint, capture.snap, report), false);
    std::cout << "\nPicture:  " << text::Path(svg) << " (plan and side views, before and after)\n"
              << "Settings: " << text::Path(session.Location().FileText()) << '\n';
}

int RunTour(const CommonOptions& common, const TourOptions& options) {
    // Standard output carries the tour's story, so it cannot carry the picture too.
    if (options.svgFile == "-")
        throw BadInput(
            "tour --svg: - would be standard output, which the tour's own text goes to; "
            "give a file for the picture");
    // The order from here on matters: all that can refuse the user's input comes before the first
    // save. The directory text is kept because the child process needs the same one.
    const std::string directory = TourDirectory(common);
    Session session(directory);
    const std::string svg = PicturePath(session, options);
    // A picture path that the settings location refuses ends the tour while nothing is saved yet.
    session.Location().RefuseAsOutput(svg);
    // Before any snap is saved. The default picture goes into the settings folder, which the first
    // save creates when it is not there yet.
    std::error_code error;
    // A path given with --svg is tested in every case, the default one only when its folder
    // exists. Passing the error code makes is_directory answer false for a folder it cannot
    // examine, where the other overload would throw.
    if (!options.svgFile.empty() ||
        std::filesystem::is_directory(session.Location().Directory(), error))
        files::RefuseAsOutput(svg);
    const std::vector<int> slots = FreeSlots(session);
    std::cout << "vok-snap tour: an immersive snap from capture to restore\n\n"
              << "Settings in " << text::Path(session.Location().DirectoryText())
              << (common.settingsDirectory.empty()
                      ? " (a scratch directory; --settings-dir chooses another)"
                      : "")
              << "\n\n";
    Capture capture;
    CaptureBoth(session.Manager(), capture);
    PrintCapture(capture);
    SaveUnderEachFilter(session.Manager(), capture.snap, slots);
    // Has to follow the saves: the child loads these slots from storage, which shows that the
    // snaps really left this process.
    const tour::Report report = RunSecondProcess(session, directory, slots);
    PrintSecondProcess(report);
    WritePicture(session, svg, capture, report);
    // A mismatch in Odt mode does not stop the tour: the table and the picture are still made, and
    // only the exit status of 1 and the sentences in capitals report it.
    return capture.odtSame && OdtSame(report) ? kExitOk : kExitFailure;
}
}  // namespace

void AddTourCommand(CommandLine& line) {
    // Parsing and running happen after this function has returned. The lambda's copy of the
    // pointer keeps the options alive until then, and with them the string that --svg is bound to.
    auto options = std::make_shared<TourOptions>();
    CLI::App* tour = line.AddCommand(
        {"tour", "Run a snap from capture to restore, across two processes, and draw it",
         "vok-snap tour\n  vok-snap tour --settings-dir ./demo --svg tour.svg", false},
        [options](const CommonOptions& c) { return RunTour(c, *options); });
    line.AddValue(tour, "--svg",
                  "where to write the picture [vok-snap-tour.svg in the settings directory]",
                  "FILE", arguments::File(options->svgFile));
}
