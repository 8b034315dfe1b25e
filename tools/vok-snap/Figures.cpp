/*
 * Turns head poses, viewpoints and stored snaps into shapes appended to a scene, which the caller
 * adds to a picture. AddSnap and AddViewpoint each reduce their input to an eye, a screen centre
 * and two screen axes for AddScreenAndFrustum; AddSnap also draws the head through SnapHead and
 * AddHead. Directions are normalised before use, so only the constants and the given screen size
 * set the drawn lengths. The legend is added separately and must be asked for with the same choice
 * of reference as the shapes.
 */
#include "Figures.h"

#include <cmath>

namespace figures {

const SvgStyle kHeadX{"#d62728", 2.0, false, false, 1.0};
const SvgStyle kHeadUp{"#2ca02c", 2.0, false, false, 1.0};
const SvgStyle kHeadLook{"#1f77b4", 2.0, false, false, 1.0};
const SvgStyle kScreen{"#7b3294", 2.0, false, true, 1.0};
const SvgStyle kProjection{"#e08214", 1.5, true, false, 1.0};
const SvgStyle kReference{"#888888", 1.5, true, false, 1.0};

namespace {
constexpr float kHeadRadius = 0.12f;
constexpr float kAxisLength = 0.55f;

// Scales v to length 1, so (3, 0, 4) becomes (0.6, 0, 0.8). The sum is taken in double so that
// squaring large floats does not overflow. A zero vector comes back unchanged instead of dividing
// by zero, and its arrow then has no length.
VOKMathVectorf Unit(const VOKMathVectorf& v) {
    const double n = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    return n > 0 ? VOKMathVectorf(float(v.x / n), float(v.y / n), float(v.z / n)) : v;
}

SvgShape Shape(SvgShape::Kind kind, std::vector<VOKMathVectorf> points, const SvgStyle& style) {
    SvgShape shape;
    shape.kind = kind;
    shape.points = std::move(points);
    shape.style = style;
    return shape;
}

// Works on its own copy, so the shared style constants stay as they are.
SvgStyle Faint(SvgStyle style) {
    style.opacity = 0.35;
    return style;
}
}  // namespace

void AddHead(SvgScene& scene, const HeadPose& head, bool faint) {
    const VOKMathVectorf& p = head.position;
    SvgStyle outline{"#444444", 1.5, false, true, 1.0};
    auto style = [&](const SvgStyle& s) { return faint ? Faint(s) : s; };
    SvgShape circle = Shape(SvgShape::Kind::Circle, {p}, style(outline));
    circle.radius = kHeadRadius;
    scene.shapes.push_back(circle);
    scene.shapes.push_back(
        Shape(SvgShape::Kind::Arrow, {p, p + kAxisLength * Unit(head.x)}, style(kHeadX)));
    scene.shapes.push_back(
        Shape(SvgShape::Kind::Arrow, {p, p + kAxisLength * Unit(head.up)}, style(kHeadUp)));
    // The look arrow is 1.4 times as long as the other two, 0.77 against 0.55 model units.
    scene.shapes.push_back(Shape(
        SvgShape::Kind::Arrow, {p, p + (1.4f * kAxisLength) * Unit(head.look)}, style(kHeadLook)));
}

void AddScreenAndFrustum(SvgScene& scene, const VOKMathVectorf& eye, const VOKMathVectorf& centre,
                         const VOKMathVectorf& right, const VOKMathVectorf& up,
                         const VOKMathVectorf& size, const SvgStyle& style) {
    const VOKMathVectorf r = (size.x / 2) * Unit(right), u = (size.y / 2) * Unit(up);
    // The corners go round the rectangle; another order would make the polygon cross itself. With
    // size 2.4 x 1.5 they lie 1.2 along right and 0.75 along up from the centre.
    const std::vector<VOKMathVectorf> corners{centre - r - u, centre + r - u, centre + r + u,
                                              centre - r + u};
    scene.shapes.push_back(Shape(SvgShape::Kind::Polygon, corners, style));
    SvgStyle frustum = style;
    frustum.width = 1.0;
    frustum.opacity *= 0.6;
    frustum.dashed = style.dashed;
    for (const VOKMathVectorf& corner : corners)
        scene.shapes.push_back(Shape(SvgShape::Kind::Line, {eye, corner}, frustum));
    // A dashed style marks a reference figure, whose ray and eye keep that one style; otherwise
    // they take the projection colour and the black that the legend names.
    SvgStyle ray = style.dashed ? style : kProjection;
    scene.shapes.push_back(Shape(SvgShape::Kind::Line, {eye, centre}, ray));
    SvgStyle dot = style.dashed ? style : SvgStyle{"#000000", 1, false, true, 1};
    scene.shapes.push_back(Shape(SvgShape::Kind::Dot, {eye}, dot));
}

void AddViewpoint(SvgScene& scene, const ViewpointState& v, const VOKMathVectorf& size) {
    // The depth gained along view for each unit of projection, so focus / d steps reach the plane.
    // With view (0, 0, -1), projection (0.6, 0, -0.8) and focus 2, d is 0.8 and the centre is eye
    // + 2.5 * projection, or eye + (1.5, 0, -2).
    const float d = v.projection * v.view;
    // The screen centre, as capture finds it; straight ahead when the ray misses the plane.
    const VOKMathVectorf centre =
        std::fabs(d) > 1e-6f ? v.eye + (v.focus / d) * v.projection : v.eye + v.focus * v.view;
    AddScreenAndFrustum(scene, v.eye, centre, v.right, v.up, size, kScreen);
}

// The values are given by position and must follow the order HeadPose expects. AddHead does not
// use the scale, so the head is drawn equally large for every snap.
HeadPose SnapHead(const VOKImmersiveSnap& snap) {
    return HeadPose{snap._userPositionInModel, AsVector(snap._userOrientationInModel[0]),
                    AsVector(snap._userOrientationInModel[1]),
                    AsVector(snap._userOrientationInModel[2]), snap._scaleFromVirtualToReal};
}

void AddSnap(SvgScene& scene, const VOKImmersiveSnap& snap, const VOKMathVectorf& size,
             bool asReference) {
    AddScreenAndFrustum(scene, snap._userPositionInModel, snap._screenPositionInModel,
                        AsVector(snap._screenInModelOrientation[0]),
                        AsVector(snap._screenInModelOrientation[1]), size,
                        asReference ? kReference : kScreen);
    AddHead(scene, SnapHead(snap), asReference);
}

void AddLegend(SvgPicture& picture, bool withReference) {
    picture.AddLegend(kHeadX, "head x axis");
    picture.AddLegend(kHeadUp, "head up (its y axis)");
    picture.AddLegend(kHeadLook, "head look direction (opposite of its z axis)");
    picture.AddLegend(kScreen, "screen rectangle and the frustum from the eye (black dot) to it");
    picture.AddLegend(kProjection, "projection direction: eye to screen centre");
    if (withReference)
        picture.AddLegend(kReference, "the snap: its head and screen, for reference");
}

}  // namespace figures
