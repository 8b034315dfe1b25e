/*
 * Builds a small lit scene graph from shapes and line geometry, with no files to load. Build makes
 * the light source the root and hangs the floor, the solids and the landmark below it, so that the
 * lighting state set on the root reaches them all. Each call creates a new graph, and the returned
 * ref_ptr owns it.
 */
#include "DemoScene.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LightSource>
#include <osg/ShapeDrawable>

const float DemoScene::kSky[4] = {0.55f, 0.70f, 0.90f, 1.0f};

namespace {
osg::ref_ptr<osg::Drawable> Solid(osg::Shape* shape, const osg::Vec4& colour) {
    osg::ref_ptr<osg::ShapeDrawable> drawable = new osg::ShapeDrawable(shape);
    drawable->setColor(colour);
    return drawable;
}

// A grey floor out to floorHalf in x and y, with a darker line every model unit out to half.
osg::ref_ptr<osg::Geode> Floor(int floorHalf, int half) {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    const float h = float(half), f = float(floorHalf);
    // The box is 0.02 thick and centred at -0.01, so its top face lies exactly at z = 0. The lines
    // run at 0.002, just above it, because at equal depth the two surfaces would flicker through
    // each other.
    geode->addDrawable(Solid(new osg::Box(osg::Vec3(0, 0, -0.01f), 2 * f, 2 * f, 0.02f),
                             osg::Vec4(0.62f, 0.62f, 0.58f, 1)));
    osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    // Each step adds one line along y and one along x. A half of 12 gives 25 steps, hence 100
    // points and 50 lines.
    for (int i = -half; i <= half; ++i) {
        points->push_back({float(i), -h, 0.002f});
        points->push_back({float(i), h, 0.002f});
        points->push_back({-h, float(i), 0.002f});
        points->push_back({h, float(i), 0.002f});
    }
    lines->setVertexArray(points);
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back({0.30f, 0.30f, 0.28f, 1});
    lines->setColorArray(colour, osg::Array::BIND_OVERALL);
    lines->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, GLsizei(points->size())));
    // The lines carry no normals to shade by, so they show their plain colour.
    lines->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    geode->addDrawable(lines);
    return geode;
}

osg::ref_ptr<osg::Geode> Solids() {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    // Centre heights are chosen so that the box, the sphere and the cylinder touch the floor: the
    // unit box is centred at 0.5, the sphere of radius 0.7 at 0.7, the cylinder of height 0.8 at
    // 0.4. Change a size and its centre height together.
    geode->addDrawable(
        Solid(new osg::Box(osg::Vec3(-1.6f, 3.5f, 0.5f), 1.0f), osg::Vec4(0.85f, 0.15f, 0.12f, 1)));
    geode->addDrawable(Solid(new osg::Sphere(osg::Vec3(1.4f, 4.5f, 0.7f), 0.7f),
                             osg::Vec4(0.15f, 0.70f, 0.20f, 1)));
    geode->addDrawable(Solid(new osg::Cone(osg::Vec3(0.0f, 7.0f, 0.0f), 0.8f, 2.2f),
                             osg::Vec4(0.15f, 0.30f, 0.85f, 1)));
    geode->addDrawable(Solid(new osg::Cylinder(osg::Vec3(3.2f, 2.5f, 0.4f), 0.35f, 0.8f),
                             osg::Vec4(0.95f, 0.80f, 0.10f, 1)));
    // In front of the screen, between it and the viewer.
    geode->addDrawable(Solid(new osg::Box(osg::Vec3(-0.5f, -0.6f, 0.9f), 0.25f),
                             osg::Vec4(0.80f, 0.20f, 0.80f, 1)));
    return geode;
}

// A tall tower with a cap, far beyond everything else.
osg::ref_ptr<osg::Geode> Landmark() {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(Solid(new osg::Box(osg::Vec3(-9.0f, 45.0f, 5.0f), 2.0f, 2.0f, 10.0f),
                             osg::Vec4(0.95f, 0.95f, 0.92f, 1)));
    // The cap reaches down to 11.2 - 1.8 = 9.4, so it sinks 0.6 into the tower, whose top is at
    // 10, and leaves no gap.
    geode->addDrawable(Solid(new osg::Sphere(osg::Vec3(-9.0f, 45.0f, 11.2f), 1.8f),
                             osg::Vec4(0.95f, 0.45f, 0.10f, 1)));
    return geode;
}

osg::ref_ptr<osg::LightSource> ModelLight() {
    osg::ref_ptr<osg::Light> light = new osg::Light(0);
    light->setPosition(osg::Vec4(0.4f, -0.5f, 1.0f, 0.0f));  // directional, from above
    light->setAmbient(osg::Vec4(0.35f, 0.35f, 0.35f, 1));
    light->setDiffuse(osg::Vec4(0.75f, 0.75f, 0.75f, 1));
    osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
    source->setLight(light);  // placed in the model, under the view: shading stays with the model
    return source;
}
}  // namespace

osg::ref_ptr<osg::Node> DemoScene::Build() {
    osg::ref_ptr<osg::LightSource> light = ModelLight();
    light->addChild(Floor(80, 12));
    light->addChild(Solids());
    light->addChild(Landmark());
    osg::StateSet* state = light->getOrCreateStateSet();
    // Switches on this source's own light for the subtree; GL_LIGHTING below enables lighting as a
    // whole, and both are needed. Neither is set with OVERRIDE, so the floor lines can still turn
    // lighting off.
    light->setStateSetModes(*state, osg::StateAttribute::ON);
    state->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    return light;
}
