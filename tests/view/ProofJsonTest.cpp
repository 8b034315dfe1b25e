// proof.json as the proof wrote it (VOK_PROOF_DIR names its directory; the test is skipped
// without it): the stated form, and every view's numbers recomputed here from its eye and
// screen corners by the generalized perspective projection, written out on plain numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using V = std::array<double, 3>;

// Every read goes through at(), which throws on a missing entry, and get<double>() throws on a
// value that is no number, so a malformed vector ends the test instead of yielding stray numbers.
// Entries past the third are not looked at.
V Get(const Json& a) {
    return {a.at(0).get<double>(), a.at(1).get<double>(), a.at(2).get<double>()};
}
V Minus(const V& a, const V& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const V& a, const V& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V Cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Needs a vector of nonzero length: a zero one divides by zero and gives NaN. NaN fails every
// ordered comparison, so a screen with two corners in one place stops at the check that d is
// positive.
V Unit(const V& a) {
    const double n = std::sqrt(Dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}
double Length(const V& a) {
    return std::sqrt(Dot(a, a));
}

// Json keeps an object's members sorted by key, so the result is alphabetical whatever order the
// file has. It tells which keys exist, not how they were written.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

class ProofJson : public ::testing::Test {
protected:
    // Both the skip and a failed ASSERT here keep the test's body from running, so the tests may
    // rely on proof being parsed. Text that is not JSON throws from parse, which gtest reports as
    // a failure.
    void SetUp() override {
        const char* directory = std::getenv("VOK_PROOF_DIR");
        if (!directory) GTEST_SKIP() << "VOK_PROOF_DIR not set";
        dir = directory;
        std::ifstream in(dir / "proof.json");
        ASSERT_TRUE(in) << (dir / "proof.json");
        proof = Json::parse(in);
    }
    // Kept after loading because the form test opens proof.json a second time and looks up each
    // picture relative to this directory.
    fs::path dir;
    Json proof;
};

// The order of the keys is part of the form, and the fixture's proof has lost it by sorting. The
// file is therefore parsed again as ordered_json, which keeps members as written, and the key
// lists below are compared in sequence.
TEST_F(ProofJson, HasTheStatedForm) {
    std::ifstream in(dir / "proof.json");
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(in);
    ASSERT_EQ(Keys(proof), (std::vector<std::string>{"rooms", "steps", "transitions"}));
    std::vector<std::string> rooms;
    for (const auto& room : ordered.at("rooms")) {
        rooms.push_back(room.at("name"));
        for (const auto& screen : room.at("screens")) {
            std::vector<std::string> keys;
            for (const auto& [key, value] : screen.items()) keys.push_back(key);
            EXPECT_EQ(keys, (std::vector<std::string>{"name", "main", "width", "height"}));
        }
    }
    EXPECT_EQ(rooms, (std::vector<std::string>{"desk", "wall", "cave"}));
    int restores = 0;
    for (const auto& step : ordered.at("steps")) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : step.items()) keys.push_back(key);
        // A null filter marks a step that is no restore; restores carry the filter's number. This
        // one field decides which keys the step must have and whether it is counted.
        const bool restore = !step.at("filter").is_null();
        restores += restore;
        std::vector<std::string> expected = {"name",    "room",          "filter",
                                             "tracked", "head_in_model", "scale"};
        // The state before the restore stands between scale and viewpoint, so these keys have to
        // be appended before the last two for the sequence to match.
        if (restore)
            expected.insert(expected.end(),
                            {"snap", "viewpoint_before", "head_in_model_before", "scale_before"});
        expected.insert(expected.end(), {"viewpoint", "views"});
        EXPECT_EQ(keys, expected) << step.at("name");
        for (const auto& view : step.at("views")) {
            keys.clear();
            for (const auto& [key, value] : view.items()) keys.push_back(key);
            EXPECT_EQ(keys, (std::vector<std::string>{"screen", "eye", "eye_in_model",
                                                      "screen_lower_left", "screen_lower_right",
                                                      "screen_upper_left", "near", "far", "frustum",
                                                      "view_matrix", "picture"}));
            EXPECT_TRUE(fs::exists(dir / view.at("picture").get<std::string>()));
        }
    }
    EXPECT_EQ(restores, 3 * 3 * 2);  // three filters, three rooms, mono and stereo
}

// What each restore was given is the moved state: its viewpoint, its head and its scale.
TEST_F(ProofJson, EveryRestoreIsGivenTheMovedState) {
    // Points into proof, which the test does not change, so the pointers stay valid. The loop must
    // take each step by reference: a copy would leave the pointers dangling.
    std::map<std::string, const Json*> moved;
    int checked = 0;
    for (const Json& step : proof.at("steps")) {
        const std::string name = step.at("name");
        // The part before the slash names room and mode together: "wall-stereo/moved" gives
        // "wall-stereo", so mono and stereo each keep their own moved state.
        const std::string mode = name.substr(0, name.find('/'));
        if (name == mode + "/moved") moved[mode] = &step;
        if (step.at("filter").is_null()) continue;
        // The moved step has to come before its mode's restores in the file. Without this check
        // the lookups below would insert a null pointer and follow it.
        ASSERT_TRUE(moved.count(mode)) << name;
        EXPECT_EQ(step.at("viewpoint_before"), moved[mode]->at("viewpoint")) << name;
        EXPECT_EQ(step.at("head_in_model_before"), moved[mode]->at("head_in_model")) << name;
        EXPECT_EQ(step.at("scale_before"), moved[mode]->at("scale")) << name;
        ++checked;
    }
    // Guards against passing on nothing: a file without restores would otherwise go through the
    // loop with no comparison made.
    EXPECT_EQ(checked, 3 * 3 * 2);
}

TEST_F(ProofJson, EveryViewIsTheGeneralizedPerspectiveProjectionOfItsEyeAndScreen) {
    int checked = 0;
    for (const Json& step : proof.at("steps")) {
        SCOPED_TRACE(step.at("name").get<std::string>());
        const Json& head = step.at("head_in_model");
        const V headPosition = Get(head.at("position"));
        const V headX = Get(head.at("x_axis"));
        const double scale = step.at("scale").get<double>();
        for (const Json& view : step.at("views")) {
            const V pa = Get(view.at("screen_lower_left")), pb = Get(view.at("screen_lower_right")),
                    pc = Get(view.at("screen_upper_left")), pe = Get(view.at("eye_in_model"));
            const double n = view.at("near").get<double>(), f = view.at("far").get<double>();
            ASSERT_GT(n, 0);
            ASSERT_GT(f, n);
            // The screen's own axes: vr along its lower edge, vu up its left edge, and vn = vr x
            // vu, which points out of the screen to the side the eye must be on.
            const V vr = Unit(Minus(pb, pa)), vu = Unit(Minus(pc, pa)), vn = Unit(Cross(vr, vu));
            const V va = Minus(pa, pe), vb = Minus(pb, pe), vc = Minus(pc, pe);
            // The eye's distance from the screen's plane. va runs from the eye to the screen,
            // against vn, so its dot product is negative and the sign is turned. Zero or less
            // means an eye in or behind the screen, for which the division by d below has no use.
            const double d = -Dot(va, vn);
            ASSERT_GT(d, 0);
            // Left, right, bottom and top on the near plane. The corner's offset from the eye
            // along the screen's axis is scaled by n / d, by similar triangles: an edge 1 to the
            // left of an eye 2 away, with near 0.1, gives -1 * 0.1 / 2 = -0.05.
            const double expected[4] = {Dot(vr, va) * n / d, Dot(vr, vb) * n / d,
                                        Dot(vu, va) * n / d, Dot(vu, vc) * n / d};
            // The tolerance is relative, with n added so that an edge straight ahead of the eye,
            // where the expected value is 0, still has some allowance.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(view.at("frustum").at(i).get<double>(), expected[i],
                            1e-9 * (std::abs(expected[i]) + n));
            const V rows[3] = {vr, vu, vn};
            // Sixteen numbers row by row, element (r, c) at 4 * r + c. The first three rows hold
            // the screen's axes, which turn model directions into screen directions.
            const Json& m = view.at("view_matrix");
            ASSERT_EQ(m.size(), 16u);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(m.at(4 * r + c).get<double>(), rows[r][c], 1e-12);
                // The last column moves the eye to the origin: each axis dotted with pe, negated.
                // Rounding grows with the eye's distance from the model's origin, and so does the
                // tolerance.
                EXPECT_NEAR(m.at(4 * r + 3).get<double>(), -Dot(rows[r], pe),
                            1e-9 * (1 + Length(pe)));
            }
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m.at(12 + c).get<double>(), c == 3 ? 1.0 : 0.0);

            // The eye: the head, or half the interocular distance (times the scale) along the
            // head's x axis.
            const std::string eye = view.at("eye");
            // Any name but left and right counts as the head itself. At scale 1 the left eye is
            // 0.032 towards minus x; at scale 10 it is 0.32, because the eyes' distance is
            // stretched with the model.
            const double side = eye == "left" ? -0.5 : eye == "right" ? 0.5 : 0.0;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(pe[i], headPosition[i] + side * 0.064 * scale * headX[i],
                            2e-5 * (1 + scale));
            ++checked;
        }
    }
    // Six screens are seen once in mono and twice in stereo, 6 + 12 = 18, times five steps.
    EXPECT_EQ(checked, 90);  // 18 screens and eyes in the six rooms and modes, five steps each
}

TEST_F(ProofJson, TheViewpointDescribesTheMainScreen) {
    std::map<std::string, std::string> mainScreen;
    for (const Json& room : proof.at("rooms"))
        for (const Json& screen : room.at("screens"))
            if (screen.at("main").get<bool>()) mainScreen[room.at("name")] = screen.at("name");
    for (const Json& step : proof.at("steps")) {
        SCOPED_TRACE(step.at("name").get<std::string>());
        const Json& v = step.at("viewpoint");
        const V eye = Get(v.at("eye")), view = Get(v.at("view")), p = Get(v.at("projection"));
        const double focus = v.at("focus").get<double>();
        // focus is a depth along view, while p may lean away from it on an off-axis screen.
        // Dividing by Dot(p, view) gives the multiple of p that reaches this depth, whatever p's
        // length: with view (0, 0, -1), p (-0.25, 0, -1) and focus 2, t is 2 and the centre lies
        // at the eye plus (-0.5, 0, -2).
        const double t = focus / Dot(p, view);
        const V centre = {eye[0] + t * p[0], eye[1] + t * p[1], eye[2] + t * p[2]};
        // Only the main screen's mono or left view is compared; the other screens and the right
        // eye are passed over.
        for (const Json& shown : step.at("views")) {
            if (shown.at("screen") != mainScreen[step.at("room")] || shown.at("eye") == "right")
                continue;
            const V pa = Get(shown.at("screen_lower_left")),
                    pb = Get(shown.at("screen_lower_right")),
                    pc = Get(shown.at("screen_upper_left"));
            // The midpoint of the diagonal from lower right to upper left, which is the
            // rectangle's centre.
            const V middle = {(pb[0] + pc[0]) / 2, (pb[1] + pc[1]) / 2, (pb[2] + pc[2]) / 2};
            EXPECT_LT(Length(Minus(middle, centre)), 1e-4 * (1 + Length(middle)));
            // The normal points out of the screen towards the eye and view points into it, so a
            // viewpoint looking squarely at the screen gives -1.
            const V normal = Unit(Cross(Minus(pb, pa), Minus(pc, pa)));
            EXPECT_NEAR(Dot(normal, view), -1, 1e-6);
        }
    }
}

}  // namespace

// Every restore was also flown: at least five frames from t = 0 to t = 1, t rising, each frame a
// usable viewpoint coming no farther from the target, in small steps (an eased way in six
// frames moves at most 0.3 of it between two: 3t^2 - 2t^3 from 0.4 to 0.6), and the last exactly
// the target, which is the viewpoint its restore step gave.
TEST_F(ProofJson, EveryFlightEndsExactlyAtItsRestoreInSmallSteps) {
    std::map<std::string, Json> restores;  // room, mode and filter -> the restore's viewpoint
    for (const Json& step : proof.at("steps"))
        if (!step.at("filter").is_null()) {
            const std::string name = step.at("name");
            // A step has no stereo field, unlike a flight, so the mode is read from its name. Both
            // sides then build the same key, such as "wall/stereo/1" for filter 1.
            const bool stereo = name.find("-stereo/") != std::string::npos;
            restores[step.at("room").get<std::string>() + (stereo ? "/stereo/" : "/mono/") +
                     std::to_string(step.at("filter").get<int>())] = step.at("viewpoint");
        }
    const Json& transitions = proof.at("transitions");
    ASSERT_EQ(transitions.size(), restores.size());
    for (const Json& flight : transitions) {
        const std::string key = flight.at("room").get<std::string>() +
                                (flight.at("stereo").get<bool>() ? "/stereo/" : "/mono/") +
                                std::to_string(flight.at("filter").get<int>());
        SCOPED_TRACE(key);
        // Must come before restores[key], which would insert a null viewpoint for an unknown key.
        ASSERT_EQ(restores.count(key), 1u);
        const Json& target = flight.at("target");
        EXPECT_EQ(target, restores[key]);
        const Json& frames = flight.at("frames");
        ASSERT_GE(frames.size(), 5u);
        EXPECT_EQ(frames.front().at("t").get<double>(), 0.0);
        EXPECT_EQ(frames.back().at("t").get<double>(), 1.0);
        EXPECT_EQ(frames.back().at("viewpoint"), target);  // the same numbers, exactly
        const V end = Get(target.at("eye")), endView = Get(target.at("view"));
        const Json& first = frames.front().at("viewpoint");
        const double way = Length(Minus(Get(first.at("eye")), end));
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; the clamp keeps it in range.
        const double turn = std::acos(std::clamp(Dot(Get(first.at("view")), endView), -1.0, 1.0));
        // The eased way is 0.352 at t = 0.4 and 0.648 at 0.6, a step of 0.296; 0.02 is left as
        // slack.
        const double kLargestStep = 0.3 + 0.02;
        V previousEye = Get(first.at("eye")), previousView = Get(first.at("view"));
        // Starting values that the first frame passes: t = 0 is greater than -1, and any sensible
        // distance is below 1e30.
        double previousT = -1, previousDistance = 1e30;
        for (const Json& frame : frames) {
            const double t = frame.at("t");
            EXPECT_GT(t, previousT);
            previousT = t;
            const Json& v = frame.at("viewpoint");
            const V view = Get(v.at("view")), up = Get(v.at("up"));
            EXPECT_NEAR(Length(view), 1, 1e-5);
            EXPECT_NEAR(Length(up), 1, 1e-5);
            EXPECT_NEAR(Dot(view, up), 0, 1e-5);
            EXPECT_GT(v.at("focus").get<double>(), 0);
            const double distance = Length(Minus(Get(v.at("eye")), end));
            EXPECT_LE(distance, previousDistance + 1e-5) << "t " << t;
            previousDistance = distance;
            // The fixed 1e-5 matters when the flight starts at its target: way is then 0 and the
            // bound would leave no room for rounding.
            EXPECT_LE(Length(Minus(Get(v.at("eye")), previousEye)), kLargestStep * way + 1e-5)
                << "t " << t;
            const double step = std::acos(std::clamp(Dot(view, previousView), -1.0, 1.0));
            EXPECT_LE(step, kLargestStep * turn + 1e-3) << "t " << t;
            previousEye = Get(v.at("eye"));
            previousView = view;
        }
    }
}
