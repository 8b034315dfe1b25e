/*
 * Turns snaps into markers drawn in the model. Of checks a snap's numbers and works out the
 * screen's corners, head and look direction in model coordinates; Build then makes line geometry
 * and a label for each marker, all in one geode whose state draws them over the scene. Build
 * relies on the corner order that Of sets. An empty list gives an empty geode, not null.
 */
#include "SnapMarkers.h"

#include <cmath>
#include <osg/Depth>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LineWidth>
#include <osgText/Text>

#include "TextFont.h"
#include "VOKImmersiveSnap.h"

namespace {
using Eigen::Vector3d;

template <class V>
Vector3d In(const V& v) {
    return {v.x, v.y, v.z};
}

osg::Vec3 Osg(const Vector3d& v) {
    return osg::Vec3(float(v.x()), float(v.y()), float(v.z()));
}

// A distinct colour per slot.
osg::Vec4 Colour(int slot) {
    static const osg::Vec4 kColours[] = {{1.0f, 0.85f, 0.2f, 1},
                                         {0.3f, 0.9f, 1.0f, 1},
                                         {1.0f, 0.45f, 0.8f, 1},
                                         {0.5f, 1.0f, 0.4f, 1},
                                         {1.0f, 0.6f, 0.3f, 1}};
    // Slots 1 to 5 take the five colours in turn and slot 6 starts again with the first. Adding
    // 50, a multiple of 5, does not change the colour but keeps the index from going negative for
    // slots down to -49.
    return kColours[(slot - 1 + 50) % 5];
}
}  // namespace

bool SnapMarkers::Of(int slot, const std::string& name, const VOKImmersiveSnap& snap,
                     const Room& room, Marker& marker) {
    const Vector3d centre = In(snap._screenPositionInModel);
    const Vector3d right = In(snap._screenInModelOrientation[0]);
    const Vector3d up = In(snap._screenInModelOrientation[1]);
    const Vector3d head = In(snap._userPositionInModel);
    const Vector3d look = In(snap._userOrientationInModel[2]);
    const double scale = snap._scaleFromVirtualToReal;
    // A NaN or infinite value would spread into the vertices, so such a snap gets no marker. The
    // scale must also be positive, as it sizes both the outline and the head.
    if (!centre.allFinite() || !right.allFinite() || !up.allFinite() || !head.allFinite() ||
        !look.allFinite() || !(scale > 0) || !std::isfinite(scale))
        return false;
    // These three vectors are normalized below, so they need a usable length; they need not be
    // unit vectors.
    if (!(right.norm() > 1e-6) || !(up.norm() > 1e-6) || !(look.norm() > 1e-6)) return false;
    const Room::Screen& main = room.MainScreen();
    // The outline takes its size from the given room's main screen and only its pose and scale
    // from the snap. For the desk's 0.6 m wide monitor at scale 10, half the width is 3 model
    // units.
    const Vector3d halfWidth = 0.5 * scale * main.Width() * right.normalized();
    const Vector3d halfHeight = 0.5 * scale * main.Height() * up.normalized();
    Marker m;
    m.slot = slot;
    m.name = name;
    // Corners go round from the lower left: lower right, upper right, upper left. Build needs this
    // order for the outline, for the centre (the middle of 0 and 2) and for the up direction (from
    // 0 to 3).
    m.corners[0] = centre - halfWidth - halfHeight;
    m.corners[1] = centre + halfWidth - halfHeight;
    m.corners[2] = centre + halfWidth + halfHeight;
    m.corners[3] = centre - halfWidth + halfHeight;
    m.head = head;
    m.look = look.normalized();
    m.headSize = kHeadSize * scale;
    // Assigned only once everything is computed, so a refused snap leaves the caller's marker
    // untouched.
    marker = m;
    return true;
}

osg::ref_ptr<osg::Node> SnapMarkers::Build(const std::vector<Marker>& markers) {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    for (const Marker& marker : markers) {
        const osg::Vec4 colour = Colour(marker.slot);
        osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
        // The screen's outline.
        for (int i = 0; i < 4; ++i) {
            // GL_LINES takes vertices in pairs, so each corner is pushed twice, as the end of one
            // edge and the start of the next; the modulus closes the outline from corner 3 to 0.
            points->push_back(Osg(marker.corners[i]));
            points->push_back(Osg(marker.corners[(i + 1) % 4]));
        }
        // The head: a small cross, a line the way it looked, and a line to the screen's centre.
        const double s = marker.headSize;
        for (int axis = 0; axis < 3; ++axis) {
            Vector3d d = Vector3d::Zero();
            d[axis] = s;
            points->push_back(Osg(marker.head - d));
            points->push_back(Osg(marker.head + d));
        }
        points->push_back(Osg(marker.head));
        points->push_back(Osg(marker.head + 3 * s * marker.look));
        const Vector3d centre = 0.5 * (marker.corners[0] + marker.corners[2]);
        points->push_back(Osg(marker.head));
        points->push_back(Osg(centre));
        lines->setVertexArray(points);
        osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
        colours->push_back(colour);
        lines->setColorArray(colours, osg::Array::BIND_OVERALL);
        // The count is read after the last point is added: 8 for the outline, 6 for the cross and
        // 2 for each of the two lines, 18 in all.
        lines->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, GLsizei(points->size())));
        geode->addDrawable(lines);

        osg::ref_ptr<osgText::Text> label = new osgText::Text;
        label->setFont(TextFont::Get());
        label->setText(std::to_string(marker.slot) + ": " + marker.name,
                       osgText::String::ENCODING_UTF8);
        label->setColor(colour);
        // Text size follows the head's size, hence the snap's scale, so the label keeps its
        // proportion to the cross.
        label->setCharacterSize(float(2.5 * s));
        label->setAxisAlignment(osgText::Text::SCREEN);
        const Vector3d up = (marker.corners[3] - marker.corners[0]).normalized();
        label->setPosition(Osg(marker.head + 1.5 * s * up));
        geode->addDrawable(label);
    }
    osg::StateSet* state = geode->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    state->setAttribute(new osg::LineWidth(2.0f));
    // The depth test always passes and depth is not written, so markers show through the model and
    // do not hide what is drawn later.
    state->setAttributeAndModes(new osg::Depth(osg::Depth::ALWAYS, 0, 1, false));
    // The high bin number draws the markers after the bins with lower numbers; without it,
    // geometry drawn later could cover them, as they leave no depth behind.
    state->setRenderBinDetails(100, "RenderBin");
    return geode;
}
