/*
 * Runs the proof and judges it. For each room and mode, RunRoom captures a snap, moves the head
 * and the model away, passes each filter to RestoreStep and compares the restored pictures between
 * filters. Along the way it fills the lists of steps, overview pictures and flight strips that
 * WriteJson and WriteOverview use, so those two run after the last room. A failed check is
 * reported, makes the result false and lets the run go on, while a file that cannot be written or
 * a snap that cannot be saved throws.
 */
#include "ProofRun.h"

#include <osgDB/WriteFile>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <random>
#include <stdexcept>
#include <system_error>

#include "DemoScene.h"
#include "RestoreStep.h"
#include "VOKImmersiveRestoreFilterFactory.h"

namespace fs = std::filesystem;
using Json = ProofJson::Json;
using Eigen::Vector3d;

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180;
// Greek, Cyrillic and Japanese after the Latin.
constexpr const char* kNameScripts =
    " \u00b7 \u0394\u03bf\u03ba\u03b9\u03bc\u03ae \u00b7 "
    "\u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u00b7 "
    "\u691c\u8a3c";

// The types are the numbers from 0 to TypeCount() - 1. Their order matters: FiltersDiffer finds
// the name for restored[a] at the same index a of this list, and RunRoom fills restored by walking
// it.
std::vector<VOKImmersiveRestoreFilterType> Filters() {
    std::vector<VOKImmersiveRestoreFilterType> filters;
    for (int type = 0; type < VOKImmersiveRestoreFilterFactory::TypeCount(); ++type)
        filters.push_back(VOKImmersiveRestoreFilterType(type));
    return filters;
}

// The first state's head: facing the main screen, turned a little.
HeadPose CaptureHead(const Room& room) {
    HeadPose head;
    head.position = room.StartHead();
    // 8 degrees to the left and 4 down, given in radians as Turn expects.
    head.Turn(8 * kDegree, -4 * kDegree);
    return head;
}

// The head moved and turned from where it was captured, by amounts drawn from random; moves are
// in proportion to the head's distance from the main screen.
HeadPose MovedHead(const Room& room, const HeadPose& from, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    auto sign = [&] { return unit(random) < 0.5 ? -1.0 : 1.0; };
    // The distance along the screen's normal, divided by 1.5 and capped at 1. A head 0.75 from the
    // screen gets a reach of 0.5 and so half the moves below; from 1.5 on it gets them in full.
    const double reach = std::min(
        1.0, (from.position - room.MainScreen().Centre()).dot(room.MainScreen().Normal()) / 1.5);
    HeadPose head = from;
    // Each amount has a lower bound above zero, so the head moves along all three axes whatever is
    // drawn: before the reach, 0.15 to 0.30, 0.05 to 0.12 and 0.10 to 0.20.
    head.position += reach * Vector3d(sign() * (0.15 + 0.15 * unit(random)),
                                      sign() * (0.05 + 0.07 * unit(random)),
                                      sign() * (0.10 + 0.10 * unit(random)));
    // 15 to 35 degrees of yaw and 5 to 15 of pitch, each to either side. The reach does not shrink
    // the turn.
    head.Turn(sign() * (15 + 20 * unit(random)) * kDegree,
              sign() * (5 + 10 * unit(random)) * kDegree);
    return head;
}

// The head path a tracker would report from one pose to the other: kPathSteps poses, position
// and turn eased along the way, ending exactly at to.
constexpr int kPathSteps = 90;
void ReplayHeadPath(CameraViewer& viewer, const HeadPose& from, const HeadPose& to) {
    const Eigen::Quaterniond a(from.orientation), b(to.orientation);
    for (int i = 1; i < kPathSteps; ++i) {
        // The easing starts and ends slowly: step 9 has t = 0.1 and covers 0.028 of the way, step
        // 45 has t = 0.5 and covers half.
        const double t = double(i) / kPathSteps, eased = t * t * (3 - 2 * t);
        HeadPose head;
        head.position = from.position + eased * (to.position - from.position);
        head.orientation = a.slerp(eased, b).toRotationMatrix();
        viewer.SetHead(head);
    }
    // The last pose is set as given, since a trip through quaternions and slerp could round its
    // orientation.
    viewer.SetHead(to);
}

// Move's report states these amounts in fixed words (40 degrees, 1.25 times), so a change here
// needs the same change there.
void Navigate(CameraViewer& viewer) {
    viewer.TurnModel(40 * kDegree);
    viewer.MoveModel(Vector3d(0.8, 0.0, 1.5));
    viewer.ScaleModel(1.25);
}

// format must take exactly one double, which gets the fraction times 100: 0.001 with "%.3f%%"
// gives "0.100%". Text beyond 63 characters is cut off.
std::string Percent(const char* format, double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, format, 100 * fraction);
    return text;
}

Json RoomJson(const Room& room) {
    Json screens = Json::array();
    for (const Room::Screen& screen : room.Screens())
        screens.push_back({{"name", screen.name},
                           {"main", screen.main},
                           {"width", screen.Width()},
                           {"height", screen.Height()}});
    return {{"name", room.Name()}, {"screens", screens}};
}
}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list.
// _settings must therefore be declared before _slots, which takes its path, and _scene before
// _bound and _renderer.
ProofRun::ProofRun(const RestoreProof::Options& options, std::ostream& out)
    : _options(options),
      _out(out),
      _output(ScratchSettings::CheckDirectory(options.outputDirectory, "output directory")),
      _settings(options.settingsDirectory),
      _slots(_settings.Path().u8string()),
      _scene(DemoScene::Build()),
      _bound(_scene->getBound()),
      _renderer(_scene, options.pictureSide) {
    if (!_slots.Available()) {
        // Name the given repository, not its scratch copy.
        std::string problem = _slots.Problem();
        const std::string scratch = _settings.Path().u8string();
        // Replaces the first mention of the scratch path; a problem that does not contain it is
        // passed on unchanged.
        if (const size_t at = problem.find(scratch); at != std::string::npos)
            problem.replace(at, scratch.size(), options.settingsDirectory);
        throw std::invalid_argument(problem);
    }
}

bool ProofRun::Run() {
    // With an error code the call reports a failure here instead of throwing its own exception. A
    // directory that already exists is no error.
    std::error_code error;
    fs::create_directories(_output, error);
    if (error)
        throw std::invalid_argument("cannot create " + _output.u8string() + ": " + error.message());
    const auto started = std::chrono::steady_clock::now();
    _out << "vok-view proof (seed " << _options.seed << "): pictures in " << _output.u8string()
         << "\n";
    bool passed = true;
    const std::vector<Room> rooms = RestoreProof::RoomsOf(_options);
    for (size_t i = 0; i < rooms.size(); ++i) {
        _rooms.push_back(RoomJson(rooms[i]));
        // RunRoom stands before && so that it runs even when an earlier room has failed; the other
        // way round, the first failure would skip all later rooms. The index i tells the picture
        // source which room is meant.
        for (bool stereo : RestoreProof::ModesOf(_options))
            passed = RunRoom({i, rooms[i], stereo}) && passed;
    }
    WriteJson();
    WriteOverview();
    // Checked after all the rooms, so that it covers whatever the captures and restores did.
    if (!_settings.GivenUnchanged()) {
        _out << "FAILED: " << _settings.Given() << " changed\n";
        passed = false;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char took[64];
    std::snprintf(took, sizeof took, "%.1f s", seconds);
    _out << "  proof.json and contact-sheet.png written; " << took << "\n";
    return passed;
}

void ProofRun::WriteJson() {
    Json proof = {{"rooms", _rooms}, {"steps", _steps}, {"transitions", _transitions}};
    if (_options.pictures) {
        // A summary that is not empty must be valid JSON, since parse throws otherwise.
        const std::string cluster = _options.pictures->Summary();
        if (!cluster.empty()) proof["cluster"] = Json::parse(cluster);
    }
    std::ofstream json(_output / "proof.json", std::ios::binary);
    // The flush brings out write errors that would otherwise stay hidden in the stream's buffer
    // until it closes.
    if (!(json << proof.dump(1) << "\n") || !json.flush())
        throw std::runtime_error("cannot write " + (_output / "proof.json").u8string());
}

// One row per room and mode (captured, moved, the restores), and under each row the flight to
// its last filter's restore; rows stacked.
void ProofRun::WriteOverview() {
    // Must match what RunRoom adds to _overview for each mode: captured, moved and one picture per
    // filter. With four filters that makes six columns, so entries 0 to 5 form the first row and 6
    // to 11 the second.
    const size_t columns = 2 + Filters().size();
    std::vector<osg::ref_ptr<osg::Image>> rows;
    for (size_t i = 0; i + columns <= _overview.size(); i += columns) {
        rows.push_back(ContactSheet::Compose(
            std::vector<ContactSheet::Entry>(_overview.begin() + long(i),
                                             _overview.begin() + long(i + columns)),
            int(columns)));
        // Rows and strips pair up by index: the row starting at entry 6 of six columns takes
        // _strips[1].
        if (i / columns < _strips.size()) rows.push_back(_strips[i / columns]);
    }
    Write("contact-sheet.png", *ContactSheet::Stack(rows));
}

std::string ProofRun::Capture(const RoomMode& mode, CameraViewer& viewer, ProofStates& states,
                              std::vector<ProofShot>& shots) {
    states.slot = _slots.FirstFreeSlot();
    if (states.slot == 0) states.slot = SnapSlots::SlotCount();  // a full repository: the last
    shots = Shoot(viewer, mode, "capture");
    // A name in several scripts: the sheet shows it as the repository gives it back.
    if (_slots.Save(states.slot, viewer, ScreenInModelFilter, "proof" + std::string(kNameScripts),
                    "captured by vok-view --proof") != S_OK)
        throw std::runtime_error(_slots.Problem());
    std::string savedName;
    int storedFilter = 0;
    _slots.Describe(states.slot, savedName, storedFilter);
    // The filter -1 is written as null, as nothing is restored in this step.
    AddStep(ProofJson::Step(mode.Name() + "/capture", mode.room.Name(), -1, viewer, shots));
    return savedName;
}

std::vector<ProofShot> ProofRun::Move(const RoomMode& mode, CameraViewer& viewer,
                                      ProofStates& states) {
    // Each seed has a block of 7919 values, and the hashed mode name picks one of them, so modes
    // under one seed can draw different moves. Seed 2 covers 15838 to 23756.
    std::mt19937 random(_options.seed * 7919u + std::hash<std::string>()(mode.Name()) % 7919u);
    states.movedHead = MovedHead(mode.room, states.capturedHead, random);
    ReplayHeadPath(viewer, states.capturedHead, states.movedHead);
    Navigate(viewer);
    // Taken after both the head path and the navigation, so that it holds the two together.
    states.movedPose = viewer.Pose();
    std::vector<ProofShot> moved = Shoot(viewer, mode, "moved");
    AddStep(ProofJson::Step(mode.Name() + "/moved", mode.room.Name(), -1, viewer, moved));
    const Vector3d move = states.movedHead.position - states.capturedHead.position;
    // The moved orientation times the transpose of the captured one is the single rotation leading
    // from one to the other; its angle sums up yaw and pitch in one number.
    const double turn = Eigen::AngleAxisd(states.movedHead.orientation *
                                          states.capturedHead.orientation.transpose())
                            .angle();
    _out << mode.Name() << ": head moved " << std::fixed << std::setprecision(3) << move.norm()
         << " m and turned " << std::setprecision(1) << turn / kDegree
         << " degrees; the model turned 40 degrees, moved and scaled 1.25 times\n";
    return moved;
}

bool ProofRun::RunRoom(const RoomMode& mode) {
    const Room& room = mode.room;
    ProofStates states;
    states.first = CameraViewer::Placement::For(room);
    states.first.head = CaptureHead(room);
    CameraViewer viewer(room, states.first);
    // Pose and head are read back from the viewer before anything moves; Move starts its path from
    // this head.
    states.capturedPose = viewer.Pose();
    states.capturedHead = viewer.Head();
    std::vector<ProofShot> captured;
    const std::string savedName = Capture(mode, viewer, states, captured);
    const std::vector<ProofShot> moved = Move(mode, viewer, states);

    // The sheet is laid out in three columns. The empty third entry fills the first row, so that
    // each filter's restored, expected and difference pictures share a row of their own.
    std::vector<ContactSheet::Entry> sheet = {
        {mode.Name() + ": captured as\n" + savedName, Mosaic(captured, room)},
        {"moved (head and room)", Mosaic(moved, room)},
        {"", nullptr}};
    _overview.push_back({mode.Name() + ": captured", sheet[0].picture});
    _overview.push_back({"moved", sheet[1].picture});
    bool passed = true;
    std::vector<std::vector<ProofShot>> restored;
    // Holds the top place for the sheet, which is complete only after the loop, while the flight
    // strips are added below it.
    std::vector<osg::ref_ptr<osg::Image>> page = {nullptr};
    for (VOKImmersiveRestoreFilterType filter : Filters()) {
        const RestoreStep::Outcome outcome = RestoreStep(*this, mode, states, viewer).Run(filter);
        passed = passed && outcome.passed;
        const std::string name = SnapSlots::FilterName(filter);
        const std::string title =
            "restored: " + name +
            Percent("\n%.3f%% off expected", outcome.total.DifferingFraction());
        sheet.push_back({title, Mosaic(outcome.restored, room)});
        sheet.push_back({"expected: " + name, Mosaic(outcome.expected, room)});
        sheet.push_back({"difference (red: off)", Mosaic(outcome.differences, room)});
        // The third entry from the end is the restored mosaic added just above, used again instead
        // of being composed twice.
        _overview.push_back({title, sheet[sheet.size() - 3].picture});
        restored.push_back(outcome.restored);
        page.push_back(outcome.strip);
    }
    // Called before passed is looked at, so the comparison is reported even when a restore has
    // failed.
    passed = FiltersDiffer(restored) && passed;
    page[0] = ContactSheet::Compose(sheet, 3);
    Write("contact-sheet-" + mode.Name() + ".png", *ContactSheet::Stack(page));
    // One strip for each call, in step with the row of _overview entries added above, because
    // WriteOverview matches them by position.
    _strips.push_back(page.back());
    return passed;
}

// Pairs the pictures by index, so expected needs at least as many shots as shots has, with the
// views in the same order. The counts of all views are added up, so the result speaks for the step
// as a whole and not for its worst view.
PictureDifference ProofRun::Compare(const std::vector<ProofShot>& expected,
                                    const std::vector<ProofShot>& shots,
                                    std::vector<ProofShot>& differences) {
    PictureDifference total;
    for (size_t i = 0; i < shots.size(); ++i) {
        total.Add(PictureDifference::Between(*expected[i].picture, *shots[i].picture));
        ProofShot difference = shots[i];
        difference.picture = PictureDifference::Picture(*expected[i].picture, *shots[i].picture);
        // Cuts the four characters of ".png", with which Shoot ends its file names: "a-front.png"
        // becomes "a-front-difference.png".
        difference.file = shots[i].file.substr(0, shots[i].file.size() - 4) + "-difference.png";
        Write(difference.file, *difference.picture);
        differences.push_back(difference);
    }
    return total;
}

bool ProofRun::FiltersDiffer(const std::vector<std::vector<ProofShot>>& restored) {
    const std::vector<VOKImmersiveRestoreFilterType> filters = Filters();
    bool passed = true;
    // Starting b after a takes each pair of filters once and none with itself: four filters make
    // six pairs. Both sides must hold the same views, as they do when shot in one room and mode.
    for (size_t a = 0; a < restored.size(); ++a)
        for (size_t b = a + 1; b < restored.size(); ++b) {
            PictureDifference d;
            for (size_t i = 0; i < restored[a].size(); ++i)
                d.Add(PictureDifference::Between(*restored[a][i].picture, *restored[b][i].picture));
            // Here a large difference is the pass: two filters whose pictures hardly differ would
            // not show that each does something of its own.
            const bool distinct = d.DifferingFraction() >= RestoreProof::kDistinctFraction;
            passed = passed && distinct;
            _out << "  " << SnapSlots::FilterName(filters[a]) << " vs "
                 << SnapSlots::FilterName(filters[b]) << ": " << std::fixed << std::setprecision(2)
                 << 100 * d.DifferingFraction() << "% of pixels differ (at least "
                 << 100 * RestoreProof::kDistinctFraction << "%): " << (distinct ? "ok" : "FAILED")
                 << "\n";
        }
    return passed;
}

std::vector<ProofShot> ProofRun::Shoot(const CameraViewer& viewer, const RoomMode& mode,
                                       const std::string& step, const std::string& suffix) {
    // A picture source given in the options takes the place of the local renderer; the rest of
    // Shoot is the same for both.
    PictureSource& source = _options.pictures ? *_options.pictures : _renderer;
    const std::vector<ScreenView> views = viewer.Views(mode.stereo, _bound);
    const std::vector<osg::ref_ptr<osg::Image>> pictures =
        source.Take(mode.index, viewer, mode.stereo, mode.Name() + "/" + step + suffix);
    // Pictures and views are matched by index below, so a differing count must stop the run before
    // that.
    if (pictures.size() != views.size())
        throw std::runtime_error("a picture of step " + step + " is missing");
    std::vector<ProofShot> shots;
    for (size_t i = 0; i < views.size(); ++i) {
        ProofShot shot;
        shot.view = views[i];
        shot.picture = pictures[i];
        // The suffix comes after the eye's name, which keeps the files apart when one step is shot
        // more than once.
        shot.file = mode.Name() + "-" + step + "-" +
                    viewer.GetRoom().Screens()[views[i].screen].name + "-" +
                    ScreenView::EyeName(views[i].eye) + suffix + ".png";
        Write(shot.file, *shot.picture);
        shots.push_back(shot);
    }
    return shots;
}

osg::ref_ptr<osg::Image> ProofRun::Mosaic(const std::vector<ProofShot>& shots, const Room& room) {
    std::vector<ContactSheet::Panel> panels;
    for (const ProofShot& shot : shots)
        panels.push_back({shot.view.screen, shot.view.eye, shot.picture});
    return ContactSheet::Unfold(room, panels, 3);
}

void ProofRun::Write(const std::string& file, const osg::Image& picture) {
    const fs::path path = _output / file;
    // osgDB chooses the image format by the ending of the file name, so file must carry one.
    if (!osgDB::writeImageFile(picture, path.string()))
        throw std::runtime_error("cannot write " + path.u8string());
}
