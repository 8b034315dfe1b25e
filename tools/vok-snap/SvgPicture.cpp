/*
 * Lays scenes out as columns of two panels, plan above side, and writes them as one SVG text.
 * Render measures the page first, then the head, the two rows and the foot append to one stream
 * using those measurements. Each row derives a scale and centre from the points of all scenes, and
 * a Mapping per column turns model coordinates into pixels. Arrowheads are shared markers, defined
 * once per colour in the head and referred to by id from the arrows. SVG paints in document order,
 * so the order of writing is also the order of layers.
 */
#include "SvgPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "TextFormat.h"

namespace {
constexpr double kPanelWidth = 300, kPanelHeight = 240, kGap = 20, kMargin = 20;
constexpr double kTitleHeight = 40, kColumnTitle = 22, kRowTitle = 18, kLegendLine = 20;
constexpr double kLeft = kMargin + 60;  // the first column, after the row titles

struct Bounds {
    // The limits start inverted, so the first point added sets all four.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void Add(double x, double y) {
        // One infinite or NaN coordinate would spoil the scale and centre of the whole row, so
        // such a point is left out.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // True until a point is added, as infinity <= -infinity is false. Testing x is enough because
    // Add updates both axes together.
    bool Empty() const { return !(minX <= maxX); }
};

// The page axes of a view: plan (x, y), side (y, z).
struct View {
    // When set, x is dropped and y, z are drawn; otherwise z is dropped and x, y are drawn.
    bool side;
    double U(const VOKMathVectorf& p) const { return side ? p.y : p.x; }
    double V(const VOKMathVectorf& p) const { return side ? p.z : p.y; }
};

// Model (u, v) to page pixels inside one panel.
struct Mapping {
    double scale, centreU, centreV, left, top;
    // With left 80, scale 60 and centreU 1, u = 2 lands at 80 + 150 + 60 = 290.
    double X(double u) const { return left + kPanelWidth / 2 + (u - centreU) * scale; }
    // Page y grows downwards while v grows upwards, hence the subtraction: with top 82, scale 60
    // and centreV 0, v = 1 lands at 82 + 120 - 60 = 142.
    double Y(double v) const { return top + kPanelHeight / 2 - (v - centreV) * scale; }
};

// One decimal is enough for pixels. A value that is not finite becomes 0.0, since "nan" or "inf"
// would not be a valid SVG number.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(value) ? value : 0.0);
    return buffer;
}

// The closed argument says whether the shape has an inside; without it the style's filled flag has
// no effect.
std::string StyleAttributes(const SvgStyle& style, bool closed) {
    std::string a = " stroke=\"" + style.colour + "\" stroke-width=\"" + Number(style.width) + "\"";
    // The fill is always written, because SVG fills shapes with black when the attribute is
    // absent.
    a += " fill=\"" + std::string(closed && style.filled ? style.colour : "none") + "\"";
    if (closed && style.filled) a += " fill-opacity=\"0.15\"";
    if (style.dashed) a += " stroke-dasharray=\"6 4\"";
    if (style.opacity < 1) a += " opacity=\"" + Number(style.opacity) + "\"";
    return a;
}

// A line, with an arrowhead for an arrow long enough on the page to point anywhere.
void DrawLine(std::ostringstream& out, const SvgShape& shape, const View& view, const Mapping& m) {
    const auto& pts = shape.points;
    // Exactly the first two points are used; a shape with fewer draws nothing.
    if (pts.size() < 2) return;
    // Kept as unrounded numbers, not text, because the arrowhead test below needs the length on
    // the page.
    const double x0 = m.X(view.U(pts[0])), y0 = m.Y(view.V(pts[0]));
    const double x1 = m.X(view.U(pts[1])), y1 = m.Y(view.V(pts[1]));
    out << "<line x1=\"" << Number(x0) << "\" y1=\"" << Number(y0) << "\" x2=\"" << Number(x1)
        << "\" y2=\"" << Number(y1) << "\"" << StyleAttributes(shape.style, false);
    // An axis seen nearly end-on is too short on the page to point anywhere: no head.
    if (shape.kind == SvgShape::Kind::Arrow && std::hypot(x1 - x0, y1 - y0) > 8)
        out << " marker-end=\"url(#head-" << shape.style.colour.substr(1) << ")\"";
    out << "/>\n";
}

void DrawShape(std::ostringstream& out, const SvgShape& shape, const View& view, const Mapping& m) {
    auto x = [&](const VOKMathVectorf& p) { return Number(m.X(view.U(p))); };
    auto y = [&](const VOKMathVectorf& p) { return Number(m.Y(view.V(p))); };
    const auto& pts = shape.points;
    // Every kind below reads at least the first point.
    if (pts.empty()) return;
    switch (shape.kind) {
        case SvgShape::Kind::Line:
        case SvgShape::Kind::Arrow:
            DrawLine(out, shape, view, m);
            break;
        case SvgShape::Kind::Polygon:
            out << "<polygon points=\"";
            for (std::size_t i = 0; i < pts.size(); ++i)
                out << (i ? " " : "") << x(pts[i]) << "," << y(pts[i]);
            out << "\"" << StyleAttributes(shape.style, true) << "/>\n";
            break;
        case SvgShape::Kind::Circle:
            // The radius scales with the model but never falls below 2 pixels, so a tiny circle
            // stays visible: radius 0.01 at scale 60 would be 0.6 and is drawn as 2.
            out << "<circle cx=\"" << x(pts[0]) << "\" cy=\"" << y(pts[0]) << "\" r=\""
                << Number(std::max(2.0, shape.radius * m.scale)) << "\""
                << StyleAttributes(shape.style, true) << "/>\n";
            break;
        case SvgShape::Kind::Dot:
            // A dot marks a place, not a size, so its radius is in pixels and does not follow the
            // scale.
            out << "<circle cx=\"" << x(pts[0]) << "\" cy=\"" << y(pts[0]) << "\" r=\"3.5\" fill=\""
                << shape.style.colour << "\"/>\n";
            break;
        case SvgShape::Kind::Label:
            // Shifted 5 pixels right and 5 up, so that the text does not cover the point it names.
            out << "<text x=\"" << Number(m.X(view.U(pts[0])) + 5) << "\" y=\""
                << Number(m.Y(view.V(pts[0])) - 5) << "\" font-size=\"11\" fill=\""
                << shape.style.colour << "\">" << XmlEscaped(shape.text) << "</text>\n";
            break;
    }
}

// The colours that need an arrowhead marker, in order of first use. Each appears once because it
// becomes a marker id, and ids must be unique within a document.
std::vector<std::string> Colours(const std::vector<SvgScene>& scenes,
                                 const std::vector<std::pair<SvgStyle, std::string>>& legend) {
    std::vector<std::string> colours;
    auto add = [&](const std::string& c) {
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    };
    for (const SvgScene& scene : scenes)
        for (const SvgShape& shape : scene.shapes)
            if (shape.kind == SvgShape::Kind::Arrow) add(shape.style.colour);
    for (const auto& entry : legend) add(entry.first.colour);
    return colours;
}
// One scene in one view: its frame, a bar one model unit long, and its shapes.
void WritePanel(std::ostringstream& out, const SvgScene& scene, const View& view,
                const Mapping& m) {
    out << "<g>\n<rect x=\"" << Number(m.left) << "\" y=\"" << Number(m.top) << "\" width=\""
        << Number(kPanelWidth) << "\" height=\"" << Number(kPanelHeight)
        << "\" fill=\"#fafafa\" stroke=\"#cccccc\"/>\n";
    // A bar one model unit long to read distances by, and the page axes.
    const double bx = m.left + 10, by = m.top + 14;
    // The scale is pixels per model unit, so adding it to the bar's start gives a length of one
    // unit.
    out << "<line x1=\"" << Number(bx) << "\" y1=\"" << Number(by) << "\" x2=\""
        << Number(bx + m.scale) << "\" y2=\"" << Number(by)
        << "\" stroke=\"#555555\" stroke-width=\"2\"/>\n<text x=\"" << Number(bx + m.scale + 6)
        << "\" y=\"" << Number(by + 4) << "\" font-size=\"10\" fill=\"#555555\">1 unit; "
        << (view.side ? "y right, z up" : "x right, y up") << "</text>\n";
    // Drawn in the order they were added, so later shapes cover earlier ones.
    for (const SvgShape& shape : scene.shapes) DrawShape(out, shape, view, m);
    out << "</g>\n";
}

}  // namespace

// Decodes one character at a time and either copies its bytes, replaces it with an entity or
// substitutes it.
std::string XmlEscaped(const std::string& text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = text::DecodeUtf8(text, i, point);
        if (length == 0) {  // not UTF-8: a byte XML cannot carry
            out += kReplacement;
            // Only one byte is skipped, so decoding can pick up again at the next valid character.
            // The bytes E2 82 followed by "A" give two replacement characters and then the "A".
            ++i;
            continue;
        }
        switch (point) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 has no C0 controls but tab and line ends (a line end would break the
                // text's line), and U+FFFE and U+FFFF are not characters to it at all; the other
                // noncharacters and the C1 controls it discourages are replaced as well.
                if (point < 0x20)
                    out += ' ';
                else if ((point >= 0x7F && point <= 0x9F) || text::IsNoncharacter(point))
                    out += kReplacement;
                else
                    out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

void SvgPicture::AddLegend(const SvgStyle& style, const std::string& text) {
    _legend.emplace_back(style, text);
}

SvgPicture::Page SvgPicture::Measure() const {
    // At least one column is counted, which also keeps the unsigned columns - 1 from wrapping
    // round when there are no scenes. Two columns need 40 + 60 + 600 + 20 = 720 pixels, just the
    // minimum width; three need 1040.
    const std::size_t columns = std::max<std::size_t>(1, _scenes.size());
    Page page;
    // Wide enough for the legend and notes even with a single column.
    page.width = std::max(720.0, 2 * kMargin + 60 + columns * kPanelWidth + (columns - 1) * kGap);
    // This gives 20 + 40 + 22 = 82, leaving room for the page title and the column titles.
    page.panelsTop = kMargin + kTitleHeight + kColumnTitle;
    // Two panels and the row gap between them, then 16 pixels down to the captions' baseline: 82 +
    // 480 + 18 + 16 = 596.
    page.captionsTop = page.panelsTop + 2 * kPanelHeight + kRowTitle + 16;
    page.legendTop = page.captionsTop + kGap + 10;
    // Reserves one line for each legend entry and note. WriteFoot must advance by the same step,
    // or the last lines would run off the page.
    page.height = page.legendTop + (_legend.size() + _notes.size()) * kLegendLine + kMargin;
    return page;
}

void SvgPicture::WriteHead(std::ostringstream& out, const Page& page) const {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(page.width)
        << "\" height=\"" << Number(page.height) << "\" viewBox=\"0 0 " << Number(page.width) << " "
        << Number(page.height) << "\" font-family=\"sans-serif\">\n"
        << "<title>" << XmlEscaped(_title) << "</title>\n<defs>\n";
    // The id is the colour without its first character, "#000000" giving "head-000000". DrawLine
    // builds its reference the same way, so the two must change together.
    for (const std::string& colour : Colours(_scenes, _legend))
        out << "<marker id=\"head-" << colour.substr(1)
            << "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerUnits=\"userSpaceOnUse\" "
               "markerWidth=\"9\" markerHeight=\"9\" orient=\"auto\"><path "
               "d=\"M0,1 L10,5 L0,9 z\" fill=\""
            << colour << "\"/></marker>\n";
    // The white background covers the whole page, so it has to come before everything visible.
    out << "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << Number(kMargin) << "\" y=\"" << Number(kMargin + 18)
        << "\" font-size=\"18\" font-weight=\"bold\">" << XmlEscaped(_title) << "</text>\n";
}

void SvgPicture::WriteRow(std::ostringstream& out, const Page& page, int row) const {
    const View view{row == 1};
    Bounds bounds;
    for (const SvgScene& scene : _scenes)
        for (const SvgShape& shape : scene.shapes)
            for (const VOKMathVectorf& p : shape.points) bounds.Add(view.U(p), view.V(p));
    // Without a single finite point the row is centred on the origin.
    if (bounds.Empty()) bounds.Add(0, 0);
    // The minimum of 0.5 avoids a division by zero when all points coincide on this axis, and the
    // factor 1.3 leaves a margin of 15 percent of the span on either side.
    const double spanU = std::max(bounds.maxX - bounds.minX, 0.5) * 1.3;
    const double spanV = std::max(bounds.maxY - bounds.minY, 0.5) * 1.3;
    // The smaller scale makes both axes fit. Spans of 4 by 2 units become 5.2 and 2.6, allowing
    // 57.7 and 92.3 pixels per unit, so 57.7 is taken.
    const double scale = std::min(kPanelWidth / spanU, kPanelHeight / spanV);
    const double top = page.panelsTop + row * (kPanelHeight + kRowTitle);
    // Turned by -90 degrees, the row title reads from bottom to top beside the panels.
    out << "<text x=\"" << Number(kMargin) << "\" y=\"" << Number(top + kPanelHeight / 2)
        << "\" font-size=\"12\" transform=\"rotate(-90 " << Number(kMargin + 8) << " "
        << Number(top + kPanelHeight / 2) << ")\" text-anchor=\"middle\">"
        << (view.side ? "side, seen from +x" : "plan, seen from above") << "</text>\n";
    for (std::size_t c = 0; c < _scenes.size(); ++c) {
        // Scale and centre are the same in every column, and only the left edge moves: 80 for the
        // first scene, 400 for the second.
        const Mapping m{scale, (bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2,
                        kLeft + c * (kPanelWidth + kGap), top};
        // Scene titles stand above the upper row only, as the side view below belongs to the same
        // column.
        if (row == 0)
            out << "<text x=\"" << Number(m.left + kPanelWidth / 2) << "\" y=\"" << Number(top - 8)
                << "\" font-size=\"13\" font-weight=\"bold\" text-anchor=\"middle\">"
                << XmlEscaped(_scenes[c].title) << "</text>\n";
        WritePanel(out, _scenes[c], view, m);
    }
}

void SvgPicture::WriteFoot(std::ostringstream& out, const Page& page) const {
    for (std::size_t c = 0; c < _scenes.size(); ++c)
        out << "<text x=\"" << Number(kLeft + c * (kPanelWidth + kGap) + kPanelWidth / 2)
            << "\" y=\"" << Number(page.captionsTop)
            << "\" font-size=\"11\" text-anchor=\"middle\">" << XmlEscaped(_scenes[c].caption)
            << "</text>\n";
    // The baseline of the next line, carried on from the legend into the notes.
    double y = page.legendTop;
    for (const auto& [style, text] : _legend) {
        // The swatch sits 4 pixels above the baseline, so that it runs through the middle of the
        // text and not under it.
        out << "<line x1=\"" << Number(kMargin) << "\" y1=\"" << Number(y - 4) << "\" x2=\""
            << Number(kMargin + 30) << "\" y2=\"" << Number(y - 4) << "\""
            << StyleAttributes(style, false) << "/>\n<text x=\"" << Number(kMargin + 40)
            << "\" y=\"" << Number(y) << "\" font-size=\"12\">" << XmlEscaped(text) << "</text>\n";
        y += kLegendLine;
    }
    for (const std::string& note : _notes) {
        out << "<text x=\"" << Number(kMargin) << "\" y=\"" << Number(y)
            << "\" font-size=\"12\" fill=\"#333333\">" << XmlEscaped(note) << "</text>\n";
        y += kLegendLine;
    }
}

std::string SvgPicture::Render() const {
    const Page page = Measure();
    std::ostringstream out;
    WriteHead(out, page);
    for (int row = 0; row < 2; ++row) WriteRow(out, page, row);
    WriteFoot(out, page);
    out << "</svg>\n";
    return out.str();
}
