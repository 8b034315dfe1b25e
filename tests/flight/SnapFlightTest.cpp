// The flight's contract, as properties over seeded random and extreme states: exact ends, sound
// frames, steady approach, bounded turn rate and speed, the half turn, the empty flight and the
// refusals.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FlightScene.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKManagerFixture.h"

using voktest::AngleBetween;
using voktest::Distance;
using voktest::FlightState;
using voktest::FlightViewer;
using voktest::SameState;
using voktest::Show;
using voktest::StateMaker;
using voktest::TurnBetween;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;
// A power of two, so double(i) / kFrames is exact for each i and the last frame is asked for at
// exactly 1.0. It is even as well, which gives the easing check a middle step, 32 to 33.
constexpr int kFrames = 64;
// Float rounding of a unit direction computed in double, with room for a short chain.
constexpr double kUnitSlack = voktest::kFloatChain;
// Rounding of a frame's angle measured from float directions.
constexpr double kAngleSlack = 4e-6;

class TypeFilter : public VOKImmersiveRestoreFilter {
public:
    // The cast accepts values beyond the filter types the cases fly with, which are 0 to 2. One
    // test passes 3 on purpose to see the restore refuse it, so a range check here would break
    // that test.
    explicit TypeFilter(int type) : type_(static_cast<VOKImmersiveRestoreFilterType>(type)) {}
    VOKImmersiveRestoreFilterType GetType() override { return type_; }

private:
    VOKImmersiveRestoreFilterType type_;
};

// One flight to check: the start given to a viewer, the head it is tracked with, the snap and
// filter restored.
struct FlightCase {
    std::string name;
    FlightState start;
    // Where the tracking services report the head while both the restore and the flight run. Under
    // filter type 1 the eye moves to the head held in the snap, so this pose is the place the
    // flight leaves from, not where it lands.
    VOK4x4Matrix head;
    // Scale given to the tracking services together with the head. Fly divides model distances by
    // its magnitude to get real ones, so 10 model units at scale 5 count as 2.
    float scale = 1;
    bool tracked = false;
    VOKImmersiveSnap snap;
    int type = 0;
};

// Every frame sound: finite, unit view and up, perpendicular, a unit projection leaning into the
// screen's side, focus finite above 0.
::testing::AssertionResult SoundFrame(const FlightState& f) {
    // The bounds are tested as !(value <= slack) rather than value > slack, because a comparison
    // with NaN is false. A view with a NaN component has a NaN length error, which fails the first
    // test instead of slipping through.
    const voktest::Triple v = voktest::Triple::Of(f.view), u = voktest::Triple::Of(f.up),
                          p = voktest::Triple::Of(f.projection);
    const double checks[][2] = {{std::fabs(std::sqrt(Dot(v, v)) - 1), kUnitSlack},
                                {std::fabs(std::sqrt(Dot(u, u)) - 1), kUnitSlack},
                                {std::fabs(Dot(v, u)), kUnitSlack},
                                {std::fabs(std::sqrt(Dot(p, p)) - 1), kUnitSlack}};
    const char* names[] = {"view length off 1", "up length off 1", "view . up",
                           "projection length off 1"};
    for (int i = 0; i < 4; ++i)
        if (!(checks[i][0] <= checks[i][1]))
            return ::testing::AssertionFailure() << names[i] << " is " << Show(checks[i][0]);
    if (!std::isfinite(f.eye.x) || !std::isfinite(f.eye.y) || !std::isfinite(f.eye.z))
        return ::testing::AssertionFailure() << "the eye is not finite";
    if (!(std::isfinite(f.focus) && f.focus > 0))
        return ::testing::AssertionFailure() << "the focus is " << Show(f.focus);
    // Strictly above 0, so a projection lying in the screen plane fails too: view (0,1,0) with
    // projection (1,0,0) gives 0. The negated form again catches a NaN.
    if (!(Dot(p, v) > 0)) return ::testing::AssertionFailure() << "the projection leans away";
    return ::testing::AssertionSuccess();
}

class SnapFlightTest : public voktest::ManagerFixture {
protected:
    // A snap captured from a viewer in state at, with head near its eye (scale given).
    VOKImmersiveSnap Capture(const FlightState& at, const VOK4x4Matrix& head, float scale,
                             bool tracked) {
        // The snap comes from a viewer that exists only in this call, so capturing never disturbs
        // the viewer under test. EXPECT is used because ASSERT returns without a value and so
        // cannot stand in a function that returns the snap; a failed capture is reported and the
        // snap is still handed back.
        FlightViewer from;
        at.Give(from.Viewpoint());
        from.Track(Manager().GetTrackingServices(), head, scale, tracked);
        VOKImmersiveSnap snap;
        EXPECT_EQ(Manager().CaptureImmersiveSnap(snap, &from.viewer), S_OK);
        return snap;
    }
    // What the manager's restore leaves, from the case's start, on a viewer of its own.
    FlightState Restored(FlightCase& c, bool keepExactly = true) {
        // The expected end is whatever the manager's own restore leaves, not a formula repeated in
        // the test. It runs on a twin with the same start, head, scale and tracking, since
        // restoring on the flying viewer would move it away from its start.
        FlightViewer twin(keepExactly);
        c.start.Give(twin.Viewpoint());
        twin.Track(Manager().GetTrackingServices(), c.head, c.scale, c.tracked);
        TypeFilter filter(c.type);
        EXPECT_EQ(Manager().RestoreImmersiveSnap(&c.snap, &filter, &twin.viewer), S_OK);
        return FlightState::Read(twin.Viewpoint());
    }

    // Flies the case at kFrames steps of the suggested duration and checks every property;
    // stops at the first that fails.
    ::testing::AssertionResult Fly(FlightCase& c) {
        const FlightState expectedEnd = Restored(c);
        FlightViewer viewer;
        c.start.Give(viewer.Viewpoint());
        // Read back from the viewpoint rather than copied from c.start, so that later comparisons
        // use what the viewpoint really holds after being given the state.
        const FlightState start = FlightState::Read(viewer.Viewpoint());
        viewer.Track(Manager().GetTrackingServices(), c.head, c.scale, c.tracked);
        TypeFilter filter(c.type);
        VOKImmersiveSnapFlight flight;
        const HRESULT begun = flight.Begin(&c.snap, &filter, &viewer.viewer);
        if (begun != S_OK) return ::testing::AssertionFailure() << "Begin gave " << begun;
        // Begin may run the restore on this very viewer to learn the end, so the start has to be
        // in place again when it returns. Otherwise the user would see the end for a moment before
        // the first frame.
        if (!SameState(FlightState::Read(viewer.Viewpoint()), start))
            return ::testing::AssertionFailure() << "Begin did not give the start back";

        std::vector<FlightState> frames;
        // Both ends are included: 64 steps make 65 frames. They are all recorded first because the
        // later checks compare each frame with its prior one and with the middle and last ones.
        for (int i = 0; i <= kFrames; ++i) {
            if (flight.SetViewpointAt(&viewer.viewer, double(i) / kFrames) != S_OK)
                return ::testing::AssertionFailure() << "frame " << i << " refused";
            frames.push_back(FlightState::Read(viewer.Viewpoint()));
        }
        if (auto same = SameState(frames.front(), start); !same)
            return ::testing::AssertionFailure() << "t = 0 is not the start: " << same.message();
        if (auto same = SameState(frames.back(), expectedEnd); !same)
            return ::testing::AssertionFailure()
                   << "t = 1 is not what the restore gives: " << same.message();

        // Mirrors how the flight has to turn model units into real ones: the sign of the scale is
        // dropped, and a magnitude of 1e-6 or less counts as 1. With scale 1e-9 and a way of 10
        // the distance stays 10, not 1e10; with scale 1e4 a way of 1e4 becomes 1.
        const double scale = std::fabs(c.scale) > 1e-6 ? std::fabs(c.scale) : 1.0;
        const double distance = Distance(start.eye, expectedEnd.eye) / scale;
        // The tolerance is absolute near 0 and relative for long ways: 1e-6 when nothing moves,
        // about 1.1e-5 for a distance of 10.
        if (!(std::fabs(flight.GetDistanceInReal() - distance) <= 1e-6 * (1 + distance)))
            return ::testing::AssertionFailure()
                   << "distance in real " << flight.GetDistanceInReal() << ", not " << distance;
        // The largest coordinate of either end decides how coarse the eye's float positions are.
        // The floor of 1 keeps the slack from vanishing near the origin, and it is written 1.0f
        // because every element of the list must have the same type.
        const double magnitude =
            std::max({std::fabs(start.eye.x), std::fabs(start.eye.y), std::fabs(start.eye.z),
                      std::fabs(expectedEnd.eye.x), std::fabs(expectedEnd.eye.y),
                      std::fabs(expectedEnd.eye.z), 1.0f});
        // Room for rounding of the eye in model units. Near 2e5 neighbouring floats lie 0.015625
        // apart, so four of them allow 0.0625, while near 1 the slack is under a millionth.
        const double eyeSlack = 4 * voktest::FloatUlpAt(magnitude);
        const double duration = flight.GetSuggestedDuration();
        const double step = duration / kFrames;
        for (int i = 0; i <= kFrames; ++i) {
            const FlightState& f = frames[i];
            if (auto sound = SoundFrame(f); !sound)
                return ::testing::AssertionFailure() << "frame " << i << ": " << sound.message();
            if (i == 0) continue;
            const FlightState& prior = frames[i - 1];
            // Each row holds the gap to the end now, the gap one frame earlier and the growth
            // allowed for rounding. A path that overshoots or swings back fails here even if both
            // its ends are exact. Focus is compared by the logarithm of its ratio, so being twice
            // the end focus and being half of it count as equally far, about 0.693.
            const double nearer[][3] = {
                {Distance(f.eye, expectedEnd.eye), Distance(prior.eye, expectedEnd.eye), eyeSlack},
                {TurnBetween(f, expectedEnd), TurnBetween(prior, expectedEnd), kAngleSlack},
                {std::fabs(std::log(double(f.focus) / expectedEnd.focus)),
                 std::fabs(std::log(double(prior.focus) / expectedEnd.focus)), 1e-6}};
            const char* what[] = {"distance", "angle", "focus ratio"};
            for (int k = 0; k < 3; ++k)
                if (!(nearer[k][0] <= nearer[k][1] + nearer[k][2]))
                    return ::testing::AssertionFailure()
                           << "frame " << i << ": the " << what[k] << " to the end grew from "
                           << Show(nearer[k][1]) << " to " << Show(nearer[k][0]);
            // With no duration there is no time to measure a rate against. Such a flight has still
            // been checked above for sound frames and a steady approach.
            if (duration == 0) continue;
            // The most a peak rate can cover in one step's time, plus rounding. The mean over a
            // step cannot exceed the peak, so the bound holds for the fastest step as well. The
            // projection has to obey the same bound as the frame.
            const double turnBound = VOKImmersiveSnapFlight::_peakTurnRate * step + kAngleSlack;
            // The eye's move is compared in real units, so the slack, which is in model units, is
            // divided by the scale too. Leaving it undivided would make the check far too loose at
            // large scales.
            const double moveBound = VOKImmersiveSnapFlight::_peakSpeed * step + eyeSlack / scale;
            const double rates[][2] = {{TurnBetween(prior, f), turnBound},
                                       {AngleBetween(prior.projection, f.projection), turnBound},
                                       {Distance(prior.eye, f.eye) / scale, moveBound}};
            const char* rate[] = {"frame turned", "projection turned", "eye moved"};
            for (int k = 0; k < 3; ++k)
                if (!(rates[k][0] <= rates[k][1]))
                    return ::testing::AssertionFailure()
                           << "step " << i << " of " << Show(step) << " s: the " << rate[k] << " "
                           << Show(rates[k][0]) << ", above the bound " << Show(rates[k][1]);
        }
        // Eased in and out: the first and last steps are a small part of the middle one.
        const int middle = kFrames / 2;
        // One row for the move and one for the turn, each with the first, middle and last step.
        // The move can stay in model units because only ratios within a row are compared.
        const double steps[][3] = {
            {Distance(frames[0].eye, frames[1].eye),
             Distance(frames[middle].eye, frames[middle + 1].eye),
             Distance(frames[kFrames - 1].eye, frames[kFrames].eye)},
            {TurnBetween(frames[0], frames[1]), TurnBetween(frames[middle], frames[middle + 1]),
             TurnBetween(frames[kFrames - 1], frames[kFrames])}};
        const char* eased[] = {"move", "turn"};
        // A middle step of 1e-3 or less is skipped, since rounding could then be a large share of
        // the end steps. At constant speed all three steps would be equal, a ratio of 1 against
        // the 0.1 allowed, so a path without easing fails.
        for (int k = 0; k < 2; ++k)
            if (steps[k][1] > 1e-3 && !(std::max(steps[k][0], steps[k][2]) <= 0.1 * steps[k][1]))
                return ::testing::AssertionFailure()
                       << "not eased: the first and last " << eased[k] << "s " << Show(steps[k][0])
                       << " and " << Show(steps[k][2]) << " against " << Show(steps[k][1])
                       << " in the middle";
        return ::testing::AssertionSuccess();
    }

    // A case from the maker: a start, a snap captured elsewhere, a head near each eye.
    FlightCase RandomCase(StateMaker& maker, double extent) {
        // The order of the draws is part of the test: each one advances the maker's sequence, so
        // adding, removing or swapping a draw changes every later case of the same seed.
        FlightCase c;
        c.tracked = maker.Uniform(0, 1) < 0.5;
        // The remainder keeps the type within 0 to 2 even if the draw comes out as exactly 3,
        // which would otherwise be a type the restore refuses.
        c.type = int(maker.Uniform(0, 3)) % 3;
        c.start = maker.Make(extent, c.tracked);
        const FlightState elsewhere = maker.Make(extent, maker.Uniform(0, 1) < 0.5);
        const float snapScale = float(maker.Uniform(0.5, 2));
        // The snap gets a scale of its own, drawn apart from the viewer's below, so the two
        // usually differ and the restore has a change of scale to carry out. It is captured as
        // tracked whether or not the flight is.
        c.snap = Capture(elsewhere, maker.Head(elsewhere.eye, 0.05), snapScale, true);
        c.head = maker.Head(c.start.eye, 0.05);
        c.scale = float(maker.Uniform(0.5, 2));
        c.name = "filter " + std::to_string(c.type) + (c.tracked ? ", tracked" : ", untracked");
        return c;
    }
};

TEST_F(SnapFlightTest, RandomFlightsEndExactlyAndMoveInBoundedSteps) {
    StateMaker maker(20);
    for (int i = 0; i < 300; ++i) {
        // Odd cases stay within an extent of 3 and even ones reach 200, so both fine rounding and
        // long ways are covered. Case i depends on all the draws before it and cannot be
        // reproduced by starting the loop at i.
        FlightCase c = RandomCase(maker, i % 2 ? 3.0 : 200.0);
        ASSERT_TRUE(Fly(c)) << "case " << i << " (" << c.name << ")";
    }
}

// Frames whose quaternions take every pivot, half turns within a hair, far eyes, extreme focus
// ratios and scales.
TEST_F(SnapFlightTest, ExtremeStatesKeepTheContract) {
    struct Extreme {
        const char* name;
        VOKMathDirectionf view, up, endView, endUp;
        VOKMathPointf eye, endEye;
        // snapScale is a multiple of the viewer's scale, since the snap is captured with snapScale
        // * scale. The last case therefore captures at 1e4 * 1e4 = 1e8 and flies at 1e4.
        float focus, snapScale, scale;
    } extremes[] = {
        {"look along -z to +x",
         {0, 0, -1},
         {0, 1, 0},
         {1, 0, 0},
         {0, 1, 0},
         {},
         {1, 2, 3},
         1,
         1,
         1},
        {"up turned over (pivot x)",
         {0, 0, -1},
         {0, 1, 0},
         {0, 0, -1},
         {0, -1, 0},
         {},
         {},
         1,
         1,
         1},
        {"trace -1 by y", {0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {}, {}, 1, 1, 1},
        {"trace -1 by z", {0, 0, -1}, {0, -1, 0}, {0, 0, -1}, {0, 1, 0}, {}, {}, 1, 1, 1},
        {"a hair short of a half turn",
         {0, 0, -1},
         {0, 1, 0},
         {1e-6f, 0, 1},
         {0, 1, 0},
         {},
         {},
         1,
         1,
         1},
        {"far from the origin",
         {0, 1, 0},
         {0, 0, 1},
         {1, 0, 0},
         {0, 0, 1},
         {1e5f, -2e5f, 3e4f},
         {1.5e5f, -2e5f, 3e4f},
         2,
         1,
         1},
        {"focus from a millimetre to a kilometre",
         {0, 1, 0},
         {0, 0, 1},
         {0, 1, 0},
         {0, 0, 1},
         {},
         {0, 5, 0},
         1e-3f,
         1e6f,
         1},
        {"tiny head scale: ratio 1, distance in model units",
         {0, 1, 0},
         {0, 0, 1},
         {0, 0.6f, 0.8f},
         {0, -0.8f, 0.6f},
         {},
         {10, 0, 0},
         1,
         1,
         1e-9f},
        {"huge head scale: a long way that is short in real units",
         {0, 1, 0},
         {0, 0, 1},
         {-1, 0, 0},
         {0, 0, 1},
         {},
         {1e4f, 0, 0},
         1,
         1e4f,
         1e4f},
    };
    for (const Extreme& e : extremes) {
        FlightCase c;
        c.name = e.name;
        c.start.eye = e.eye, c.start.view = e.view, c.start.up = e.up, c.start.focus = e.focus;
        c.start.projection = e.view;
        c.head = VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {e.eye.x, e.eye.y, e.eye.z});
        c.scale = e.scale;
        FlightState end = c.start;
        end.eye = e.endEye, end.view = e.endView, end.up = e.endUp;
        // The nearly reversed view (1e-6, 0, 1) is typed in by hand and not exactly of unit
        // length, so it is normalised before the snap is captured from it.
        end.view.Normalize();
        const VOK4x4Matrix endHead({1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {e.endEye.x, e.endEye.y, e.endEye.z});
        c.snap = Capture(end, endHead, e.snapScale * e.scale, true);
        c.type = 1;  // viewpoint: the eye goes to the captured head, the frame to the captured one
        EXPECT_TRUE(Fly(c)) << c.name;
        // The same snap is flown a second time under the other filter with tracking on, so each
        // row covers two ways of reaching an end. EXPECT lets the remaining rows run after a
        // failure.
        c.tracked = true, c.type = 0;
        EXPECT_TRUE(Fly(c)) << c.name << ", screen in model, tracked";
    }
}

TEST_F(SnapFlightTest, AHalfTurnTakesADefinedPath) {
    struct Turn {
        const char* name;
        VOKMathDirectionf endView, endUp;
        // The frame's right, up or backward axis that the half turn leaves alone. With view and up
        // both reversed, view x up is (1,0,0) before and after, so the kept axis is x.
        voktest::Triple axis;  // the axis every frame keeps
    } turns[] = {{"view reversed, up kept", {0, 0, 1}, {0, 1, 0}, {0, 1, 0}},
                 {"view and up reversed", {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
                 {"up reversed about the view", {0, 0, -1}, {0, -1, 0}, {0, 0, 1}}};
    for (const Turn& turn : turns) {
        FlightState start;
        start.view = {0, 0, -1}, start.up = {0, 1, 0}, start.projection = start.view;
        FlightState end = start;
        end.view = turn.endView, end.up = turn.endUp, end.projection = end.view;
        const VOK4x4Matrix head({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
        FlightCase c;
        c.start = start, c.head = head, c.type = 1;
        c.snap = Capture(end, head, 1, true);
        // Fly checks the general contract on viewers of its own. The flight is then begun afresh
        // below, because its halfway frame has to be looked at by itself.
        EXPECT_TRUE(Fly(c)) << turn.name;

        FlightViewer viewer;
        start.Give(viewer.Viewpoint());
        viewer.Track(Manager().GetTrackingServices(), head, 1, false);
        TypeFilter filter(1);
        VOKImmersiveSnapFlight flight;
        ASSERT_EQ(flight.Begin(&c.snap, &filter, &viewer.viewer), S_OK) << turn.name;
        EXPECT_NEAR(flight.GetTurnAngle(), kPi, 1e-6) << turn.name;
        // Half way the frame has turned a quarter: it is the same whichever of the two shortest
        // ways was taken only along the fixed axis, which every frame keeps.
        ASSERT_EQ(flight.SetViewpointAt(&viewer.viewer, 0.5), S_OK);
        const FlightState half = FlightState::Read(viewer.Viewpoint());
        // A quarter turn from both ends shows that the frame is truly midway on a shortest path.
        // It does not tell which axis was used, so the kept axis is checked separately below.
        EXPECT_NEAR(TurnBetween(half, start), kPi / 2, 1e-5) << turn.name;
        EXPECT_NEAR(TurnBetween(half, end), kPi / 2, 1e-5) << turn.name;
        // Right, up and backward are built from the halfway frame in the order of startAxes, which
        // holds the same three for the start: (0,0,-1) x (0,1,0) is (1,0,0), and minus the view is
        // (0,0,1).
        const voktest::Triple right =
            voktest::Cross(voktest::Triple::Of(half.view), voktest::Triple::Of(half.up));
        const voktest::Triple axes[3] = {right, voktest::Triple::Of(half.up),
                                         voktest::Triple::Of(-half.view)};
        const voktest::Triple startAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Picks the axis by its nonzero component. For the first row (0,1,0) gives 1, so the
        // halfway up must still point along y, with a dot product of 1.
        const int kept = turn.axis.x ? 0 : turn.axis.y ? 1 : 2;
        EXPECT_NEAR(voktest::Dot(axes[kept], startAxes[kept]), 1, 1e-6) << turn.name;
    }
}

TEST_F(SnapFlightTest, EqualStartAndEndMakeAnEmptyFlight) {
    // Under the viewpoint filter, untracked, with the head at the eye and the same scale, the
    // restore gives back every value as it was.
    FlightState start;
    start.eye = {1, 2, 3}, start.view = {0, 0.6f, -0.8f}, start.up = {0, 0.8f, 0.6f};
    start.focus = 2.5f, start.projection = start.view;
    const VOK4x4Matrix head({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
    FlightViewer viewer;
    start.Give(viewer.Viewpoint());
    VOKImmersiveSnap snap = Capture(start, head, 1, false);
    viewer.Track(Manager().GetTrackingServices(), head, 1, false);
    TypeFilter filter(1);
    VOKImmersiveSnapFlight flight;
    ASSERT_EQ(flight.Begin(&snap, &filter, &viewer.viewer), S_OK);
    EXPECT_TRUE(flight.IsReady());
    EXPECT_TRUE(flight.IsEmpty());
    // Exact zeros are expected here, not small numbers: rounding noise left in the angle or
    // distance would turn a restore that changes nothing into a short flight.
    EXPECT_EQ(flight.GetSuggestedDuration(), 0.0);
    EXPECT_EQ(flight.GetDistanceInReal(), 0.0);
    EXPECT_EQ(flight.GetTurnAngle(), 0.0);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        ASSERT_EQ(flight.SetViewpointAt(&viewer.viewer, t), S_OK);
        EXPECT_TRUE(SameState(FlightState::Read(viewer.Viewpoint()), start)) << "t = " << t;
    }
    // Drawing the frames of an empty flight must not leave the projection set on its own when it
    // was simply following the view.
    EXPECT_FALSE(viewer.keeping.ProjectionSetApart());
}

// A restore begun during a flight starts where the view is: its start is the frame shown, its end
// what the restore gives from there.
TEST_F(SnapFlightTest, AFlightBegunDuringAFlightStartsWhereTheViewIs) {
    StateMaker maker(11);
    for (int i = 0; i < 40; ++i) {
        FlightCase first = RandomCase(maker, 3.0), second = RandomCase(maker, 3.0);
        // Both flights use one viewer, so the second takes over the tracking of the first. Of its
        // own draws only the snap and the filter type matter, since its start is replaced by the
        // frame shown.
        second.tracked = first.tracked, second.head = first.head, second.scale = first.scale;
        FlightViewer viewer;
        first.start.Give(viewer.Viewpoint());
        viewer.Track(Manager().GetTrackingServices(), first.head, first.scale, first.tracked);
        TypeFilter filter(first.type), next(second.type);
        VOKImmersiveSnapFlight flight;
        ASSERT_EQ(flight.Begin(&first.snap, &filter, &viewer.viewer), S_OK) << i;
        // Kept away from 0 and 1 so that the interrupting restore begins from a frame between the
        // ends, one that neither the start nor the first restore produced.
        ASSERT_EQ(flight.SetViewpointAt(&viewer.viewer, maker.Uniform(0.1, 0.9)), S_OK);
        const FlightState shown = FlightState::Read(viewer.Viewpoint());

        second.start = shown;
        // Compared bit by bit because a projection that differs from the view by mere rounding is
        // still a separate value, and the second flight has to start from it exactly.
        second.start.apart = !voktest::SameBits(shown.projection, shown.view);
        ASSERT_TRUE(Fly(second)) << "case " << i;
    }
}

// Unusable starts and ends, bad snaps, restores that fail: a status, the viewpoint as it was and
// the flight as it was (here: a good flight begun before).
TEST_F(SnapFlightTest, UnusableStatesAreRefusedWithTheViewpointUntouched) {
    FlightState good;
    good.eye = {0, -2, 1.7f}, good.view = {0, 1, 0}, good.up = {0, 0, 1}, good.focus = 2;
    good.projection = good.view;
    const VOK4x4Matrix head({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.1f, -2, 1.7f});
    FlightState elsewhere = good;
    elsewhere.eye = {3, 0, 1.7f}, elsewhere.view = {-1, 0, 0};
    const VOKImmersiveSnap snap = Capture(elsewhere, head, 1, true);

    struct Refusal {
        const char* name;
        HRESULT status;
        // Changes just one thing in an otherwise good setup, so the status can be put down to it.
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*spoil)(FlightState& start, VOKImmersiveSnap& snap, FlightViewer& viewer);
        bool setterOnTheWay;  // the restore ran and the start was given back
    } refusals[] = {
        {"an eye at infinity", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             s.eye.x = std::numeric_limits<float>::infinity();
         },
         false},
        {"a NaN focus", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             s.focus = std::numeric_limits<float>::quiet_NaN();
         },
         false},
        {"a focus of 0", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) { s.focus = 0; }, false},
        {"a negative focus", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) { s.focus = -1; }, false},
        {"a view of length 2", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             // The projection is moved along with the view so that it still points the same way
             // and only the length is wrong.
             s.view = {0, 2, 0}, s.projection = s.view;
         },
         false},
        {"an up along the view", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             s.up = {0, 1, 0};
         },
         false},
        {"a projection in the screen plane", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             s.apart = true, s.projection = {1, 0, 0};
         },
         false},
        {"a NaN projection", E_FAIL,
         [](FlightState& s, VOKImmersiveSnap&, FlightViewer&) {
             s.apart = true, s.projection = {std::numeric_limits<float>::quiet_NaN(), 1, 0};
         },
         false},
        {"a snap with a NaN screen position", E_INVALIDARG,
         [](FlightState&, VOKImmersiveSnap& n, FlightViewer&) {
             n._screenPositionInModel.y = std::numeric_limits<float>::quiet_NaN();
         },
         false},
        {"a snap with an infinite scale", E_INVALIDARG,
         [](FlightState&, VOKImmersiveSnap& n, FlightViewer&) {
             n._scaleFromVirtualToReal = std::numeric_limits<float>::infinity();
         },
         false},
        {"a head that cannot be had", E_FAIL,
         [](FlightState&, VOKImmersiveSnap&, FlightViewer& v) { v.source.SetHeadStatus(1); },
         false},
        {"a negative snap scale: a negative focus at the end", E_FAIL,
         [](FlightState&, VOKImmersiveSnap& n, FlightViewer&) { n._scaleFromVirtualToReal = -1; },
         true},
        {"a snap scale that makes the focus infinite", E_FAIL,
         [](FlightState&, VOKImmersiveSnap& n, FlightViewer&) {
             // The value is finite, so it passes the check of the snap itself. Only when the focus
             // of 2 is scaled by it, to 6e38, does it exceed the largest float, about 3.4e38,
             // which is why the refusal comes after the restore has run.
             n._scaleFromVirtualToReal = 3e38f;
         },
         true},
        {"a snap whose directions are all one: no frame at the end", E_FAIL,
         [](FlightState&, VOKImmersiveSnap& n, FlightViewer&) {
             n = VOKImmersiveSnap();
             n._scaleFromVirtualToReal = 1;
         },
         true},
    };
    for (const Refusal& r : refusals) {
        FlightViewer viewer;
        good.Give(viewer.Viewpoint());
        viewer.Track(Manager().GetTrackingServices(), head, 1, true);
        TypeFilter filter(1);
        VOKImmersiveSnapFlight flight;
        VOKImmersiveSnap spoiled = snap;
        // A good flight is begun first, from a copy of the snap that is not yet spoiled. Without
        // it there would be nothing to show that a refused Begin leaves the earlier flight alone.
        ASSERT_EQ(flight.Begin(&spoiled, &filter, &viewer.viewer), S_OK) << r.name;
        const double duration = flight.GetSuggestedDuration();

        FlightState start = good;
        r.spoil(start, spoiled, viewer);
        start.Give(viewer.Viewpoint());
        const FlightState before = FlightState::Read(viewer.Viewpoint());
        // Giving the start has already called setters, so the count is cleared here to cover the
        // second Begin alone.
        viewer.keeping.setters = 0;
        EXPECT_EQ(flight.Begin(&spoiled, &filter, &viewer.viewer), r.status) << r.name;
        EXPECT_TRUE(SameState(FlightState::Read(viewer.Viewpoint()), before)) << r.name;
        // Rows refused before the restore must not touch the viewpoint at all, not even to write
        // back the same values. For the others setters are expected, and only the resulting state
        // is compared.
        if (!r.setterOnTheWay) {
            EXPECT_EQ(viewer.keeping.setters, 0) << r.name;
        }
        EXPECT_TRUE(flight.IsReady()) << r.name;
        // Compared exactly: the duration has to be the stored one of the first flight, not a value
        // worked out again from the spoiled start.
        EXPECT_EQ(flight.GetSuggestedDuration(), duration) << r.name;
    }
}

TEST_F(SnapFlightTest, BadArgumentsAreRefusedAndNothingIsSet) {
    FlightViewer viewer;
    VOKImmersiveSnap snap;
    TypeFilter filter(1);
    VOKImmersiveSnapFlight flight;
    EXPECT_EQ(flight.Begin(nullptr, &filter, &viewer.viewer), E_INVALIDARG);
    EXPECT_EQ(flight.Begin(&snap, nullptr, &viewer.viewer), E_INVALIDARG);
    EXPECT_EQ(flight.Begin(&snap, &filter, nullptr), E_INVALIDARG);
    EXPECT_FALSE(flight.IsReady());
    EXPECT_TRUE(flight.IsEmpty());
    // The time is valid here, so the status tells a flight that has not begun, E_FAIL, from a bad
    // argument, E_INVALIDARG. This has to come before the first successful Begin below.
    EXPECT_EQ(flight.SetViewpointAt(&viewer.viewer, 0.5), E_FAIL) << "no flight has begun";
    TypeFilter unknown(3);
    snap._scaleFromVirtualToReal = 1;
    viewer.Track(Manager().GetTrackingServices(), VOK4x4Matrix(), 1, true);
    EXPECT_EQ(flight.Begin(&snap, &unknown, &viewer.viewer), E_FAIL) << "the restore's own refusal";

    FlightState elsewhere;
    elsewhere.eye = {1, 1, 1}, elsewhere.view = {0, 0, -1}, elsewhere.up = {0, 1, 0};
    elsewhere.projection = elsewhere.view;
    VOKImmersiveSnap good = Capture(elsewhere, VOK4x4Matrix(), 1, true);
    ASSERT_EQ(flight.Begin(&good, &filter, &viewer.viewer), S_OK);
    viewer.keeping.setters = 0;
    // Just outside either end, then NaN and minus infinity. NaN is neither below 0 nor above 1, so
    // a range check made of those two comparisons would let it through.
    for (double t : {-0.01, 1.01, kNaN, -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(flight.SetViewpointAt(&viewer.viewer, t), E_INVALIDARG) << t;
    EXPECT_EQ(flight.SetViewpointAt(nullptr, 0.5), E_INVALIDARG);
    EXPECT_EQ(viewer.keeping.setters, 0);
}

// The suggested duration is the shortest within the bounds: at it, the middle step (the fastest
// of the ease) reaches the bound that decides it.
TEST_F(SnapFlightTest, TheSuggestedDurationReachesItsDecidingBound) {
    const VOK4x4Matrix head;
    FlightState start;
    start.view = {0, 0, -1}, start.up = {0, 1, 0}, start.projection = start.view;
    struct Way {
        const char* name;
        VOKMathPointf endEye;
        VOKMathDirectionf endView;
        float scale;
        // The way divided by the peak rate, times 1.5, because the fastest moment of the ease runs
        // at 1.5 times the mean rate. A quarter turn gives 1.5 * 1.5708 = 2.356 over the peak turn
        // rate, and ten model units at scale 5 give 1.5 * 2 = 3 over the peak speed.
        double expected;
    } ways[] = {
        {"a quarter turn in place",
         {0, 0, 0},
         {1, 0, 0},
         1,
         1.5 * (kPi / 2) / VOKImmersiveSnapFlight::_peakTurnRate},
        {"ten units ahead at scale 1",
         {0, 0, -10},
         {0, 0, -1},
         1,
         1.5 * 10 / VOKImmersiveSnapFlight::_peakSpeed},
        {"ten model units at scale 5: two real units",
         {0, 0, -10},
         {0, 0, -1},
         5,
         1.5 * 2 / VOKImmersiveSnapFlight::_peakSpeed},
    };
    for (const Way& w : ways) {
        FlightState end = start;
        end.eye = w.endEye, end.view = w.endView, end.projection = w.endView;
        // The head is put at the end eye because filter type 1 takes the eye to the captured head;
        // elsewhere the distance flown would not be the one in the table.
        const VOK4x4Matrix endHead({1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {w.endEye.x, w.endEye.y, w.endEye.z});
        VOKImmersiveSnap snap = Capture(end, endHead, w.scale, true);
        FlightViewer viewer;
        start.Give(viewer.Viewpoint());
        // The viewer has the scale the snap was captured with, so no change of scale mixes into
        // the way and w.scale only converts model units to real ones.
        viewer.Track(Manager().GetTrackingServices(), head, w.scale, false);
        TypeFilter filter(1);
        VOKImmersiveSnapFlight flight;
        ASSERT_EQ(flight.Begin(&snap, &filter, &viewer.viewer), S_OK) << w.name;
        EXPECT_NEAR(flight.GetSuggestedDuration(), w.expected, 1e-9 * w.expected) << w.name;
    }
}

// Through the host's own viewpoint, which renormalises what it is given: the same sound path,
// ends within rounding of the start and of the restore.
TEST_F(SnapFlightTest, FlightsThroughTheHostViewpointStaySound) {
    StateMaker maker(5);
    for (int i = 0; i < 50; ++i) {
        FlightCase c = RandomCase(maker, 3.0);
        // The expected end comes from the same kind of viewpoint as the flight uses, so its
        // renormalising affects both sides of the comparison.
        const FlightState end = Restored(c, false);
        FlightViewer viewer(false);
        c.start.Give(viewer.Viewpoint());
        const FlightState start = FlightState::Read(viewer.Viewpoint());
        viewer.Track(Manager().GetTrackingServices(), c.head, c.scale, c.tracked);
        TypeFilter filter(c.type);
        VOKImmersiveSnapFlight flight;
        ASSERT_EQ(flight.Begin(&c.snap, &filter, &viewer.viewer), S_OK) << i;
        for (int k = 0; k <= 8; ++k) {
            // Eighths are exact in double, so frames 0 and 8 fall on exactly 0.0 and 1.0.
            ASSERT_EQ(flight.SetViewpointAt(&viewer.viewer, k / 8.0), S_OK);
            const FlightState f = FlightState::Read(viewer.Viewpoint());
            ASSERT_TRUE(SoundFrame(f)) << "case " << i << ", frame " << k;
            if (k == 0 || k == 8) {
                const FlightState& at = k ? end : start;
                EXPECT_LE(TurnBetween(f, at), kAngleSlack) << i;
                EXPECT_LE(Distance(f.eye, at.eye), 1e-5) << i;
                EXPECT_LE(AngleBetween(f.projection, at.projection), kAngleSlack) << i;
                // The focus is a plain number, not a direction to be normalised, so it must match
                // exactly while the other values get some slack.
                EXPECT_EQ(f.focus, at.focus) << i;
            }
        }
    }
}
}  // namespace
