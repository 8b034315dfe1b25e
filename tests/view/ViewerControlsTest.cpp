// The viewer's keys and mouse, fed to the handler as a window would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <osgGA/GUIActionAdapter>
#include <osgGA/GUIEventAdapter>
#include <sstream>
#include <string>

#include "CameraViewer.h"
#include "SnapSlots.h"
#include "ViewTestSupport.h"
#include "ViewerControls.h"

namespace {

using Event = osgGA::GUIEventAdapter;
using Eigen::Vector3d;
using viewtest::Corners;
using viewtest::Farthest;

// A window with no display behind it: it counts redraw requests and ignores the rest, so a test
// can check that keys asked for new frames.
struct NoWindow : osgGA::GUIActionAdapter {
    int redraws = 0;
    void requestRedraw() override { ++redraws; }
    void requestContinuousUpdate(bool) override {}
    void requestWarpPointer(float, float) override {}
};

// Built on the first call and then shared by the tests of this program, hence the const reference.
const Room& Desk() {
    static const Room desk = Room::BuiltIn("desk");
    return desk;
}

// The viewer and the controls are both given this placement, so Home leads back to the head the
// viewer began with. The expected head positions in the tests are counted from it.
CameraViewer::Placement Start() {
    CameraViewer::Placement start = CameraViewer::Placement::For(Desk());
    start.head = viewtest::Turned(Vector3d(0.1, 1.25, 0.6), 5 * viewtest::kDegree, 0);
    return start;
}

class ViewerControlsTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The base's SetUp runs first because the slots are opened on the fixture's Directory().
        slots = std::make_unique<SnapSlots>(Directory());
        controls = new ViewerControls(viewer, *slots, Start());
        // The controls read the time from now, which moves only when a test adds to it. Flights
        // and pauses therefore run the same way on any machine, however slow.
        controls->SetClock([this] { return now; });
    }
    void TearDown() override {
        // Drops the fixture's reference while the viewer and the slots the controls were built on
        // are still there, and before the base tears down.
        controls = nullptr;
        ViewFixture::TearDown();
    }

    // Takes over the event: a new one has no references yet, so the ref_ptr holds the first and
    // frees the event on return. The caller must not use the pointer afterwards. The result is the
    // handler's answer, true when it took the event.
    bool Send(Event* event) {
        osg::ref_ptr<Event> owned = event;
        return controls->handle(*owned, window);
    }
    bool Press(int key) {
        Event* event = new Event;
        event->setEventType(Event::KEYDOWN);
        event->setKey(key);
        return Send(event);
    }
    // Types the characters one after another and drops the handler's answers. A char promotes to
    // int, so the inner call picks the single-key overload and not this one again.
    void Press(const std::string& keys) {
        for (char key : keys) Press(key);
    }
    Event* Mouse(Event::EventType type, float x, float y, unsigned buttons) {
        Event* event = new Event;
        event->setEventType(type);
        // With a range of -1 to 1 and y upwards, x and y are already the normalised coordinates:
        // (0, 0) is the middle of the window and a positive y lies above it.
        event->setInputRange(-1, -1, 1, 1);
        event->setMouseYOrientation(Event::Y_INCREASING_UPWARDS);
        event->setX(x);
        event->setY(y);
        event->setButtonMask(buttons);
        return event;
    }
    // A push at the start point and a single drag event at the end point. No release is sent; the
    // next Drag begins with a push of its own.
    void Drag(float fromX, float fromY, float toX, float toY, unsigned buttons) {
        Send(Mouse(Event::PUSH, fromX, fromY, buttons));
        Send(Mouse(Event::DRAG, toX, toY, buttons));
    }
    // Lets the clock run past the flight's end, and the controls see it.
    void Arrive() {
        // The small extra puts the clock clearly past the end, so that rounding cannot leave the
        // flight a hair short of it.
        now += controls->Player().Duration() + 0.01;
        controls->Tick();
    }
    const std::string& Status() const { return controls->StatusLine(); }
    bool StatusSays(const std::string& text) const {
        return Status().find(text) != std::string::npos;
    }

    // The settings file byte for byte, for telling whether anything was written. It is empty when
    // the file cannot be opened.
    std::string SettingsBytes() const {
        std::ifstream in(dir / "ImmersiveSnap.toml", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // controls go before the slots and the viewer they were built on.
    CameraViewer viewer{Desk(), Start()};
    std::unique_ptr<SnapSlots> slots;
    osg::ref_ptr<ViewerControls> controls;
    NoWindow window;
    double now = 100;
};

TEST_F(ViewerControlsTest, DigitsChooseTheSlotAndFCyclesTheFilter) {
    // rfind from position 0 can match only at the start, so the status line must begin with this
    // text; more may follow it.
    EXPECT_EQ(Status().rfind("slot 1: (empty)  |  filter: screen-in-model", 0), 0u) << Status();
    Press('7');
    EXPECT_EQ(controls->Slot(), 7);
    // The digit 0 stands for slot 10, since slots count from 1.
    Press('0');
    EXPECT_EQ(controls->Slot(), 10);
    EXPECT_TRUE(StatusSays("slot 10: (empty)")) << Status();
    // Three presses go once round the cycle and end on the filter it started with.
    const char* order[] = {"viewpoint", "point-of-interest", "screen-in-model"};
    for (const char* name : order) {
        Press('f');
        EXPECT_TRUE(StatusSays(std::string("filter: ") + name)) << Status();
    }
    EXPECT_EQ(controls->Filter(), ScreenInModelFilter);
    // Five keys were pressed, 7, 0 and three times f, and each must have asked for at least one
    // frame.
    EXPECT_GE(window.redraws, 5);
}

TEST_F(ViewerControlsTest, CCapturesToTheSlotAndRRestoresItUnderTheChosenFilter) {
    // Taken before the capture and before anything moves: the expected corners of each filter are
    // worked out from these two.
    const std::vector<Vector3d> captured = Corners(viewer);
    const viewtest::TrackedHead capturedHead = viewtest::Tracked(viewer);
    Press("3c");
    // Captured at once, stored only when the window is idle.
    EXPECT_TRUE(StatusSays("captured; saving")) << Status();
    // The slot still reads as empty here, because the snap reaches storage only through
    // RunIdleWork.
    EXPECT_TRUE(controls->HasIdleWork());
    EXPECT_TRUE(StatusSays("slot 3: (empty)")) << Status();
    controls->RunIdleWork();
    EXPECT_TRUE(StatusSays("slot 3: \"View 3\"")) << Status();
    EXPECT_TRUE(StatusSays("captured and saved")) << Status();

    // The model navigated, the head moved and turned by keys.
    Press("wwaa+q");
    Press(Event::KEY_Left);
    Press(Event::KEY_Page_Down);
    Press("jjjiik");
    // Kept so that each filter below starts from the same moved room and head. The assertion makes
    // sure the keys really turned the head, or the restores would have no turn to deal with.
    const RoomPose movedPose = viewer.Pose();
    const HeadPose movedHead = viewer.Head();
    ASSERT_GT((movedHead.orientation - Start().head.orientation).norm(), 0.1);
    const std::string stored = SettingsBytes();

    // The filters stand in the order in which F steps through them, beginning with the one in
    // force. The F at the end of each round selects the next, and the assertion in the loop
    // catches any drift between list and cycle.
    for (VOKImmersiveRestoreFilterType filter :
         {ScreenInModelFilter, ViewpointFilter, PointOfInterestFilter}) {
        SCOPED_TRACE(SnapSlots::FilterName(filter));
        ASSERT_EQ(controls->Filter(), filter);
        viewer.SetRoomPose(movedPose);
        viewer.SetHead(movedHead);
        Press("r");
        EXPECT_TRUE(StatusSays("flying to slot 3")) << Status();
        EXPECT_TRUE(controls->Flying());
        Arrive();
        EXPECT_FALSE(controls->Flying());
        EXPECT_TRUE(StatusSays("arrived at slot 3")) << Status();
        // The moved head counts here as well as the captured one, since the restore happens with
        // the head where it is now.
        const std::vector<Vector3d> expected =
            viewtest::ExpectedCorners(filter, Desk(), captured, capturedHead, movedHead);
        EXPECT_LT(Farthest(Corners(viewer), expected), 1e-4);
        Press("f");
    }
    EXPECT_EQ(SettingsBytes(), stored);  // a restore writes nothing
}

TEST_F(ViewerControlsTest, COnAnOccupiedSlotReplacesItOnlyWhenPressedTwice) {
    Press("4c");
    const VOKMathPointf first = viewer.Viewpoint().GetEyePosition();
    Press(Event::KEY_Up);
    // No idle work has run since the first C, so that capture is not yet stored, and the slot
    // already counts as occupied. This C only asks and leaves the first capture in place.
    Press("c");
    EXPECT_TRUE(StatusSays("press C again to replace it")) << Status();
    // Under the viewpoint filter the eye goes back to the stored head: still the first.
    Press("fr");
    Arrive();
    EXPECT_TRUE(voktest::Near(viewer.Viewpoint().GetEyePosition(), first));

    Press(Event::KEY_Up);
    const VOKMathPointf second = viewer.Viewpoint().GetEyePosition();
    // The flight and the head's step came after the earlier C, so the replacement is made here
    // with two presses in a row.
    Press("cc");
    controls->RunIdleWork();
    EXPECT_TRUE(StatusSays("captured and saved")) << Status();
    // Moves the eye off the second capture, so that the restore has a way to go and the comparison
    // means something.
    Press(Event::KEY_Down);
    Press("r");
    Arrive();
    EXPECT_TRUE(voktest::Near(viewer.Viewpoint().GetEyePosition(), second));
}

TEST_F(ViewerControlsTest, RestoringAnEmptySlotSaysSoAndLeavesTheView) {
    const std::vector<Vector3d> corners = Corners(viewer);
    Press("5r");
    EXPECT_TRUE(StatusSays("slot 5: (empty)")) << Status();
    EXPECT_TRUE(StatusSays("slot 5 holds no snap")) << Status();
    // Exactly zero, with no tolerance: a refused restore must not touch the room at all.
    EXPECT_EQ(Farthest(Corners(viewer), corners), 0.0);
}

TEST_F(ViewerControlsTest, KeysMoveAndTurnTheHeadAndHomeGoesBack) {
    const std::vector<Vector3d> corners = Corners(viewer);
    const double step = ViewerControls::kHeadStep;
    Press(Event::KEY_Left);
    Press(Event::KEY_Up);
    Press(Event::KEY_Up);
    Press(Event::KEY_Page_Up);
    // Left is -x, Up is +y and Page Up is -z. With the step of 0.05 that the status below shows,
    // (0.1, 1.25, 0.6) becomes (0.05, 1.35, 0.55).
    const Vector3d expected = Start().head.position + Vector3d(-step, 2 * step, -step);
    EXPECT_LT((viewer.Head().position - expected).norm(), 1e-12);
    EXPECT_TRUE(StatusSays("head 0.05 1.35 0.55")) << Status();
    EXPECT_EQ(Farthest(Corners(viewer), corners), 0.0);  // the room stays

    // J turns left about the vertical, I looks up; the head's own axes, not the screen's.
    Press("ji");
    HeadPose turned = Start().head;
    turned.Turn(ViewerControls::kHeadTurnStep, ViewerControls::kHeadTurnStep);
    EXPECT_LT((viewer.Head().orientation - turned.orientation).norm(), 1e-12);
    const viewtest::TrackedHead head = viewtest::Tracked(viewer);
    // The tracked head is seen through the room's pose, so its axes are the room's rotation
    // applied to the head's own orientation.
    EXPECT_LT((head.axes - viewer.Pose().rotation * turned.orientation).norm(), 1e-6);

    const HeadPose before = viewer.Head();
    Press("sde-");
    EXPECT_EQ(viewer.Head().position, before.position);  // navigation leaves the head
    // Home undoes both kinds of movement: the head's keys and the navigation that moved the room.
    Press(Event::KEY_Home);
    EXPECT_EQ(viewer.Head().position, Start().head.position);
    EXPECT_LT(Farthest(Corners(viewer), corners), 1e-12);
}

TEST_F(ViewerControlsTest, TheMouseTurnsMovesTheHeadAndScales) {
    const std::vector<Vector3d> corners = Corners(viewer);
    // The left button moves the room about a head that stays put.
    Drag(0, 0, 0.2f, 0, Event::LEFT_MOUSE_BUTTON);
    EXPECT_GT(Farthest(Corners(viewer), corners), 0.01);
    EXPECT_EQ(viewer.Head().position, Start().head.position);

    // The pointer goes right and down, and the head follows it: x grows and y falls, because y
    // counts upwards.
    Drag(0, 0, 0.1f, -0.1f, Event::RIGHT_MOUSE_BUTTON);
    EXPECT_GT(viewer.Head().position.x(), Start().head.position.x());
    EXPECT_LT(viewer.Head().position.y(), Start().head.position.y());

    const Eigen::Matrix3d orientation = viewer.Head().orientation;
    Drag(0, 0, 0.2f, 0, Event::MIDDLE_MOUSE_BUTTON);
    EXPECT_GT((viewer.Head().orientation - orientation).norm(), 0.1);

    Event* wheel = Mouse(Event::SCROLL, 0, 0, 0);
    wheel->setScrollingMotion(Event::SCROLL_UP);
    EXPECT_TRUE(Send(wheel));
    // One notch is one step, so the scale ends at 1 / kScaleStep. The drags before it must have
    // left the scale alone for this to hold.
    EXPECT_NEAR(viewer.Scale(), 1 / ViewerControls::kScaleStep, 1e-6);
}

TEST_F(ViewerControlsTest, OtherKeysAreLeftToTheWindowAndEscQuits) {
    const std::string before = Status();
    // The handler answers false for a key it has no use for, which leaves the event to others. Esc
    // is answered with true, and neither key changes the status line.
    EXPECT_FALSE(Press('z'));
    EXPECT_FALSE(controls->Quitting());
    EXPECT_TRUE(Press(Event::KEY_Escape));
    EXPECT_TRUE(controls->Quitting());
    EXPECT_EQ(Status(), before);
}

TEST_F(ViewerControlsTest, StartsAtTheLastSlotUsed) {
    Press("6c");
    controls->RunIdleWork();
    // New controls on the same slots, as after a restart: the slot number can come only from what
    // was saved, not from the controls just replaced.
    controls = new ViewerControls(viewer, *slots, Start());
    EXPECT_EQ(controls->Slot(), 6);
    EXPECT_TRUE(StatusSays("slot 6: \"View 6\"")) << Status();
}

#ifdef VOK_SNAP_EXE
// The same repository as vok-snap: what the viewer saves, vok-snap lists.
TEST_F(ViewerControlsTest, WhatItSavesVokSnapLists) {
    Press("8c");
    controls->RunIdleWork();
    // The shell's quotes keep paths with spaces whole, and 2>&1 brings error messages into the
    // output that a failed check prints.
    const std::string command =
        std::string("'") + VOK_SNAP_EXE + "' list --settings-dir '" + Directory() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The output is read to its end before pclose, so vok-snap is never left writing to a full or
    // closed pipe.
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(out.find("View 8"), std::string::npos) << out;
}
#endif

}  // namespace

namespace {

// Three snaps stored by keys at slots 2, 5 and 9, each from its own view; the view then moved.
class BrowsingTest : public ViewerControlsTest {
protected:
    void SetUp() override {
        ViewerControlsTest::SetUp();
        for (int slot : {2, 5, 9}) {
            Press(std::to_string(slot));
            Press("c");
            controls->RunIdleWork();
            // Noted before the view moves on, so these are the corners as captured. After the loop
            // slot 9 is selected and the view stands at none of the three snaps.
            corners[slot] = Corners(viewer);
            Press("ww");  // screen in model: each snap's screen stands elsewhere
        }
    }
    std::map<int, std::vector<Vector3d>> corners;
};

TEST_F(BrowsingTest, NAndPFlyToTheStoredSnapsInSlotOrderRoundTheEnd) {
    Press("9");
    // From slot 9 the next stored one is 2, round the end; the empty slots between are passed
    // over.
    const int next[] = {2, 5, 9, 2};
    for (int slot : next) {
        Press("n");
        EXPECT_EQ(controls->Slot(), slot);
        EXPECT_TRUE(controls->Flying());
        EXPECT_TRUE(StatusSays("flying")) << Status();
        Arrive();
        EXPECT_LT(Farthest(Corners(viewer), corners[slot]), 1e-4) << slot;
    }
    Press("p");
    EXPECT_EQ(controls->Slot(), 9);  // before 2, round the end
    // Pressed while the flight to 9 is still under way: the selected slot changes with the key,
    // not on arrival, so the step back is counted from 9.
    Press("p");
    EXPECT_EQ(controls->Slot(), 5);
}

TEST_F(BrowsingTest, GSwitchesBetweenFlightAndJump) {
    Press("g");
    EXPECT_EQ(controls->Mode(), FlightPlayer::Mode::Jump);
    EXPECT_TRUE(StatusSays("(jump)")) << Status();
    Press("2r");
    EXPECT_FALSE(controls->Flying());  // there at once
    EXPECT_LT(Farthest(Corners(viewer), corners[2]), 1e-4);
    Press("g");
    EXPECT_EQ(controls->Mode(), FlightPlayer::Mode::Fly);
    Press("5r");
    EXPECT_TRUE(controls->Flying());
    EXPECT_GT(Farthest(Corners(viewer), corners[5]), 1e-2);  // not there yet
}

TEST_F(BrowsingTest, TheTourVisitsEverySnapInOrderWithAPauseAndNavigationEndsIt) {
    Press("t");
    std::vector<int> visited;
    int frames = 0, idleTurns = 0;
    // The bound of 2000 turns, 100 on the test's clock, ends the loop even if the tour never does.
    for (int turn = 0; turn < 2000 && controls->Tour().Active(); ++turn) {
        // Notes a slot once per flight: later turns of the same flight find it already at the
        // back.
        if (controls->Flying() && (visited.empty() || visited.back() != controls->Slot()))
            visited.push_back(controls->Slot());
        // Read before Tick, which may end a flight or begin one. An idle turn is one with no
        // flight before or after it and no change reported.
        const bool flying = controls->Flying();
        now += 0.05;
        const bool changed = controls->Tick();
        if (flying) ++frames;
        if (!flying && !controls->Flying() && !changed) ++idleTurns;
        // While the tour pauses, the view must stand at the snap it last flew to.
        if (!controls->Flying() && controls->Tour().Pausing() && !visited.empty()) {
            EXPECT_LT(Farthest(Corners(viewer), corners[visited.back()]), 1e-4);
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 5, 9}));
    EXPECT_FALSE(controls->Tour().Active());
    EXPECT_GT(frames, 10);
    // The pauses ask for no frames (the window draws only when Tick says something changed).
    EXPECT_GT(idleTurns, int(2 * SnapTour::kPause / 0.05));

    Press("t");
    EXPECT_TRUE(controls->Tour().Active());
    EXPECT_TRUE(StatusSays("tour 1/3")) << Status();
    // The tour and the flight under way both end at this key, so the view is left to the user.
    Press("w");  // navigation takes over
    EXPECT_FALSE(controls->Tour().Active());
    EXPECT_FALSE(controls->Flying());
}

TEST_F(BrowsingTest, MShowsEveryStoredSnapAsAMarker) {
    EXPECT_TRUE(controls->Markers().empty());  // hidden at first
    // The revision lets a caller see that the markers changed without comparing the lists; the
    // tests look only for a difference, not for a certain number.
    const unsigned revision = controls->MarkersRevision();
    Press("m");
    EXPECT_NE(controls->MarkersRevision(), revision);
    const std::vector<SnapMarkers::Marker> markers = controls->Markers();
    ASSERT_EQ(markers.size(), 3u);
    const int slots[] = {2, 5, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(markers[i].slot, slots[i]);
        EXPECT_EQ(markers[i].name, "View " + std::to_string(slots[i]));
        const std::vector<Vector3d>& c = corners[slots[i]];
        // The corners come three to a screen, so the main screen's begin at three times its index:
        // for index 1, at entries 3 and 4 for the two compared here.
        const size_t m = 3 * Desk().MainIndex();
        EXPECT_LT((markers[i].corners[0] - c[m]).norm(), 1e-4);
        EXPECT_LT((markers[i].corners[1] - c[m + 1]).norm(), 1e-4);
    }
    // A new snap stored shows too.
    Press("1c");
    // Read after the capture and before the storing, so the change seen below comes from the idle
    // work.
    const unsigned before = controls->MarkersRevision();
    controls->RunIdleWork();
    EXPECT_NE(controls->MarkersRevision(), before);
    EXPECT_EQ(controls->Markers().size(), 4u);
    Press("m");
    EXPECT_TRUE(controls->Markers().empty());
}

}  // namespace
