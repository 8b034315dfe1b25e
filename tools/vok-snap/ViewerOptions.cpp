/*
 * Puts the options for a viewpoint and a tracked head on one command, gathered under a single help
 * group. Each option is tied to one field of the caller's ViewerSettings, so nothing is returned:
 * parsing the command line fills the fields.
 */
#include "ViewerOptions.h"

#include "Arguments.h"

// The settings object must outlive the parse, because the flags keep references to its fields. The
// defaults in square brackets are help text only and set nothing, so a changed default in
// ViewerSettings needs the same change here.
void AddViewerOptions(CommandLine& line, CLI::App* command, ViewerSettings& s) {
    const std::string group =
        "Viewer state (model units, z up; defaults: a head 2 before a screen)";
    line.AddValue(command, "--eye", "eye position x,y,z [0,-2,1.7]", "X,Y,Z",
                  arguments::Vector(s.eye))
        ->group(group);
    line.AddValue(command, "--view", "view direction, the screen's normal [0,1,0]", "X,Y,Z",
                  arguments::Vector(s.view))
        ->group(group);
    line.AddValue(command, "--up", "up direction [0,0,1]", "X,Y,Z", arguments::Vector(s.up))
        ->group(group);
    line.AddValue(command, "--focus", "focus distance, eye to screen plane, above 0 [2]",
                  "NUMBER>0", arguments::Positive(s.focus))
        ->group(group);
    // Direction and focus are separate options, so an off-centre eye can be described without
    // turning the view.
    line.AddValue(command, "--projection",
                  "projection direction, eye to screen centre, when a tracked view sets it apart "
                  "[the view direction]",
                  "X,Y,Z", arguments::Vector(s.projection))
        ->group(group);
    line.AddValue(command, "--head", "tracked head position x,y,z [the eye]", "X,Y,Z",
                  arguments::Vector(s.head))
        ->group(group);
    line.AddValue(command, "--head-hpr",
                  "head heading,pitch,roll in degrees; 0,0,0 looks along +y [0,0,0]", "H,P,R",
                  arguments::Vector(s.headHeadingPitchRollDegrees))
        ->group(group);
    line.AddValue(command, "--scale", "scale from virtual to real units, above 0 [1]", "NUMBER>0",
                  arguments::Positive(s.scale))
        ->group(group);
    command->add_flag("--untracked", s.untracked, "the viewpoint does not follow a tracked head")
        ->group(group);
    command
        ->add_flag("--odt", s.odt,
                   "give the head to the tracking services (Odt mode) instead of the viewer")
        ->group(group);
}
