// draw: a stored snap as a picture, plan and side view.
#include <iostream>

#include "Commands.h"
#include "Figures.h"
#include "Platform.h"
#include "Session.h"
#include "SvgPicture.h"
#include "TextFormat.h"
#include "ToolError.h"

int RunDraw(const CommonOptions& common, const DrawOptions& options) {
    if (options.svgFile.empty()) throw BadInput("--svg must name a file");
    Session session(common.settingsDirectory);
    const LoadedSnap loaded = session.LoadOrFail(options.slot);
    const VOKImmersiveSnap& snap = *loaded.snap;

    SvgPicture picture("vok-snap: slot " + std::to_string(options.slot) + " \"" +
                       text::OneLine(loaded.name) + "\"");
    SvgScene scene;
    scene.title = "slot " + std::to_string(options.slot) + ", " +
                  FilterName(loaded.filter->GetType()) + " filter";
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

    std::string why;
    if (!platform::WriteFile(platform::PathFromUtf8(options.svgFile), picture.Render(), why))
        throw BadInput("cannot write " + options.svgFile + ": " + why);
    std::cout << "drew slot " << options.slot << " in " << options.svgFile << '\n';
    return kExitOk;
}
