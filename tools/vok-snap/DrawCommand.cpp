// draw: a stored snap as a picture, plan and side view.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Figures.h"
#include "FileAccess.h"
#include "Session.h"
#include "SnapObjects.h"
#include "SvgPicture.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
// Draws one stored snap as an SVG picture. The registration at the end binds the command line to a
// shared options object, and the run then loads the slot through a Session, has the picture built
// as text in memory, and hands it to files::WriteOutput. The output path is checked before the
// snap is loaded, and nothing is written until the whole picture is rendered.
struct DrawOptions {
    int slot = 0;
    std::string svgFile;
    // These defaults are repeated as [2.4,1.5] in the --screen-size help text; change both
    // together.
    VOKMathVectorf screenSize{2.4f, 1.5f, 0.0f};  // width, height in model units
};

std::string Picture(const DrawOptions& options, const LoadedSnap& loaded) {
    const VOKImmersiveSnap& snap = *loaded.snap;
    SvgPicture picture("vok-snap: slot " + std::to_string(options.slot) + " " +
                       text::Quoted(loaded.name));
    SvgScene scene;
    scene.title = "slot " + std::to_string(options.slot) + ", " +
                  FilterName(loaded.filter->GetType()) + " filter";
    // The false here and the one for the legend go together: no reference snap is drawn, so the
    // legend is not asked to explain one.
    figures::AddSnap(scene, snap, options.screenSize, false);
    picture.AddScene(scene);
    figures::AddLegend(picture, false);
    picture.AddNote("head at " + text::Vector(snap._userPositionInModel, 2, 0) +
                    ", screen centre at " + text::Vector(snap._screenPositionInModel, 2, 0) +
                    " (model units); the eye is drawn at the head");
    picture.AddNote("screen drawn " + text::Fixed(options.screenSize.x, 2) + " x " +
                    text::Fixed(options.screenSize.y, 2) +
                    " model units: a snap stores no screen size");
    if (!loaded.comment.empty()) picture.AddNote("comment: " + text::OneLine(loaded.comment));
    return picture.Render();
}

int RunDraw(const CommonOptions& common, const DrawOptions& options) {
    Session session(common.settingsDirectory);
    // "-": the picture alone on standard output, as export writes its file.
    const bool standardOutput = options.svgFile == "-";
    // Checked before the load, so that an unusable path fails early; "-" names no file and skips
    // this.
    if (!standardOutput) session.Location().RefuseAsOutput(options.svgFile);
    const LoadedSnap loaded = session.LoadOrFail(options.slot);
    files::WriteOutput(options.svgFile, Picture(options, loaded), true);
    // With "-" the SVG itself is on standard output, and this line would end up inside it.
    if (!standardOutput)
        std::cout << "drew slot " << options.slot << " in " << text::Path(options.svgFile) << '\n';
    return kExitOk;
}
}  // namespace

void AddDrawCommand(CommandLine& line) {
    // Shared because parsing and the callback happen after this function returns; the pointer
    // captured by the callback keeps the fields alive until then.
    auto options = std::make_shared<DrawOptions>();
    CLI::App* draw =
        line.AddCommand({"draw", "Draw the snap in slot N as an SVG picture",
                         "vok-snap draw 3 --svg slot3.svg", false},
                        [options](const CommonOptions& c) { return RunDraw(c, *options); });
    line.AddSlot(draw, options->slot);
    line.AddValue(draw, "--svg", "the picture to write (-: standard output)", "FILE",
                  arguments::File(options->svgFile))
        ->required();
    line.AddValue(draw, "--screen-size",
                  "width,height of the screen to draw, model units [2.4,1.5]", "W,H",
                  arguments::Size(options->screenSize));
}
