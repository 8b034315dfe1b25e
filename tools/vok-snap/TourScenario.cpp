/*
 * Supplies the tour's fixed viewer states and filter wording, and carries the second process's
 * findings between processes as a TOML file. The numbers in the two states depend on each other:
 * moving a head or a screen means working out focus and projection again. WriteReport and
 * ReadReport mirror each other but spell the key names separately, so a key renamed on one side
 * must be renamed on the other. Reading gives a whole Report, or none with the reason in why.
 */
#include "TourScenario.h"

#include <sstream>

#include "FileAccess.h"
#include "Platform.h"
#include "TomlText.h"
#include "VOKImmersiveRestoreFilterFactory.h"

namespace tour {

const VOKMathVectorf kScreenSize{2.4f, 1.5f, 0.0f};

ViewerSettings CaptureState() {
    // The screen faces -y with its centre at (0, 0, 1.5); the head stands 2 in front of it,
    // a little right and above the centre, turned 20 degrees left and looking 5 degrees down.
    ViewerSettings s;
    s.head = VOKMathVectorf(0.4f, -2.0f, 1.7f);
    s.eye = *s.head;
    // Heading is counted leftward from +y, so 20 degrees left is +20; looking down makes the pitch
    // negative.
    s.headHeadingPitchRollDegrees = VOKMathVectorf(20.0f, -5.0f, 0.0f);
    s.view = VOKMathVectorf(0.0f, 1.0f, 0.0f);
    s.up = VOKMathVectorf(0.0f, 0.0f, 1.0f);
    // The perpendicular distance from eye to screen plane, which is the projection's part along
    // view: (-0.4, 2, -0.2) on (0, 1, 0) gives 2. The straight distance to the centre is a little
    // longer.
    s.focus = 2.0f;
    s.projection = VOKMathVectorf(-0.4f, 2.0f, -0.2f);  // eye to screen centre
    s.scale = 1.0f;
    return s;
}

ViewerSettings PresentState() {
    // The room has turned 90 degrees and moved: the screen now faces +x with its centre at
    // (2, 1, 1.5). The head stands 1.5 before it, 0.5 left of and 0.1 above the centre,
    // turned 10 degrees right of the screen's normal.
    ViewerSettings s;
    s.head = VOKMathVectorf(3.5f, 0.5f, 1.6f);
    s.eye = *s.head;
    // Looking squarely at the screen means looking along -x, heading 90 when counted leftward from
    // +y; 10 degrees to the right of that is 80.
    s.headHeadingPitchRollDegrees = VOKMathVectorf(80.0f, 0.0f, 0.0f);
    s.view = VOKMathVectorf(-1.0f, 0.0f, 0.0f);
    s.up = VOKMathVectorf(0.0f, 0.0f, 1.0f);
    s.focus = 1.5f;
    // Screen centre minus eye: (2, 1, 1.5) - (3.5, 0.5, 1.6). Its part along view (-1, 0, 0) is
    // 1.5, which has to equal the focus.
    s.projection = VOKMathVectorf(-1.5f, 0.5f, -0.1f);
    s.scale = 1.0f;
    return s;
}

namespace {
// The tour's words for a filter: a story for the report, a caption for the picture.
struct FilterWords {
    const char* story;
    const char* caption;
};

// Null words for a type the tour tells no story of.
FilterWords WordsFor(int type) {
    switch (type) {
        case ScreenInModelFilter:
            return {"the screen is back where it was, the eye before it as the head stands now",
                    "screen back; the eye before it as the head is now"};
        case ViewpointFilter:
            return {"the eye is back at the captured head, looking along the captured screen",
                    "eye at the captured head, the captured screen's axes"};
        case PointOfInterestFilter:
            return {
                "the eye is back at the captured head, the screen placed about it as it "
                "stands\n  about the head now",
                "eye at the captured head; the screen turned with it"};
    }
    return {nullptr, nullptr};
}

// A type the tour tells no story of: the factory's own words.
std::string FactoryWords(int type) {
    // A std::string must not be built from a null pointer, so a type without a description gives
    // an empty string.
    const char* description = VOKImmersiveRestoreFilterFactory::Description(type);
    return description ? description : "";
}
}  // namespace

std::string FilterStory(int type) {
    const char* story = WordsFor(type).story;
    return story ? story : FactoryWords(type);
}

std::string FilterCaption(int type) {
    const char* caption = WordsFor(type).caption;
    return caption ? caption : FactoryWords(type);
}

namespace {
toml::array Array(const VOKMathVectorf& v) {
    // Widening float to double is exact, so the narrowing in Vector costs no precision.
    return toml::array{double(v.x), double(v.y), double(v.z)};
}

toml::table Viewpoint(const ViewpointState& s) {
    return toml::table{{"eye", Array(s.eye)},      {"view", Array(s.view)},
                       {"up", Array(s.up)},        {"right", Array(s.right)},
                       {"focus", double(s.focus)}, {"projection", Array(s.projection)}};
}

// Succeeds only for an array of exactly three numbers. The values are gathered in c first, so v
// keeps its old value when any element is missing or of the wrong kind.
bool Vector(const toml::node_view<const toml::node>& node, VOKMathVectorf& v) {
    const toml::array* a = node.as_array();
    if (!a || a->size() != 3) return false;
    float c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = a->get(i)->value<double>();
        if (!value) return false;
        c[i] = float(*value);
    }
    v = VOKMathVectorf(c[0], c[1], c[2]);
    return true;
}

// The reading overload, told from the writing one by its arguments. A missing table gives an empty
// node, whose focus has no value, so it fails here too. On failure s may be partly filled;
// ReadReport then drops the whole report.
bool Viewpoint(const toml::node_view<const toml::node>& node, ViewpointState& s) {
    const auto focus = node["focus"].value<double>();
    if (!focus) return false;
    s.focus = float(*focus);
    return Vector(node["eye"], s.eye) && Vector(node["view"], s.view) && Vector(node["up"], s.up) &&
           Vector(node["right"], s.right) && Vector(node["projection"], s.projection);
}
}  // namespace

bool WriteReport(const std::string& file, const Report& report, std::string& why) {
    toml::table root;
    root.insert("pid", std::int64_t(report.pid));
    toml::array stored;
    for (const int slot : report.stored) stored.push_back(std::int64_t(slot));
    // Inserted even when empty, as is the restore array below: ReadReport takes a missing array
    // for an incomplete report, but accepts one without entries.
    root.insert("stored", stored);
    root.insert("before", Viewpoint(report.before));
    root.insert("head", toml::table{{"position", Array(report.head.position)},
                                    {"x", Array(report.head.x)},
                                    {"up", Array(report.head.up)},
                                    {"look", Array(report.head.look)}});
    toml::array restores;
    for (const Restore& r : report.restores) {
        toml::table t{{"slot", std::int64_t(r.slot)},
                      {"loaded", r.loaded},
                      {"name", r.name},
                      {"filter", std::int64_t(r.filter)},
                      {"status", std::int64_t(r.status)},
                      {"odt_same", r.odtSame},
                      {"after", Viewpoint(r.after)}};
        restores.push_back(t);
    }
    root.insert("restore", restores);
    std::ostringstream out;
    out << root << '\n';
    // Any result but Written::Yes is reported as false.
    return files::Write(platform::PathFromUtf8(file), out.str(), why) == files::Written::Yes;
}

std::optional<Report> ReadReport(const std::string& file, std::string& why) {
    const std::optional<std::string> bytes =
        files::ReadRegular(platform::PathFromUtf8(file), files::kMaxFileBytes, why);
    if (!bytes) return std::nullopt;
    toml::parse_result parsed = tomltext::Parse(*bytes, std::string_view(file));
    if (!parsed) {
        why = tomltext::ParseProblem(parsed.error(), *bytes);
        return std::nullopt;
    }
    const toml::table& root = parsed.table();
    Report report;
    // Set ahead of the checks so that each plain nullopt return below already carries its reason;
    // it is cleared once the whole report has been read.
    why = "the report is incomplete";
    const auto pid = root["pid"].value<std::int64_t>();
    const toml::array* stored = root["stored"].as_array();
    const toml::array* restores = root["restore"].as_array();
    if (!pid || !stored || !restores || !Viewpoint(root["before"], report.before))
        return std::nullopt;
    report.pid = long(*pid);
    // An entry that cannot be read as an integer becomes slot 0 and does not fail the report.
    for (const toml::node& slot : *stored)
        report.stored.push_back(int(slot.value_or<std::int64_t>(0)));
    const auto head = root["head"];
    if (!Vector(head["position"], report.head.position) || !Vector(head["x"], report.head.x) ||
        !Vector(head["up"], report.head.up) || !Vector(head["look"], report.head.look))
        return std::nullopt;
    // Missing fields take the values of a restore that did not happen. An entry holding only slot
    // = 3 reads as slot 3, not loaded, filter -1, status E_FAIL, and is accepted.
    for (const toml::node& node : *restores) {
        const toml::node_view<const toml::node> t(node);
        Restore r;
        r.slot = int(t["slot"].value_or<std::int64_t>(0));
        r.loaded = t["loaded"].value_or(false);
        r.name = t["name"].value_or(std::string());
        r.filter = int(t["filter"].value_or<std::int64_t>(-1));
        r.status = HRESULT(t["status"].value_or<std::int64_t>(E_FAIL));
        r.odtSame = t["odt_same"].value_or(false);
        // A viewpoint is demanded only where a restore took place, that is, loaded and with a
        // status that is not negative. For other entries the table's after is not looked at, and
        // r.after stays as constructed.
        if (r.loaded && r.status >= 0 && !Viewpoint(t["after"], r.after)) return std::nullopt;
        report.restores.push_back(r);
    }
    why.clear();
    return report;
}

}  // namespace tour
