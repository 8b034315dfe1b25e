#pragma once
// A picture of scenes in model coordinates (z up), each drawn twice: a plan view seen from
// above (x to the right, y up the page) and a side view seen from +x (y to the right, z up).
// Scenes stand side by side in columns; every panel of a row shares one scale, so that
// positions can be compared across columns. Written as a standalone SVG document.

#include <sstream>
#include <string>
#include <vector>

#include "VOKMathVectorf.h"

struct SvgStyle {
    std::string colour = "#000000";
    double width = 1.5;  // pixels
    bool dashed = false;
    bool filled = false;  // polygons and circles
    double opacity = 1.0;
};

struct SvgShape {
    enum class Kind { Line, Arrow, Polygon, Circle, Dot, Label };
    Kind kind = Kind::Line;
    std::vector<VOKMathVectorf> points;  // model coordinates
    double radius = 0;                   // model units, for circles
    std::string text;                    // labels
    SvgStyle style;
};

struct SvgScene {
    std::string title;
    std::string caption;  // a short line under the column
    std::vector<SvgShape> shapes;
};

class SvgPicture {
public:
    explicit SvgPicture(std::string title) : _title(std::move(title)) {}
    void AddScene(SvgScene scene) { _scenes.push_back(std::move(scene)); }
    // A line of the legend under the panels: a swatch in style and its text.
    void AddLegend(const SvgStyle& style, const std::string& text);
    // A line of plain text under the legend.
    void AddNote(const std::string& text) { _notes.push_back(text); }
    std::string Render() const;

private:
    // Where the parts of the page begin, in pixels.
    struct Page {
        double width, height, panelsTop, captionsTop, legendTop;
    };
    Page Measure() const;
    // The document's start, arrowhead markers and title.
    void WriteHead(std::ostringstream& out, const Page& page) const;
    // Row 0 is the plan view of every scene, row 1 the side view, all at one scale per row.
    void WriteRow(std::ostringstream& out, const Page& page, int row) const;
    // The captions under the columns, the legend and the notes.
    void WriteFoot(std::ostringstream& out, const Page& page) const;

    std::string _title;
    std::vector<SvgScene> _scenes;
    std::vector<std::pair<SvgStyle, std::string>> _legend;
    std::vector<std::string> _notes;
};

// Text made safe for XML character data and attribute values: markup characters as entities,
// C0 controls as spaces, and what XML cannot carry or discourages (U+FFFE, U+FFFF and the other
// noncharacters, C1 controls, bytes that are not UTF-8) as U+FFFD.
std::string XmlEscaped(const std::string& text);
