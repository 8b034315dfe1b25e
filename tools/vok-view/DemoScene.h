#pragma once
// The scene the viewer shows, made in code: a floor grid on z = 0 (model units, z up), a few
// coloured solids at known places beyond the screen, a little marker in front of it, and a far
// landmark, so that any change of view shows.

#include <osg/Node>
#include <osg/ref_ptr>

class DemoScene {
public:
    // The whole scene, lit by one light fixed in the model (so shading does not follow the eye).
    static osg::ref_ptr<osg::Node> Build();
    // The colour the viewer clears to: the sky.
    static const float kSky[4];
};
