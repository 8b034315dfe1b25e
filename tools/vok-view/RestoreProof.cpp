#include "RestoreProof.h"

#include <osgDB/WriteFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "CameraViewer.h"
#include "ContactSheet.h"
#include "DemoScene.h"
#include "FlightPlayer.h"
#include "OffscreenRenderer.h"
#include "PictureDifference.h"
#include "SnapSlots.h"
#include "VOKImmersiveSnapLayout.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Eigen::Matrix3d;
using Eigen::Vector3d;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// Greek, Cyrillic and Japanese after the Latin.
constexpr const char* kNameScripts =
    " \u00b7 \u0394\u03bf\u03ba\u03b9\u03bc\u03ae \u00b7 "
    "\u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430 \u00b7 "
    "\u691c\u8a3c";
constexpr VOKImmersiveRestoreFilterType kFilters[] = {ScreenInModelFilter, ViewpointFilter,
                                                      PointOfInterestFilter};

// Input that cannot be used as given (exit 2) is an invalid_argument.
using BadInput = std::invalid_argument;

fs::path CheckDirectory(const std::string& given, const char* what) {
    const fs::path directory = fs::u8path(given);
    std::error_code error;
    if (fs::exists(directory, error) && !fs::is_directory(directory, error))
        throw BadInput(std::string(what) + " " + given + " is not a directory");
    return directory;
}

void MakeDirectory(const fs::path& directory) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) throw BadInput("cannot create " + directory.u8string() + ": " + error.message());
}

fs::path FreshTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "vok-view-proof-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary settings directory");
    return fs::path(pattern);
}

// The file's bytes; false when there is no such file.
bool ReadBytes(const fs::path& path, std::string& bytes) {
    std::error_code error;
    if (!fs::exists(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf()))
        if (fs::file_size(path, error) != 0) throw BadInput("cannot read " + path.u8string());
    bytes = text.str();
    return true;
}

// The repository the proof writes: a fresh temporary directory holding a copy of the given
// repository's file, if any. Removed at the end; the given one is never opened for writing.
class ScratchSettings {
public:
    explicit ScratchSettings(const std::string& given) : _path(FreshTemporaryDirectory()) {
        if (given.empty()) return;
        const fs::path directory = CheckDirectory(given, "settings directory");
        _original = directory / (std::string(VOKImmersiveSnapLayout::kRepositoryName) + ".toml");
        _had = ReadBytes(_original, _bytes);
        if (_had) {
            std::ofstream out(_path / _original.filename(), std::ios::binary);
            if (!(out << _bytes) || !out.flush())
                throw std::runtime_error("cannot copy the settings to " + _path.u8string());
        }
    }
    ~ScratchSettings() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    const fs::path& Path() const { return _path; }
    // Whether the given repository's file is byte for byte as it was (trivially without one).
    bool GivenUnchanged() const {
        if (_original.empty()) return true;
        std::string now;
        const bool has = ReadBytes(_original, now);
        return has == _had && now == _bytes;
    }
    std::string Given() const { return _original.u8string(); }

private:
    fs::path _path;
    fs::path _original;
    bool _had = false;
    std::string _bytes;
};

Json Array(const Vector3d& v) {
    return Json::array({v.x(), v.y(), v.z()});
}
template <class T>
Json Array3(const T& v) {
    return Json::array({double(v.x), double(v.y), double(v.z)});
}

// One picture of one view.
struct Shot {
    ScreenView view;
    osg::ref_ptr<osg::Image> picture;
    std::string file;
};

// The same float, bit for bit.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
template <class T>
bool SameBits(const T& a, const T& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameViewpoint(VOK3DViewpoint& a, VOK3DViewpoint& b) {
    return SameBits(a.GetEyePosition(), b.GetEyePosition()) &&
           SameBits(a.GetViewDirection(), b.GetViewDirection()) &&
           SameBits(a.GetViewUpDirection(), b.GetViewUpDirection()) &&
           SameBits(a.GetProjectionDirection(), b.GetProjectionDirection()) &&
           SameBits(a.GetFocusDistance(), b.GetFocusDistance());
}
Json ViewpointJson(VOK3DViewpoint& v) {
    return {{"eye", Array3(v.GetEyePosition())},
            {"view", Array3(v.GetViewDirection())},
            {"up", Array3(v.GetViewUpDirection())},
            {"projection", Array3(v.GetProjectionDirection())},
            {"focus", v.GetFocusDistance()}};
}

Json SnapJson(const VOKImmersiveSnap& snap) {
    const auto orientation = [](const VOKMathDirectionf* d) {
        return Json::array({Array3(d[0]), Array3(d[1]), Array3(d[2])});
    };
    return {{"user_position", Array3(snap._userPositionInModel)},
            {"user_orientation", orientation(snap._userOrientationInModel)},
            {"screen_position", Array3(snap._screenPositionInModel)},
            {"screen_orientation", orientation(snap._screenInModelOrientation)},
            {"scale", snap._scaleFromVirtualToReal}};
}
// A restore step: the step with the loaded snap and the viewpoint before the restore, in the
// stated order (snap and viewpoint_before before viewpoint).
Json RestoreStepJson(const Json& step, const VOKImmersiveSnap& snap, VOK3DViewpoint& before) {
    Json ordered;
    for (auto& [key, value] : step.items()) {
        if (key == "viewpoint") {
            ordered["snap"] = SnapJson(snap);
            ordered["viewpoint_before"] = ViewpointJson(before);
        }
        ordered[key] = value;
    }
    return ordered;
}

struct RoomMode {
    std::string room;
    bool stereo;
    std::string Name() const { return room + "-" + (stereo ? "stereo" : "mono"); }
};

class ProofRun {
public:
    ProofRun(const RestoreProof::Options& options, std::ostream& out)
        : _options(options),
          _out(out),
          _output(CheckDirectory(options.outputDirectory, "output directory")),
          _settings(options.settingsDirectory),
          _slots(_settings.Path().u8string()),
          _scene(DemoScene::Build()) {
        if (!_slots.Available()) {
            // Name the given repository, not its scratch copy.
            std::string problem = _slots.Problem();
            const std::string scratch = _settings.Path().u8string();
            if (const size_t at = problem.find(scratch); at != std::string::npos)
                problem.replace(at, scratch.size(), options.settingsDirectory);
            throw BadInput(problem);
        }
        _bound = _scene->getBound();
    }
    ~ProofRun() { _slots.Reopen(); }  // the manager goes before the scratch directory does

    bool Run();

private:
    bool RunRoom(const RoomMode& mode);
    std::vector<Shot> Shoot(const CameraViewer& viewer, const RoomMode& mode,
                            const std::string& step, const std::string& suffix = "");
    osg::ref_ptr<osg::Image> Render(const ScreenView& view, const Room& room, int side = 0);
    // The flight from the viewer's present view to the restore of snap under filter, sampled
    // by the player's clock; recorded in transitions, its frames (the main screen, mono) in
    // strip. False when it does not end exactly at target.
    bool Fly(CameraViewer& viewer, const RoomMode& mode, VOKImmersiveRestoreFilterType filter,
             VOKImmersiveSnap& snap, VOK3DViewpoint& target,
             std::vector<ContactSheet::Entry>& strip);
    // The restored pictures against the expected ones; each difference picture written and kept
    // in differences.
    PictureDifference Compare(const std::vector<Shot>& expected, const std::vector<Shot>& shots,
                              std::vector<Shot>& differences);
    // Whether every two filters' restored pictures differ by at least kDistinctFraction, each
    // pair reported.
    bool FiltersDiffer(const std::vector<std::vector<Shot>>& restored);
    Json StepJson(const std::string& name, const RoomMode& mode, int filter, CameraViewer& viewer,
                  const std::vector<Shot>& shots);
    void Write(const std::string& file, const osg::Image& picture);
    osg::ref_ptr<osg::Image> Mosaic(const std::vector<Shot>& shots, const Room& room);

    RestoreProof::Options _options;
    std::ostream& _out;
    const fs::path _output;
    ScratchSettings _settings;
    SnapSlots _slots;
    osg::ref_ptr<osg::Node> _scene;
    osg::BoundingSphere _bound;
    std::map<std::pair<int, int>, std::unique_ptr<OffscreenRenderer>> _renderers;
    Json _rooms = Json::array();
    Json _steps = Json::array();
    Json _transitions = Json::array();
    std::vector<osg::ref_ptr<osg::Image>> _strips;  // one per room and mode (point of interest)
    std::vector<osg::ref_ptr<osg::Image>> _overview;
    std::vector<std::string> _overviewTitles;
    int _slot = 0;
};

// The first state's head: facing the main screen, turned a little.
HeadPose CaptureHead(const Room& room) {
    HeadPose head;
    head.position = room.StartHead();
    head.Turn(8 * kDegree, -4 * kDegree);
    return head;
}

// The head moved and turned from where it was captured, by amounts drawn from random; moves are
// in proportion to the head's distance from the main screen.
HeadPose MovedHead(const Room& room, const HeadPose& from, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    auto sign = [&] { return unit(random) < 0.5 ? -1.0 : 1.0; };
    const double reach = std::min(
        1.0, (from.position - room.MainScreen().Centre()).dot(room.MainScreen().Normal()) / 1.5);
    HeadPose head = from;
    head.position += reach * Vector3d(sign() * (0.15 + 0.15 * unit(random)),
                                      sign() * (0.05 + 0.07 * unit(random)),
                                      sign() * (0.10 + 0.10 * unit(random)));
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
        const double t = double(i) / kPathSteps, eased = t * t * (3 - 2 * t);
        HeadPose head;
        head.position = from.position + eased * (to.position - from.position);
        head.orientation = a.slerp(eased, b).toRotationMatrix();
        viewer.SetHead(head);
    }
    viewer.SetHead(to);
}

void Navigate(CameraViewer& viewer) {
    viewer.TurnModel(40 * kDegree);
    viewer.MoveModel(Vector3d(0.8, 0.0, 1.5));
    viewer.ScaleModel(1.25);
}

// Where each filter must put the room, from the geometry of the capture (pose, head) and the
// present head alone.
RoomPose ExpectedPose(VOKImmersiveRestoreFilterType filter, const RoomPose& captured,
                      const HeadPose& capturedHead, const HeadPose& head) {
    RoomPose pose = captured;
    if (filter == ScreenInModelFilter) return pose;
    if (filter == PointOfInterestFilter)
        pose.rotation = captured.rotation * capturedHead.orientation * head.orientation.transpose();
    pose.translation =
        captured.Point(capturedHead.position) - pose.scale * (pose.rotation * head.position);
    return pose;
}

bool ProofRun::Run() {
    MakeDirectory(_output);
    const auto started = std::chrono::steady_clock::now();
    _out << "vok-view proof (seed " << _options.seed << "): pictures in " << _output.u8string()
         << "\n";
    bool passed = true;
    for (const std::string& name : Room::BuiltInNames()) {
        const Room room = Room::BuiltIn(name);
        Json screens = Json::array();
        for (const Room::Screen& screen : room.Screens())
            screens.push_back({{"name", screen.name},
                               {"main", screen.main},
                               {"width", screen.Width()},
                               {"height", screen.Height()}});
        _rooms.push_back({{"name", name}, {"screens", screens}});
        for (bool stereo : {false, true}) passed = RunRoom({name, stereo}) && passed;
    }
    Json proof = {{"rooms", _rooms}, {"steps", _steps}, {"transitions", _transitions}};
    std::ofstream json(_output / "proof.json", std::ios::binary);
    if (!(json << proof.dump(1) << "\n") || !json.flush())
        throw std::runtime_error("cannot write " + (_output / "proof.json").u8string());

    // One row per room and mode (captured, moved, the three restores), rows stacked.
    std::vector<osg::ref_ptr<osg::Image>> rows;
    // Under each row, the flight to the point-of-interest restore.
    for (size_t i = 0; i + 5 <= _overview.size(); i += 5) {
        std::vector<ContactSheet::Entry> row;
        for (size_t j = i; j < i + 5; ++j) row.push_back({_overviewTitles[j], _overview[j]});
        rows.push_back(ContactSheet::Compose(row, 5));
        if (i / 5 < _strips.size()) rows.push_back(_strips[i / 5]);
    }
    Write("contact-sheet.png", *ContactSheet::Stack(rows));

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

bool ProofRun::RunRoom(const RoomMode& mode) {
    const Room room = Room::BuiltIn(mode.room);
    std::mt19937 random(_options.seed * 7919u + std::hash<std::string>()(mode.Name()) % 7919u);
    CameraViewer::Placement first = CameraViewer::Placement::For(room);
    first.head = CaptureHead(room);
    CameraViewer viewer(room, first);
    const RoomPose capturedPose = viewer.Pose();
    const HeadPose capturedHead = viewer.Head();

    // Capture.
    _slot = _slots.FirstFreeSlot();
    if (_slot == 0) _slot = SnapSlots::SlotCount();  // a full repository: the copy's last slot
    const std::vector<Shot> captured = Shoot(viewer, mode, "capture");
    // A name in several scripts: the sheet shows it as the repository gives it back.
    if (_slots.Save(_slot, viewer, ScreenInModelFilter, "proof" + std::string(kNameScripts),
                    "captured by vok-view --proof") != S_OK)
        throw std::runtime_error(_slots.Problem());
    std::string savedName;
    int storedFilter = 0;
    _slots.Describe(_slot, savedName, storedFilter);
    _steps.push_back(StepJson(mode.Name() + "/capture", mode, -1, viewer, captured));

    // The head moved and turned, the room navigated.
    const HeadPose movedHead = MovedHead(room, capturedHead, random);
    ReplayHeadPath(viewer, capturedHead, movedHead);
    Navigate(viewer);
    const RoomPose movedPose = viewer.Pose();
    const std::vector<Shot> moved = Shoot(viewer, mode, "moved");
    _steps.push_back(StepJson(mode.Name() + "/moved", mode, -1, viewer, moved));
    const Vector3d move = movedHead.position - capturedHead.position;
    const double turn =
        Eigen::AngleAxisd(movedHead.orientation * capturedHead.orientation.transpose()).angle();
    _out << mode.Name() << ": head moved " << std::fixed << std::setprecision(3) << move.norm()
         << " m and turned " << std::setprecision(1) << turn / kDegree
         << " degrees; the model turned 40 degrees, moved and scaled 1.25 times\n";

    std::vector<std::vector<Shot>> restored;
    std::vector<osg::ref_ptr<osg::Image>> sheet = {Mosaic(captured, room), Mosaic(moved, room),
                                                   nullptr};
    std::vector<std::string> titles = {mode.Name() + ": captured as\n" + savedName,
                                       "moved (head and room)", ""};
    bool passed = true;
    std::vector<osg::ref_ptr<osg::Image>> strips;
    for (VOKImmersiveRestoreFilterType filter : kFilters) {
        const std::string name = SnapSlots::FilterName(filter);
        viewer.SetRoomPose(movedPose);
        viewer.SetHead(movedHead);
        VOK3DViewpoint before = viewer.Viewpoint();
        _slots.Reopen();  // a new manager loads the snap
        VOKImmersiveSnap snap;
        if (_slots.Restore(_slot, viewer, filter, &snap) != S_OK)
            throw std::runtime_error(_slots.Problem());
        const std::vector<Shot> shots = Shoot(viewer, mode, "restore-" + name);
        VOK3DViewpoint restoredViewpoint = viewer.Viewpoint();
        _steps.push_back(RestoreStepJson(
            StepJson(mode.Name() + "/restore-" + name, mode, filter, viewer, shots), snap, before));

        // The expectation, from the geometry alone.
        CameraViewer expectedViewer(room, first);
        expectedViewer.SetRoomPose(ExpectedPose(filter, capturedPose, capturedHead, movedHead));
        expectedViewer.SetHead(movedHead);
        const std::vector<Shot> expected =
            Shoot(expectedViewer, mode, "restore-" + name, "-expected");
        std::vector<Shot> differences;
        const PictureDifference total = Compare(expected, shots, differences);
        const bool same = total.Same();
        passed = passed && same;
        _out << "  " << std::left << std::setw(26) << ("restore " + name)
             << " vs expected: " << total.Summary() << "  " << (same ? "ok" : "FAILED") << "\n";
        char percent[64];
        std::snprintf(percent, sizeof percent, "\n%.3f%% off expected",
                      100 * total.DifferingFraction());
        sheet.push_back(Mosaic(shots, room));
        titles.push_back("restored: " + name + percent);
        sheet.push_back(Mosaic(expected, room));
        titles.push_back("expected: " + name);
        sheet.push_back(Mosaic(differences, room));
        titles.push_back("difference (red: off)");
        restored.push_back(shots);

        // The same restore as a flight from the same moved state.
        CameraViewer flying(room, first);
        flying.SetRoomPose(movedPose);
        flying.SetHead(movedHead);
        std::vector<ContactSheet::Entry> strip;
        const bool arrived = Fly(flying, mode, filter, snap, restoredViewpoint, strip);
        passed = passed && arrived;
        strips.push_back(ContactSheet::Compose(strip, int(strip.size())));
    }
    passed = FiltersDiffer(restored) && passed;

    std::vector<ContactSheet::Entry> entries;
    for (size_t i = 0; i < sheet.size(); ++i) entries.push_back({titles[i], sheet[i]});
    std::vector<osg::ref_ptr<osg::Image>> page = {ContactSheet::Compose(entries, 3)};
    page.insert(page.end(), strips.begin(), strips.end());
    Write("contact-sheet-" + mode.Name() + ".png", *ContactSheet::Stack(page));
    _strips.push_back(strips.back());

    // The overview: captured, moved and the three restores.
    _overview.push_back(sheet[0]);
    _overviewTitles.push_back(mode.Name() + ": captured");
    _overview.push_back(sheet[1]);
    _overviewTitles.push_back("moved");
    for (size_t f = 0; f < 3; ++f) {
        _overview.push_back(sheet[3 + 3 * f]);
        _overviewTitles.push_back(titles[3 + 3 * f]);
    }
    return passed;
}

PictureDifference ProofRun::Compare(const std::vector<Shot>& expected,
                                    const std::vector<Shot>& shots,
                                    std::vector<Shot>& differences) {
    PictureDifference total;
    for (size_t i = 0; i < shots.size(); ++i) {
        total.Add(PictureDifference::Between(*expected[i].picture, *shots[i].picture));
        Shot difference = shots[i];
        difference.picture = PictureDifference::Picture(*expected[i].picture, *shots[i].picture);
        difference.file = shots[i].file.substr(0, shots[i].file.size() - 4) + "-difference.png";
        Write(difference.file, *difference.picture);
        differences.push_back(difference);
    }
    return total;
}

bool ProofRun::FiltersDiffer(const std::vector<std::vector<Shot>>& restored) {
    bool passed = true;
    for (size_t a = 0; a < restored.size(); ++a)
        for (size_t b = a + 1; b < restored.size(); ++b) {
            PictureDifference d;
            for (size_t i = 0; i < restored[a].size(); ++i)
                d.Add(PictureDifference::Between(*restored[a][i].picture, *restored[b][i].picture));
            const bool distinct = d.DifferingFraction() >= RestoreProof::kDistinctFraction;
            passed = passed && distinct;
            _out << "  " << SnapSlots::FilterName(kFilters[a]) << " vs "
                 << SnapSlots::FilterName(kFilters[b]) << ": " << std::fixed << std::setprecision(2)
                 << 100 * d.DifferingFraction() << "% of pixels differ (at least "
                 << 100 * RestoreProof::kDistinctFraction << "%): " << (distinct ? "ok" : "FAILED")
                 << "\n";
        }
    return passed;
}

bool ProofRun::Fly(CameraViewer& viewer, const RoomMode& mode, VOKImmersiveRestoreFilterType filter,
                   VOKImmersiveSnap& snap, VOK3DViewpoint& target,
                   std::vector<ContactSheet::Entry>& strip) {
    const std::string name = SnapSlots::FilterName(filter);
    const std::unique_ptr<VOKImmersiveRestoreFilter, void (*)(VOKImmersiveRestoreFilter*)> chosen(
        SnapSlots::NewFilter(filter), [](VOKImmersiveRestoreFilter* f) {
            if (f) f->Release();
        });
    FlightPlayer player;
    if (!chosen || player.Begin(snap, *chosen, viewer, 0.0) != S_OK)
        throw std::runtime_error("the flight to the " + name + " restore could not begin");
    // The player's clock at kTransitionFrames evenly spaced times from its start to its end.
    Json frames = Json::array();
    const double duration = player.Duration();
    bool ended = false;
    for (int i = 0; i < RestoreProof::kTransitionFrames; ++i) {
        const int last = RestoreProof::kTransitionFrames - 1;
        const double at = i == last ? duration : duration * i / last;
        const double t = i == 0 ? player.Progress() : player.Advance(viewer, at);
        frames.push_back({{"t", t}, {"viewpoint", ViewpointJson(viewer.Viewpoint())}});
        ended = !player.Running();
        for (const ScreenView& view : viewer.Views(false, _bound))
            if (view.screen == viewer.GetRoom().MainIndex()) {
                char title[64];
                std::snprintf(title, sizeof title, "t = %.2f", t);
                strip.push_back({(i == 0 ? "flight, " + name + "\n" : std::string("\n")) + title,
                                 Render(view, viewer.GetRoom())});
            }
    }
    const double lastT = frames.back()["t"].get<double>();
    const bool exact = ended && lastT == 1.0 && SameViewpoint(viewer.Viewpoint(), target);
    // Small steps: an eased way sampled at six even times moves at most 0.3 of the eye's way
    // and of the view's turn between two frames (3t^2 - 2t^3 from 0.4 to 0.6).
    const auto eyeOf = [](const Json& frame) {
        const Json& e = frame["viewpoint"]["eye"];
        return Vector3d(e[0].get<double>(), e[1].get<double>(), e[2].get<double>());
    };
    const auto viewOf = [](const Json& frame) {
        const Json& e = frame["viewpoint"]["view"];
        return Vector3d(e[0].get<double>(), e[1].get<double>(), e[2].get<double>()).normalized();
    };
    const auto angle = [](const Vector3d& a, const Vector3d& b) {
        return std::atan2(a.cross(b).norm(), a.dot(b));
    };
    const double way = (eyeOf(frames.back()) - eyeOf(frames.front())).norm();
    const double turn = angle(viewOf(frames.front()), viewOf(frames.back()));
    double largestStep = 0;
    bool small = true;
    for (size_t i = 1; i < frames.size(); ++i) {
        const double moved = (eyeOf(frames[i]) - eyeOf(frames[i - 1])).norm();
        const double turned = angle(viewOf(frames[i - 1]), viewOf(frames[i]));
        small = small && moved <= RestoreProof::kLargestStep * way + 1e-5 &&
                turned <= RestoreProof::kLargestStep * turn + 1e-3;
        largestStep = std::max(
            largestStep, std::max(way > 0 ? moved / way : 0.0, turn > 0 ? turned / turn : 0.0));
    }
    _transitions.push_back({{"room", mode.room},
                            {"filter", int(filter)},
                            {"target", ViewpointJson(target)},
                            {"frames", frames},
                            {"stereo", mode.stereo},
                            {"duration", duration}});
    char took[32];
    std::snprintf(took, sizeof took, "%.2f s", duration);
    char steps[64];
    std::snprintf(steps, sizeof steps, "largest step %.2f of the way", largestStep);
    _out << "  flight to " << std::left << std::setw(19) << name << took << ", " << frames.size()
         << " frames, " << steps << (small ? "" : " (too large): FAILED") << ", ends "
         << (exact ? "exactly at the restored viewpoint: ok"
                   : "off the restored viewpoint (t = " + std::to_string(lastT) + "): FAILED")
         << "\n";
    return exact && small;
}

osg::ref_ptr<osg::Image> ProofRun::Render(const ScreenView& view, const Room& room, int side) {
    const Room::Screen& screen = room.Screens()[view.screen];
    const double longer = std::max(screen.Width(), screen.Height());
    if (side <= 0) side = _options.pictureSide;
    const int width = std::max(8, int(std::lround(side * screen.Width() / longer)));
    const int height = std::max(8, int(std::lround(side * screen.Height() / longer)));
    std::unique_ptr<OffscreenRenderer>& renderer = _renderers[{width, height}];
    if (!renderer) {
        renderer = std::make_unique<OffscreenRenderer>(width, height);
        const float* sky = DemoScene::kSky;
        renderer->SetClearColour(osg::Vec4(sky[0], sky[1], sky[2], sky[3]));
        renderer->SetScene(_scene);
    }
    if (!view.formed) throw std::runtime_error("the eye is not in front of screen " + screen.name);
    renderer->Camera()->setViewMatrix(view.OsgViewMatrix());
    renderer->Camera()->setProjectionMatrix(view.OsgProjectionMatrix());
    return renderer->Render();
}

std::vector<Shot> ProofRun::Shoot(const CameraViewer& viewer, const RoomMode& mode,
                                  const std::string& step, const std::string& suffix) {
    std::vector<Shot> shots;
    for (const ScreenView& view : viewer.Views(mode.stereo, _bound)) {
        Shot shot;
        shot.view = view;
        shot.picture = Render(view, viewer.GetRoom());
        shot.file = mode.Name() + "-" + step + "-" + viewer.GetRoom().Screens()[view.screen].name +
                    "-" + ScreenView::EyeName(view.eye) + suffix + ".png";
        Write(shot.file, *shot.picture);
        shots.push_back(shot);
    }
    return shots;
}

Json ProofRun::StepJson(const std::string& name, const RoomMode& mode, int filter,
                        CameraViewer& viewer, const std::vector<Shot>& shots) {
    Json step;
    step["name"] = name;
    step["room"] = mode.room;
    step["filter"] = filter < 0 ? Json(nullptr) : Json(filter);
    step["tracked"] = viewer.IsViewpointTracking() != nullptr;
    VOK4x4Matrix head;
    float scale = 0;
    GetTrackingHeadMatrixInModel(&viewer, head, scale);
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    head.GetComponents(i, j, k, p);
    step["head_in_model"] = {{"x_axis", Array3(i)},
                             {"y_axis", Array3(j)},
                             {"z_axis", Array3(k)},
                             {"position", Array3(p)}};
    step["scale"] = scale;
    VOK3DViewpoint& v = viewer.Viewpoint();
    step["viewpoint"] = {{"eye", Array3(v.GetEyePosition())},
                         {"view", Array3(v.GetViewDirection())},
                         {"up", Array3(v.GetViewUpDirection())},
                         {"projection", Array3(v.GetProjectionDirection())},
                         {"focus", v.GetFocusDistance()}};
    Json views = Json::array();
    for (const Shot& shot : shots) {
        const ScreenProjection& projection = shot.view.projection;
        Json matrix = Json::array();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                matrix.push_back(projection.view(row, column));
        views.push_back({{"screen", viewer.GetRoom().Screens()[shot.view.screen].name},
                         {"eye", ScreenView::EyeName(shot.view.eye)},
                         {"eye_in_model", Array(shot.view.eyeInModel)},
                         {"screen_lower_left", Array(shot.view.lowerLeft)},
                         {"screen_lower_right", Array(shot.view.lowerRight)},
                         {"screen_upper_left", Array(shot.view.upperLeft)},
                         {"near", projection.nearPlane},
                         {"far", projection.farPlane},
                         {"frustum", Json::array({projection.left, projection.right,
                                                  projection.bottom, projection.top})},
                         {"view_matrix", matrix},
                         {"picture", shot.file}});
    }
    step["views"] = views;
    return step;
}

osg::ref_ptr<osg::Image> ProofRun::Mosaic(const std::vector<Shot>& shots, const Room& room) {
    std::vector<ContactSheet::Panel> panels;
    for (const Shot& shot : shots)
        panels.push_back({shot.view.screen, shot.view.eye, shot.picture});
    return ContactSheet::Unfold(room, panels, 3);
}

void ProofRun::Write(const std::string& file, const osg::Image& picture) {
    const fs::path path = _output / file;
    if (!osgDB::writeImageFile(picture, path.string()))
        throw std::runtime_error("cannot write " + path.u8string());
}
}  // namespace

int RestoreProof::Run(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        ProofRun run(options, out);
        if (run.Run()) {
            out << "proof passed: every restore gives its filter's expected pictures, and the "
                   "three filters' pictures differ\n";
            return 0;
        }
        err << "vok-view: proof failed: a picture is not as it should be (see above)\n";
        return 1;
    } catch (const BadInput& problem) {
        err << "vok-view: " << problem.what() << "\n";
        return 2;
    } catch (const std::exception& problem) {
        err << "vok-view: proof failed: " << problem.what() << "\n";
        return 1;
    }
}
