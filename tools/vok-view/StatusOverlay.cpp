/*
 * Builds a second camera that draws three text lines and a dark band over the finished scene. The
 * constructor sets up everything once; afterwards only the two changeable texts and the window
 * size are updated. Resize keeps one drawing unit equal to one pixel, so the positions given to
 * Line are pixels from the lower left corner.
 */
#include "StatusOverlay.h"

#include <osg/Geode>
#include <osg/Geometry>

#include "TextFont.h"

namespace {
osg::ref_ptr<osgText::Text> Line(float y, float size, const osg::Vec4& colour) {
    osg::ref_ptr<osgText::Text> text = new osgText::Text;
    text->setCharacterSize(size);
    text->setPosition(osg::Vec3(10.0f, y, 0));
    text->setColor(colour);
    // Marks the text as changing at run time, so OpenSceneGraph's threaded drawing finishes with
    // it before the next update alters it.
    text->setDataVariance(osg::Object::DYNAMIC);
    text->setFont(TextFont::Get());
    return text;
}

// A translucent dark band across the bottom of the window, under the text.
osg::ref_ptr<osg::Geometry> Band(int width, float height) {
    // The 2D projection shows depths from -1 to 1, so the band at -0.5 lies inside it and behind
    // the text at 0.
    osg::ref_ptr<osg::Geometry> band = osg::createTexturedQuadGeometry(
        osg::Vec3(0, 0, -0.5f), osg::Vec3(float(width), 0, 0), osg::Vec3(0, height, 0));
    osg::ref_ptr<osg::Vec4Array> colour = new osg::Vec4Array;
    colour->push_back(osg::Vec4(0, 0, 0, 0.55f));
    band->setColorArray(colour, osg::Array::BIND_OVERALL);
    osg::StateSet* state = band->getOrCreateStateSet();
    state->setMode(GL_BLEND, osg::StateAttribute::ON);
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    return band;
}
}  // namespace

StatusOverlay::StatusOverlay(int width, int height)
    : _camera(new osg::Camera),
      _note(Line(50.0f, 14.0f, osg::Vec4(1, 0.75f, 0.55f, 1))),
      _status(Line(28.0f, 16.0f, osg::Vec4(1, 1, 0.85f, 1))),
      _keys(Line(8.0f, 12.0f, osg::Vec4(0.85f, 0.9f, 1, 1))) {
    _camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    _camera->setViewMatrix(osg::Matrixd::identity());
    // Only depth is cleared; clearing colour as well would wipe out the scene under the overlay.
    _camera->setClearMask(GL_DEPTH_BUFFER_BIT);
    _camera->setRenderOrder(osg::Camera::POST_RENDER);
    // Mouse events stay with the scene's camera instead of being taken by the overlay.
    _camera->setAllowEventFocus(false);
    _camera->setRenderOrder(osg::Camera::POST_RENDER, 100);
    _keys->setText(
        "head: arrows PgUp PgDn, J L I K, right/middle drag | model: WSAD QE +-, left drag, "
        "wheel | slot 1-9 0 | C capture | R restore | N P next/prev | G fly/jump | T tour | "
        "M snaps | F filter | Home | Esc");
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    // Far wider than usual windows, so Resize need not rebuild the band; the viewport cuts off the
    // rest.
    geode->addDrawable(Band(16384, float(kBandHeight)));
    geode->addDrawable(_note);
    geode->addDrawable(_status);
    geode->addDrawable(_keys);
    osg::StateSet* state = geode->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    _camera->addChild(geode);
    Resize(width, height);
}

void StatusOverlay::Resize(int width, int height) {
    _camera->setViewport(0, 0, width, height);
    _camera->setProjectionMatrixAsOrtho2D(0, width, 0, height);
}

void StatusOverlay::SetNote(const std::string& line) {
    // Names may hold letters beyond ASCII; without the encoding each byte would show as a letter
    // of its own.
    _note->setText(line, osgText::String::ENCODING_UTF8);
}

void StatusOverlay::SetStatus(const std::string& line) {
    _status->setText(line, osgText::String::ENCODING_UTF8);
}
