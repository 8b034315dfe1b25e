#include "RestoreProof.h"

#include <osgDB/WriteFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "CameraViewer.h"
#include "ContactSheet.h"
#include "DemoScene.h"
#include "OffscreenRenderer.h"
#include "PictureDifference.h"
#include "SnapSlots.h"

namespace fs = std::filesystem;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Input that cannot be used as given (exit 2) is an invalid_argument.
using BadInput = std::invalid_argument;

// The first state: the screen facing +y in the model, the head a little right of and above
// its centre.
CameraViewer::Placement FirstPlacement(const osg::Vec2f& screenSize) {
    CameraViewer::Placement placement;
    placement.screenSize = screenSize;
    placement.headInRoom = osg::Vec3f(0.35f, 0.15f, 1.7f);
    return placement;
}

// Navigation away from the first state; the head stays where it stands.
void Navigate(CameraViewer& viewer) {
    viewer.TurnModel(float(40 * kPi / 180));
    viewer.MoveModel(osg::Vec3f(0.8f, 0.0f, 1.5f));
    viewer.ScaleModel(1.25f);
}

// A directory that is there or can be made; nothing is made yet.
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

// A fresh directory of its own under the system's temporary directory.
fs::path FreshTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "vok-view-proof-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary settings directory");
    return fs::path(pattern);
}

// The settings directory: the one given, or a fresh temporary one removed at the end.
struct SettingsDirectory {
    explicit SettingsDirectory(const std::string& given)
        : temporary(given.empty()),
          path(temporary ? FreshTemporaryDirectory()
                         : CheckDirectory(given, "settings directory")) {}
    ~SettingsDirectory() {
        std::error_code ignored;
        if (temporary) fs::remove_all(path, ignored);
    }
    SettingsDirectory(const SettingsDirectory&) = delete;
    SettingsDirectory& operator=(const SettingsDirectory&) = delete;

    const bool temporary;
    const fs::path path;
};

// The slots in directory, whose settings file must be readable before anything is rendered.
SnapSlots OpenSlots(const fs::path& directory) {
    SnapSlots slots(directory.u8string());
    if (!slots.Available()) throw BadInput(slots.Problem());
    return slots;
}

int PictureHeight(const RestoreProof::Options& options) {
    return int(std::lround(options.width * options.screenSize.y() / options.screenSize.x()));
}

class ProofRun {
public:
    ProofRun(const RestoreProof::Options& options, std::ostream& out);
    ~ProofRun();
    bool Run();

private:
    void Capture();
    void Restore(VOKImmersiveRestoreFilterType filter);
    void Write(const std::string& file, const osg::Image& picture);
    bool Judge();
    void WriteContactSheet();

    struct Picture {
        std::string file;
        std::string title;
        osg::ref_ptr<osg::Image> image;
    };

    RestoreProof::Options _options;
    std::ostream& _out;
    const fs::path _output;
    const SettingsDirectory _settings;
    SnapSlots _slots;
    OffscreenRenderer _renderer;
    std::unique_ptr<CameraViewer> _viewer;
    int _slot = 0;
    std::vector<Picture> _pictures;
};

ProofRun::ProofRun(const RestoreProof::Options& options, std::ostream& out)
    : _options(options),
      _out(out),
      _output(CheckDirectory(options.outputDirectory, "output directory")),
      _settings(options.settingsDirectory),
      _slots(OpenSlots(_settings.path)),
      _renderer(options.width, PictureHeight(options)) {
    const float* sky = DemoScene::kSky;
    _renderer.SetClearColour(osg::Vec4(sky[0], sky[1], sky[2], sky[3]));
    _renderer.SetScene(DemoScene::Build());
    _viewer =
        std::make_unique<CameraViewer>(_renderer.Camera(), FirstPlacement(options.screenSize));
}

ProofRun::~ProofRun() {
    // The manager and the open repository go before a temporary directory does.
    _slots.Reopen();
}

bool ProofRun::Run() {
    MakeDirectory(_output);
    _out << "vok-view proof: " << _renderer.Width() << "x" << _renderer.Height() << " pictures in "
         << _output.u8string() << "\n";
    Capture();
    _viewer->Place(FirstPlacement(_options.screenSize));
    Navigate(*_viewer);
    _pictures.push_back({"moved.png", "moved", _renderer.Render()});
    Write("moved.png", *_pictures.back().image);
    _out << "  moved.png: the model turned 40 degrees, moved 0.8 m right and 1.5 m nearer, and "
            "scaled 1.25 times; the head kept where it stands\n";
    for (VOKImmersiveRestoreFilterType filter :
         {ScreenInModelFilter, ViewpointFilter, PointOfInterestFilter})
        Restore(filter);
    const bool passed = Judge();
    WriteContactSheet();
    return passed;
}

void ProofRun::Capture() {
    _slot = _slots.FirstFreeSlot();
    if (_slot == 0)
        throw BadInput("no free slot in " + _settings.path.u8string() + " (all ten hold snaps)");
    _pictures.push_back(
        {"captured.png", "captured\nsaved to slot " + std::to_string(_slot), _renderer.Render()});
    Write("captured.png", *_pictures.back().image);
    if (_slots.Save(_slot, *_viewer, ScreenInModelFilter, "vok-view proof",
                    "captured by vok-view --proof") != S_OK)
        throw std::runtime_error(_slots.Problem());
    _out << "  captured.png: the first view, saved to slot " << _slot << " in "
         << _settings.path.u8string() << (_settings.temporary ? " (temporary)" : "") << "\n";
}

void ProofRun::Restore(VOKImmersiveRestoreFilterType filter) {
    _viewer->Place(FirstPlacement(_options.screenSize));
    Navigate(*_viewer);
    _slots.Reopen();  // the next call builds a new manager, which scans the repository
    if (_slots.Restore(_slot, *_viewer, filter) != S_OK) throw std::runtime_error(_slots.Problem());
    const std::string name = SnapSlots::FilterName(filter);
    const std::string file = "restored-" + name + ".png";
    _pictures.push_back({file, "restored: " + name, _renderer.Render()});
    Write(file, *_pictures.back().image);
    _out << "  " << file << ": from moved, a new manager loaded slot " << _slot
         << " and restored it (" << name << ")\n";
}

void ProofRun::Write(const std::string& file, const osg::Image& picture) {
    const fs::path path = _output / file;
    if (!osgDB::writeImageFile(picture, path.string()))
        throw std::runtime_error("cannot write " + path.u8string());
}
bool ProofRun::Judge() {
    _out << "differences from captured.png (a pixel differs when a channel is off by more than "
         << PictureDifference::kPixelTolerance << " of 255):\n";
    bool passed = true;
    const osg::Image& captured = *_pictures.front().image;
    for (size_t i = 1; i < _pictures.size(); ++i) {
        Picture& picture = _pictures[i];
        const PictureDifference d = PictureDifference::Between(captured, *picture.image);
        const bool moved = picture.file == "moved.png";
        const bool good = moved ? d.ClearlyMoved() : d.Same();
        passed = passed && good;
        char bound[64];
        std::snprintf(
            bound, sizeof bound, "%s %.1f%%: %s", moved ? "must reach" : "at most",
            100 * (moved ? PictureDifference::kMovedFraction : PictureDifference::kSameFraction),
            good ? "ok" : "FAILED");
        _out << "  " << std::left << std::setw(34) << picture.file << d.Summary() << "  (" << bound
             << ")\n";
        char percent[48];
        std::snprintf(percent, sizeof percent, "\n%.3f%% of pixels differ",
                      100 * d.DifferingFraction());
        picture.title += percent;
    }
    return passed;
}

void ProofRun::WriteContactSheet() {
    std::vector<ContactSheet::Entry> entries;
    for (const Picture& picture : _pictures) entries.push_back({picture.title, picture.image});
    Write("contact-sheet.png", *ContactSheet::Compose(entries));
    _out << "  contact-sheet.png: the five side by side\n";
}
}  // namespace

int RestoreProof::Run(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        ProofRun run(options, out);
        if (run.Run()) {
            out << "proof passed: every restored picture equals captured.png, moved.png does not\n";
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
