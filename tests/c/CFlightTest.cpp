// The flight through the C interface against the C++ flight: the same scene behind a VOK3DViewer
// and behind a C host's callbacks gives the same statuses, the same measures and, at every t, the
// same viewpoint bit for bit through the same setters; bad arguments are refused and change
// nothing; what a callback throws ends as a status and the flight keeps what it held.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "VOKCParityScene.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKManagerFixture.h"

namespace voktest {
namespace {

// One scene flown through both interfaces: where the tracking comes from, which filter is used,
// what is altered, and the status Begin must give on both sides.
struct Case {
    // Also the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    Source source;
    VOKCInt32 filter;
    Tweak tweak;
    HRESULT expected;
};

// Row 0 has a second use: CFlightTest builds its host from that row's source and tweak and needs
// Begin to succeed with the screen-in-model filter, so a failing case must not be put first.
const Case kCases[] = {
    {"ScreenOdtTracked", Source::OdtTracked, VOKC_SCREEN_IN_MODEL_FILTER, Tweak::None, S_OK},
    {"ScreenViewer", Source::Viewer, VOKC_SCREEN_IN_MODEL_FILTER, Tweak::None, S_OK},
    {"ScreenViewerFails", Source::ViewerFails, VOKC_SCREEN_IN_MODEL_FILTER, Tweak::None, E_FAIL},
    {"ScreenNotTracked", Source::ViewerNone, VOKC_SCREEN_IN_MODEL_FILTER, Tweak::None, E_FAIL},
    {"ViewpointViewer", Source::Viewer, VOKC_VIEWPOINT_FILTER, Tweak::None, S_OK},
    {"ViewpointHeadScaleZero", Source::Viewer, VOKC_VIEWPOINT_FILTER, Tweak::HeadScaleZero, S_OK},
    {"ViewpointNonFiniteSnap", Source::OdtTracked, VOKC_VIEWPOINT_FILTER, Tweak::NonFiniteSnap,
     E_INVALIDARG},
    {"ViewpointAtTheSnap", Source::OdtUntracked, VOKC_VIEWPOINT_FILTER, Tweak::AtTheSnap, S_OK},
    {"PoiOdtTracked", Source::OdtTracked, VOKC_POINT_OF_INTEREST_FILTER, Tweak::None, S_OK},
    {"PoiProjectionFollows", Source::Viewer, VOKC_POINT_OF_INTEREST_FILTER,
     Tweak::ProjectionFollows, S_OK},
    {"PoiFocusZero", Source::OdtTracked, VOKC_POINT_OF_INTEREST_FILTER, Tweak::FocusZero, E_FAIL},
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name in place of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Stricter than == for zeros and looser for NaN: 0.0 and -0.0 differ here, while a NaN equals
// another of the same bits.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a viewpoint shows, as its getters report it.
struct Shown {
    VOKMathPointf eye;
    VOKMathDirectionf view, up, projection;
    float focus;
};

Shown Read(VOK3DViewpoint& viewpoint) {
    return {viewpoint.GetEyePosition(), viewpoint.GetViewDirection(),
            viewpoint.GetViewUpDirection(), viewpoint.GetProjectionDirection(),
            viewpoint.GetFocusDistance()};
}

// Takes points and directions alike, component by component. The float and double overloads must
// stand above it, since argument-dependent lookup finds nothing for fundamental types when the
// template is instantiated.
template <typename V>
bool SameBits(const V& a, const V& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

::testing::AssertionResult SameShown(const Shown& c, const Shown& cpp) {
    if (SameBits(c.eye, cpp.eye) && SameBits(c.view, cpp.view) && SameBits(c.up, cpp.up) &&
        SameBits(c.projection, cpp.projection) && SameBits(c.focus, cpp.focus))
        return ::testing::AssertionSuccess();
    // The message shows eye and focus alone; when those look equal, one of the directions differs,
    // or the difference is smaller than the printed digits.
    return ::testing::AssertionFailure()
           << "C eye (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << ") focus " << c.focus
           << " vs C++ eye (" << cpp.eye.x << ", " << cpp.eye.y << ", " << cpp.eye.z << ") focus "
           << cpp.focus;
}

// A flight's answers to its queries, through the C interface.
struct Measures {
    // Starts at -1 so that a query which reports success without writing its result shows up in
    // the comparison.
    VOKCInt32 ready = -1, empty = -1;
    double duration = -1, distance = -1, turn = -1, projectionTurn = -1;
};

// Expects each query to succeed even on a flight that has not begun or whose Begin failed. EXPECT
// is used because ASSERT macros cannot return from a function with a result.
Measures MeasuresOf(const VOKCFlight* flight) {
    Measures m;
    EXPECT_EQ(VOKC_IsFlightReady(flight, &m.ready), VOKC_S_OK);
    EXPECT_EQ(VOKC_IsFlightEmpty(flight, &m.empty), VOKC_S_OK);
    EXPECT_EQ(VOKC_GetFlightSuggestedDuration(flight, &m.duration), VOKC_S_OK);
    EXPECT_EQ(VOKC_GetFlightDistanceInReal(flight, &m.distance), VOKC_S_OK);
    EXPECT_EQ(VOKC_GetFlightTurnAngle(flight, &m.turn), VOKC_S_OK);
    EXPECT_EQ(VOKC_GetFlightProjectionTurnAngle(flight, &m.projectionTurn), VOKC_S_OK);
    return m;
}
Measures MeasuresOf(const VOKImmersiveSnapFlight& flight) {
    Measures m;
    // The bools become 0 or 1, the very numbers the C interface must give for its flags.
    m.ready = flight.IsReady(), m.empty = flight.IsEmpty();
    m.duration = flight.GetSuggestedDuration(), m.distance = flight.GetDistanceInReal();
    m.turn = flight.GetTurnAngle(), m.projectionTurn = flight.GetProjectionTurnAngle();
    return m;
}
void ExpectSameMeasures(const Measures& c, const Measures& cpp) {
    EXPECT_EQ(c.ready, cpp.ready);
    EXPECT_EQ(c.empty, cpp.empty);
    // Compared by bits and not with a tolerance: both interfaces must arrive at the same double,
    // and a rounding difference would mean that they computed it in different ways.
    EXPECT_TRUE(SameBits(c.duration, cpp.duration)) << c.duration << " vs " << cpp.duration;
    EXPECT_TRUE(SameBits(c.distance, cpp.distance)) << c.distance << " vs " << cpp.distance;
    EXPECT_TRUE(SameBits(c.turn, cpp.turn)) << c.turn << " vs " << cpp.turn;
    EXPECT_TRUE(SameBits(c.projectionTurn, cpp.projectionTurn));
}

// A flight handle, destroyed with the test.
class CFlightHandle {
public:
    // If creation fails, _flight is still the null it was initialised with, and the destructor
    // passes that on; ANewFlightHasNotBegun checks that destroying null succeeds.
    CFlightHandle() { EXPECT_EQ(VOKC_CreateFlight(&_flight), VOKC_S_OK); }
    ~CFlightHandle() { VOKC_DestroyFlight(_flight); }
    // A copy would destroy the same handle a second time.
    CFlightHandle(const CFlightHandle&) = delete;
    CFlightHandle& operator=(const CFlightHandle&) = delete;
    VOKCFlight* get() const { return _flight; }

private:
    VOKCFlight* _flight = nullptr;
};

class CFlightParityTest : public ManagerFixture, public ::testing::WithParamInterface<Case> {};

// Each case begins a C++ flight and a C flight from equal scenes, then compares status, viewpoint
// and measures after Begin, and status and viewpoint again at each t. Failing cases take the same
// path, so the two must also agree on what a failed Begin leaves behind.
TEST_P(CFlightParityTest, CallbackViewerFliesAsTheCppFlight) {
    const Case& c = GetParam();

    ParityScene scene(c.source, c.tweak);
    VOK3DViewer& viewer = scene.viewer;
    RecordingViewpoint& viewpoint = scene.viewpoint;
    CHostViewer& host = scene.host;
    CViewerHandle cViewer(host);

    VOKImmersiveSnap snap = SnapCapturedElsewhere(c.tweak);
    SetUpServices(c.source, Manager().GetTrackingServices(), scene.source);
    if (c.tweak == Tweak::AtTheSnap) {
        // Replaces the snap with one taken from the viewer as it stands, so that the flight has no
        // way to go; this is the case for which IsEmpty must be true below.
        ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &viewer), S_OK);
    }
    // Made after the possible second capture; made earlier, it would give the C flight a different
    // snap from the C++ one.
    const VOKCSnap record = SnapRecordOf(snap);
    // Forgets the calls made while setting up, so that the lists compared at the end cover the
    // flights alone.
    viewpoint.calls.clear();
    host.viewpoint.calls.clear();

    RestoreFilters filters;
    VOKImmersiveRestoreFilter* filter = filters.OfType(c.filter);
    VOKImmersiveSnapFlight cppFlight;
    const HRESULT cppStatus = cppFlight.Begin(&snap, filter, &viewer);
    // Set up again so that the second Begin meets the same services as the first, whatever the
    // first did with them.
    SetUpServices(c.source, Manager().GetTrackingServices(), scene.source);
    CFlightHandle cFlight;
    const VOKCStatus cStatus = VOKC_BeginFlight(cFlight.get(), &record, c.filter, cViewer.get());

    EXPECT_EQ(cppStatus, c.expected);
    // Compares the numbers directly, so a C status must have the same value as the HRESULT it
    // stands for.
    EXPECT_EQ(cStatus, cppStatus);
    EXPECT_TRUE(SameShown(Read(host.viewpoint), Read(viewpoint))) << "after Begin";
    ExpectSameMeasures(MeasuresOf(cFlight.get()), MeasuresOf(cppFlight));
    // The table reaches both kinds of flight.
    if (c.expected == S_OK) {
        EXPECT_EQ(cppFlight.IsEmpty(), c.tweak == Tweak::AtTheSnap);
    }

    // The start, the middle and the end of the way; all three are exact in binary, so both flights
    // get the same t.
    for (double t : {0.0, 0.5, 1.0}) {
        const HRESULT cppAt = cppFlight.SetViewpointAt(&viewer, t);
        const VOKCStatus cAt = VOKC_SetFlightViewpointAt(cFlight.get(), cViewer.get(), t);
        // A flight that did not begin gives E_FAIL here whatever Begin itself gave:
        // ViewpointNonFiniteSnap begins with E_INVALIDARG, yet each t gives E_FAIL.
        EXPECT_EQ(cppAt, c.expected == S_OK ? S_OK : E_FAIL) << "t = " << t;
        EXPECT_EQ(cAt, cppAt) << "t = " << t;
        EXPECT_TRUE(SameShown(Read(host.viewpoint), Read(viewpoint))) << "t = " << t;
    }
    // Equal viewpoints could still be reached by different calls, so the recorded setters must
    // match as well, over Begin and all three steps.
    EXPECT_EQ(Setters(host.viewpoint.calls), Setters(viewpoint.calls));
}

INSTANTIATE_TEST_SUITE_P(Cases, CFlightParityTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Gives names such as
                             // Cases/CFlightParityTest.CallbackViewerFliesAsTheCppFlight/PoiFocusZero,
                             // which a test filter can pick out.
                             return std::string(info.param.name);
                         });

// For tests of the C interface on its own: a callback host in the scene of the first case, with no
// C++ flight beside it.
class CFlightTest : public ManagerFixture {
protected:
    CHostViewer host;

    void SetUp() override {
        // The base fixture is set up first because Manager() is used below.
        ManagerFixture::SetUp();
        VOKViewerTracking source;
        // Comes before SetUpServices, which is handed the same source.
        SetUpScene(kCases[0].source, kCases[0].tweak, host.viewpoint, source);
        SetUpServices(kCases[0].source, Manager().GetTrackingServices(), source);
    }
};

// A new flight has not begun: not ready, empty, every measure 0, and it sets nothing.
TEST_F(CFlightTest, ANewFlightHasNotBegun) {
    CFlightHandle flight;
    const Measures m = MeasuresOf(flight.get());
    EXPECT_EQ(m.ready, 0);
    EXPECT_EQ(m.empty, 1);
    EXPECT_EQ(m.duration, 0.0);
    EXPECT_EQ(m.distance, 0.0);
    EXPECT_EQ(m.turn, 0.0);
    EXPECT_EQ(m.projectionTurn, 0.0);
    CViewerHandle viewer(host);
    // Cleared just before the call under test, so that a setter found afterwards can come from
    // that call alone.
    host.viewpoint.calls.clear();
    EXPECT_EQ(VOKC_SetFlightViewpointAt(flight.get(), viewer.get(), 0.5), VOKC_E_FAIL);
    EXPECT_TRUE(Setters(host.viewpoint.calls).empty());
    EXPECT_EQ(VOKC_DestroyFlight(nullptr), VOKC_S_OK);
}

// Every flight entry refuses a null handle, a null pointer it needs, or a value out of range, with
// E_INVALIDARG; the flight keeps what it held and the viewpoint is not set.
TEST_F(CFlightTest, BadArgumentsAreRefusedAndChangeNothing) {
    CViewerHandle viewer(host);
    CFlightHandle flight;
    const VOKCSnap snap = SnapRecordOf(SnapCapturedElsewhere(kCases[0].tweak));
    // Begins the flight and moves it to 0.25 first, so there is a way to lose and a viewpoint to
    // disturb if a bad call were let through. ASSERT stops the test here, as the checks below mean
    // nothing without that state.
    ASSERT_EQ(VOKC_BeginFlight(flight.get(), &snap, VOKC_SCREEN_IN_MODEL_FILTER, viewer.get()),
              VOKC_S_OK);
    ASSERT_EQ(VOKC_SetFlightViewpointAt(flight.get(), viewer.get(), 0.25), VOKC_S_OK);
    const Measures before = MeasuresOf(flight.get());
    const Shown shown = Read(host.viewpoint);
    host.viewpoint.calls.clear();
    // Marks for the out values: the queries with a null flight are given these addresses, and 77
    // and 9 must still be there after the whole table.
    VOKCInt32 flag = 77;
    double value = 9;
    // NaN has a case of its own because it fails every ordered comparison: a test written as t < 0
    // or t > 1 would let it pass, though it stops -1e-9 and 1.0000001.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    VOKCFlight* f = flight.get();
    VOKCViewer* v = viewer.get();
    // std::function lets lambdas of different types share one array. They capture locals by
    // reference, which holds because they are called in this same scope.
    const struct {
        const char* what;
        std::function<VOKCStatus()> call;
    } calls[] = {
        {"CreateFlight null", [] { return VOKC_CreateFlight(nullptr); }},
        {"Begin null flight",
         [&] { return VOKC_BeginFlight(nullptr, &snap, VOKC_VIEWPOINT_FILTER, v); }},
        {"Begin null snap", [&] { return VOKC_BeginFlight(f, nullptr, VOKC_VIEWPOINT_FILTER, v); }},
        {"Begin null viewer",
         [&] { return VOKC_BeginFlight(f, &snap, VOKC_VIEWPOINT_FILTER, nullptr); }},
        {"Begin filter -1", [&] { return VOKC_BeginFlight(f, &snap, -1, v); }},
        {"Begin filter 3", [&] { return VOKC_BeginFlight(f, &snap, 3, v); }},
        {"SetAt null flight", [&] { return VOKC_SetFlightViewpointAt(nullptr, v, 0.5); }},
        {"SetAt null viewer", [&] { return VOKC_SetFlightViewpointAt(f, nullptr, 0.5); }},
        {"SetAt t below 0", [&] { return VOKC_SetFlightViewpointAt(f, v, -1e-9); }},
        {"SetAt t above 1", [&] { return VOKC_SetFlightViewpointAt(f, v, 1.0000001); }},
        {"SetAt t NaN", [&] { return VOKC_SetFlightViewpointAt(f, v, nan); }},
        {"SetAt t infinite", [&] { return VOKC_SetFlightViewpointAt(f, v, inf); }},
        {"IsReady null flight", [&] { return VOKC_IsFlightReady(nullptr, &flag); }},
        {"IsReady null out", [&] { return VOKC_IsFlightReady(f, nullptr); }},
        {"IsEmpty null flight", [&] { return VOKC_IsFlightEmpty(nullptr, &flag); }},
        {"IsEmpty null out", [&] { return VOKC_IsFlightEmpty(f, nullptr); }},
        {"Duration null flight", [&] { return VOKC_GetFlightSuggestedDuration(nullptr, &value); }},
        {"Duration null out", [&] { return VOKC_GetFlightSuggestedDuration(f, nullptr); }},
        {"Distance null flight", [&] { return VOKC_GetFlightDistanceInReal(nullptr, &value); }},
        {"Distance null out", [&] { return VOKC_GetFlightDistanceInReal(f, nullptr); }},
        {"Turn null flight", [&] { return VOKC_GetFlightTurnAngle(nullptr, &value); }},
        {"Turn null out", [&] { return VOKC_GetFlightTurnAngle(f, nullptr); }},
        {"ProjectionTurn null flight",
         [&] { return VOKC_GetFlightProjectionTurnAngle(nullptr, &value); }},
        {"ProjectionTurn null out", [&] { return VOKC_GetFlightProjectionTurnAngle(f, nullptr); }},
    };
    // Checked after each call, so the message names the one at fault. The recorded calls are not
    // cleared in between: after a stray setter the later rows fail too, and the first failure is
    // the one to look at.
    for (const auto& c : calls) {
        EXPECT_EQ(c.call(), VOKC_E_INVALIDARG) << c.what;
        EXPECT_TRUE(Setters(host.viewpoint.calls).empty()) << c.what;
        EXPECT_TRUE(SameShown(Read(host.viewpoint), shown)) << c.what;
    }
    EXPECT_EQ(flag, 77);
    EXPECT_EQ(value, 9.0);
    const Measures after = MeasuresOf(flight.get());
    ExpectSameMeasures(after, before);
    // Still ready after five refused Begin calls: a refusal must not discard the way already held.
    EXPECT_EQ(after.ready, 1);
}

// What a callback throws during Begin ends as a status at the entry; the flight keeps the way it
// had and still flies it.
TEST_F(CFlightTest, NothingThrownCrossesTheBoundary) {
    CViewerHandle viewer(host);
    CFlightHandle flight;
    const VOKCSnap snap = SnapRecordOf(SnapCapturedElsewhere(kCases[0].tweak));
    ASSERT_EQ(VOKC_BeginFlight(flight.get(), &snap, VOKC_SCREEN_IN_MODEL_FILTER, viewer.get()),
              VOKC_S_OK);
    ASSERT_EQ(VOKC_SetFlightViewpointAt(flight.get(), viewer.get(), 1.0), VOKC_S_OK);
    // The end of the way is recorded while the flight is known to be good; the last check compares
    // with it.
    const Shown end = Read(host.viewpoint);
    // Moves back to the start, so that the last step has to fly again; left at 1.0, the viewpoint
    // would match even if that step set nothing.
    ASSERT_EQ(VOKC_SetFlightViewpointAt(flight.get(), viewer.get(), 0.0), VOKC_S_OK);
    const Measures before = MeasuresOf(flight.get());
    // Three kinds of throw: a standard exception, bad_alloc, which needs a status of its own
    // although it is a standard exception too, and an int, which a handler for std::exception does
    // not catch.
    const struct {
        const char* what;
        std::function<void()> raise;
        VOKCStatus expected;
    } cases[] = {
        {"runtime_error", [] { throw std::runtime_error("host failed"); }, VOKC_E_FAIL},
        {"bad_alloc", [] { throw std::bad_alloc(); }, VOKC_E_OUTOFMEMORY},
        {"int", [] { throw 7; }, VOKC_E_FAIL},
    };
    for (const auto& c : cases) {
        host.onGetView = c.raise;
        // Asks for another filter than the flight was begun with, so that a way replaced in part
        // could show as changed measures.
        EXPECT_EQ(VOKC_BeginFlight(flight.get(), &snap, VOKC_VIEWPOINT_FILTER, viewer.get()),
                  c.expected)
            << c.what;
        // Taken off before anything else uses the host, so that the measures and the final flight
        // run without the throw.
        host.onGetView = nullptr;
        ExpectSameMeasures(MeasuresOf(flight.get()), before);
    }
    // The flight must reach the recorded end bit for bit after three failed Begins, which shows
    // that it kept the way itself and not just its measures.
    ASSERT_EQ(VOKC_SetFlightViewpointAt(flight.get(), viewer.get(), 1.0), VOKC_S_OK);
    EXPECT_TRUE(SameShown(Read(host.viewpoint), end));
}

}  // namespace
}  // namespace voktest
