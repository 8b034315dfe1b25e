/*
 * Draws stored snaps in the model as coloured outlines with a name label each. Of turns a snap
 * into a marker in model coordinates, and Build makes line geometry from the markers and adds a
 * LabelLayer. The lines are fixed once built, but the labels are laid out anew at each cull: the
 * layer projects each head into the viewport, lets PlaceLabels find places that do not overlap,
 * and moves that camera's own texts there. Marker order is shared by all the parallel arrays, so
 * index i means the same marker throughout.
 */
#include "SnapMarkers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <osg/Camera>
#include <osg/CullStack>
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

osg::Vec4 OsgColour(int slot) {
    const Vector3d c = SnapMarkers::Colour(slot);
    return osg::Vec4(float(c.x()), float(c.y()), float(c.z()), 1);
}

// The boxes overlap when they do so on both axes, each widened by the gap. The comparisons are
// strict, so labels exactly kLabelGap apart count as free of each other.
bool Overlap(const SnapMarkers::Placed& a, const SnapMarkers::Label& la,
             const SnapMarkers::Placed& b, const SnapMarkers::Label& lb) {
    const double g = SnapMarkers::kLabelGap;
    return a.x < b.x + lb.width + g && b.x < a.x + la.width + g && a.y < b.y + lb.height + g &&
           b.y < a.y + la.height + g;
}

// The labels of one camera: a text per marker in an orthographic camera of the viewport's
// pixels, nested in the camera that draws it.
struct CameraLabels {
    osg::ref_ptr<osg::Camera> camera;
    // In marker order, so that texts[i] takes the place computed for label i.
    std::vector<osg::ref_ptr<osgText::Text>> texts;
};

// Lays the labels out for each camera that culls it, in that camera's viewport, from where each
// marker's head lands in it.
class LabelLayer : public osg::Node {
public:
    // Measures each label once with a text that is then dropped; the texts that are drawn come
    // from For, one set per camera. Sizes are in pixels because the drawing camera maps one unit
    // to one pixel.
    explicit LabelLayer(const std::vector<SnapMarkers::Marker>& markers) {
        setCullingActive(false);
        for (const SnapMarkers::Marker& marker : markers) {
            _anchors.push_back(Osg(marker.head));
            osg::ref_ptr<osgText::Text> text = NewText(marker);
            const osg::BoundingBox box = text->getBoundingBox();
            SnapMarkers::Label label;
            label.width = box.valid() ? box.xMax() - box.xMin() : 0;
            label.height = box.valid() ? box.yMax() - box.yMin() : 0;
            _labels.push_back(label);
            // The box's lower left (its margin included) from the text's position.
            _offsets.push_back(box.valid() ? osg::Vec3(box.xMin(), box.yMin(), 0) : osg::Vec3());
            _markers.push_back(marker);
        }
    }

    // Only a cull traversal has the matrices and viewport needed here, so other visitors pass
    // without reaching the label cameras.
    void traverse(osg::NodeVisitor& visitor) override {
        osg::CullStack* cull = visitor.asCullStack();
        if (!cull || _markers.empty() || visitor.getNodePath().empty()) return;
        const osg::Viewport* viewport = cull->getViewport();
        if (!viewport || !cull->getModelViewMatrix() || !cull->getProjectionMatrix()) return;
        const double width = viewport->width(), height = viewport->height();
        // OpenSceneGraph multiplies row vectors from the left, so the model-view matrix comes
        // first.
        const osg::Matrixd toClip = *cull->getModelViewMatrix() * *cull->getProjectionMatrix();
        // A copy, because visibility and anchor differ per camera while the measured sizes stay.
        std::vector<SnapMarkers::Label> labels = _labels;
        for (size_t i = 0; i < labels.size(); ++i) {
            const osg::Vec4d clip = osg::Vec4d(_anchors[i], 1.0) * toClip;
            // A head behind the eye has w of zero or less; dividing by it would mirror the point
            // into the picture or fail, so its label is left out.
            labels[i].visible = clip.w() > 0;
            if (!labels[i].visible) continue;
            // Maps -1..1 to pixels: x/w = 0.5 in a viewport 800 wide gives 1.5 * 800 / 2 = 600. A
            // head outside the view gives a value outside the viewport, which PlaceLabels pulls to
            // the edge.
            labels[i].anchor = {(clip.x() / clip.w() + 1) * width / 2,
                                (clip.y() / clip.w() + 1) * height / 2};
        }
        const std::vector<SnapMarkers::Placed> placed =
            SnapMarkers::PlaceLabels(labels, width, height);
        // Keyed by the first node of the path, so views culled from different cameras do not move
        // each other's texts.
        CameraLabels& mine = For(visitor.getNodePath().front());
        mine.camera->setProjectionMatrixAsOrtho2D(0, width, 0, height);
        for (size_t i = 0; i < placed.size(); ++i) {
            mine.texts[i]->setNodeMask(placed[i].shown ? ~0u : 0u);
            // The placed point is the lower left of the box with its margin, not the text's own
            // position, hence the offset.
            mine.texts[i]->setPosition(osg::Vec3(float(placed[i].x), float(placed[i].y), 0) -
                                       _offsets[i]);
        }
        // The label camera is not a child of this node, so it is reached only by passing the
        // visitor on here.
        mine.camera->accept(visitor);
    }

private:
    // Used for measuring and for drawing alike; a change of font, size or margin therefore keeps
    // the layout and the picture in step.
    static osg::ref_ptr<osgText::Text> NewText(const SnapMarkers::Marker& marker) {
        osg::ref_ptr<osgText::Text> text = new osgText::Text;
        text->setFont(TextFont::Get());
        text->setCharacterSize(float(SnapMarkers::kLabelPixels));
        text->setAxisAlignment(osgText::Text::XY_PLANE);
        text->setAlignment(osgText::Text::LEFT_BOTTOM);
        text->setColor(OsgColour(marker.slot));
        text->setDrawMode(osgText::Text::TEXT | osgText::Text::FILLEDBOUNDINGBOX);
        text->setBoundingBoxColor(osg::Vec4(0.05f, 0.05f, 0.06f, 0.72f));
        text->setBoundingBoxMargin(2.0f);
        text->setText(std::to_string(marker.slot) + ": " + marker.name,
                      osgText::String::ENCODING_UTF8);
        return text;
    }

    // Makes a camera's labels on first use. The reference stays valid when further cameras are
    // added, since std::map does not move its elements.
    CameraLabels& For(const osg::Node* camera) {
        CameraLabels& labels = _cameras[camera];
        if (labels.camera) return labels;
        labels.camera = new osg::Camera;
        // The absolute frame keeps the scene's transforms out, so that text positions are plain
        // viewport pixels.
        labels.camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
        labels.camera->setRenderOrder(osg::Camera::NESTED_RENDER);
        labels.camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        // Nothing is cleared, as the labels go over the picture already drawn.
        labels.camera->setClearMask(0);
        labels.camera->setViewMatrix(osg::Matrixd::identity());
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        for (const SnapMarkers::Marker& marker : _markers) {
            labels.texts.push_back(NewText(marker));
            geode->addDrawable(labels.texts.back());
        }
        osg::StateSet* state = geode->getOrCreateStateSet();
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
        state->setMode(GL_BLEND, osg::StateAttribute::ON);
        state->setAttributeAndModes(new osg::Depth(osg::Depth::ALWAYS, 0, 1, false));
        // A higher bin than the marker lines' 100, so labels are drawn after them.
        state->setRenderBinDetails(110, "RenderBin");
        labels.camera->addChild(geode);
        return labels;
    }

    std::vector<SnapMarkers::Marker> _markers;
    std::vector<osg::Vec3> _anchors, _offsets;
    std::vector<SnapMarkers::Label> _labels;
    std::map<const osg::Node*, CameraLabels> _cameras;
};
}  // namespace

// Returns false, leaving marker untouched, for a snap whose values cannot make a drawable marker.
// The outline takes its pose from the snap but its size from the main screen of the room passed
// in.
bool SnapMarkers::Of(int slot, const std::string& name, const VOKImmersiveSnap& snap,
                     const Room& room, Marker& marker) {
    const Vector3d centre = In(snap._screenPositionInModel);
    const Vector3d right = In(snap._screenInModelOrientation[0]);
    const Vector3d up = In(snap._screenInModelOrientation[1]);
    const Vector3d head = In(snap._userPositionInModel);
    const Vector3d look = In(snap._userOrientationInModel[2]);
    const double scale = snap._scaleFromVirtualToReal;
    if (!centre.allFinite() || !right.allFinite() || !up.allFinite() || !head.allFinite() ||
        !look.allFinite() || !(scale > 0) || !std::isfinite(scale))
        return false;
    // Shorter vectors have no dependable direction to normalise.
    if (!(right.norm() > 1e-6) || !(up.norm() > 1e-6) || !(look.norm() > 1e-6)) return false;
    const Room::Screen& main = room.MainScreen();
    // scale turns metres into model units: a main screen 3 m wide at scale 100 has its side edges
    // 150 units from the centre.
    const Vector3d halfWidth = 0.5 * scale * main.Width() * right.normalized();
    const Vector3d halfHeight = 0.5 * scale * main.Height() * up.normalized();
    Marker m;
    m.slot = slot;
    m.name = name;
    // The corners run round the outline from the lower left; Build joins neighbours and takes 0
    // and 2 as a diagonal.
    m.corners[0] = centre - halfWidth - halfHeight;
    m.corners[1] = centre + halfWidth - halfHeight;
    m.corners[2] = centre + halfWidth + halfHeight;
    m.corners[3] = centre - halfWidth + halfHeight;
    m.head = head;
    m.look = look.normalized();
    m.headSize = kHeadSize * scale;
    marker = m;
    return true;
}

osg::ref_ptr<osg::Node> SnapMarkers::Build(const std::vector<Marker>& markers) {
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    for (const Marker& marker : markers) {
        const osg::Vec4 colour = OsgColour(marker.slot);
        osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
        osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
        // The screen's outline.
        for (int i = 0; i < 4; ++i) {
            points->push_back(Osg(marker.corners[i]));
            // The remainder closes the outline: corner 3 joins corner 0.
            points->push_back(Osg(marker.corners[(i + 1) % 4]));
        }
        // The head: a small cross, a line the way it looked, and a line to the screen's centre.
        const double s = marker.headSize;
        // The cross lies along the model's axes; only the look line shows how the head was turned.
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
        // GL_LINES takes the points in pairs: 8 for the outline, 6 for the cross and 4 for the two
        // lines make 18, or 9 segments.
        lines->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, GLsizei(points->size())));
        geode->addDrawable(lines);
    }
    osg::StateSet* state = geode->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    state->setAttribute(new osg::LineWidth(2.0f));
    // The depth test always passes and writes nothing, so markers show through the model and do
    // not hide what is drawn later.
    state->setAttributeAndModes(new osg::Depth(osg::Depth::ALWAYS, 0, 1, false));
    state->setRenderBinDetails(100, "RenderBin");
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->setCullingActive(false);
    group->addChild(geode);
    if (!markers.empty()) group->addChild(new LabelLayer(markers));
    return group;
}

Vector3d SnapMarkers::Colour(int slot) {
    // Ten hues apart enough to tell on the sky, the ground and the dark label box.
    static const Vector3d kColours[] = {
        {1.00, 0.84, 0.00},  // 1 gold
        {0.00, 0.85, 1.00},  // 2 sky blue
        {1.00, 0.30, 0.85},  // 3 magenta
        {0.30, 1.00, 0.30},  // 4 green
        {1.00, 0.50, 0.05},  // 5 orange
        {0.55, 0.60, 1.00},  // 6 periwinkle
        {1.00, 0.15, 0.15},  // 7 red
        {1.00, 1.00, 1.00},  // 8 white
        {0.20, 0.80, 0.65},  // 9 teal
        {0.85, 0.65, 0.40},  // 10 tan
    };
    // Wraps any slot into the table, also below 1: slot 11 gives index 0 (gold), slot 0 gives -1,
    // then 9 (tan).
    return kColours[((slot - 1) % 10 + 10) % 10];
}

// Places labels greedily in the order given: an earlier label is never moved for a later one, and
// one that finds no free place stays hidden.
std::vector<SnapMarkers::Placed> SnapMarkers::PlaceLabels(const std::vector<Label>& labels,
                                                          double width, double height) {
    std::vector<Placed> placed(labels.size());
    std::vector<size_t> shown;
    auto free = [&](const Placed& p, size_t i) {
        for (size_t j : shown)
            if (Overlap(p, labels[i], placed[j], labels[j])) return false;
        return true;
    };
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& label = labels[i];
        const double w = label.width, h = label.height;
        // The negated comparisons also reject NaN sizes. A label that passes fits the viewport,
        // which keeps the upper limits of the clamps in at from falling below 0.
        if (!label.visible || !(w <= width) || !(h <= height) || !label.anchor.allFinite())
            continue;
        // A head outside the viewport gets its label near the closest edge point.
        const double ax = std::clamp(label.anchor.x(), 0.0, width);
        const double ay = std::clamp(label.anchor.y(), 0.0, height);
        auto at = [&](double x, double y) {
            Placed p;
            p.shown = true;
            p.x = std::clamp(x, 0.0, width - w);
            p.y = std::clamp(y, 0.0, height - h);
            return p;
        };
        // Beside the anchor, right then left of it, stepping up and down a line at a time.
        Placed best;
        // Enough steps to cross the whole height from any anchor: 600 pixels at 20 per line give
        // 31 lines each way.
        const int lines = int(height / (h + kLabelGap)) + 1;
        for (int k = 0; k <= 2 * lines && !best.shown; ++k) {
            // Alternates outwards from the anchor: k = 0, 1, 2, 3, 4 gives steps 0, 1, -1, 2, -2,
            // so nearer lines are tried first.
            const int step = k % 2 ? (k + 1) / 2 : -(k / 2);
            const double y = ay + kLabelGap + step * (h + kLabelGap);
            for (const double x : {ax + kLabelGap, ax - kLabelGap - w}) {
                const Placed p = at(x, y);
                if (free(p, i)) {
                    best = p;
                    break;
                }
            }
        }
        // Else the free place nearest the anchor, on a grid over the viewport.
        double nearest = std::numeric_limits<double>::infinity();
        // At least one pixel, so that the grid loops advance in useful steps even for a tiny
        // label.
        const double dx = std::max(1.0, (w + kLabelGap) / 4),
                     dy = std::max(1.0, (h + kLabelGap) / 2);
        for (double y = 0; !best.shown && y <= height - h; y += dy)
            for (double x = 0; x <= width - w; x += dx) {
                const Placed p = at(x, y);
                const double d = std::hypot(p.x + w / 2 - ax, p.y + h / 2 - ay);
                // The cheap distance test comes first and spares the overlap search. Being strict,
                // it keeps the earlier of two equally near places, the lower one or, in a row, the
                // left one.
                if (d < nearest && free(p, i)) {
                    nearest = d;
                    placed[i] = p;
                }
            }
        if (best.shown) placed[i] = best;
        // Only shown labels block later ones; hidden ones take up no room.
        if (placed[i].shown) shown.push_back(i);
    }
    return placed;
}
