// The frame loop's decisions, driven as the window drives them but on a clock of the test's own:
// a capture reaches storage between frames and before the loop ends, even while poses stream,
// and a tracker repeating its pose draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <osgGA/GUIActionAdapter>
#include <osgGA/GUIEventAdapter>
#include <ostream>
#include <string>
#include <vector>

#include "CameraViewer.h"
#include "FrameLoop.h"
#include "SnapSlots.h"
#include "ViewTestSupport.h"
#include "ViewerControls.h"

namespace {

using Event = osgGA::GUIEventAdapter;
using Step = FrameLoop::Step;

struct NoWindow : osgGA::GUIActionAdapter {
    void requestRedraw() override {}
    void requestContinuousUpdate(bool) override {}
    void requestWarpPointer(float, float) override {}
};

const Room& Desk() {
    static const Room desk = Room::BuiltIn("desk");
    return desk;
}

// A pose of the head at the desk, a little to the side by x metres.
HeadPose Pose(double x) {
    return viewtest::Turned(Eigen::Vector3d(x, 1.25, 0.6), 0, 0);
}

// ViewerWindow's loop without a screen: keys reach the controls in batches during a frame (Esc
// among them), a tracker sends poses on the test's clock, a frame costs frameSeconds and a sleep
// what the loop asks.
class FrameLoopTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        slots = std::make_unique<SnapSlots>(Directory());
        controls = new ViewerControls(viewer, *slots, CameraViewer::Placement::For(Desk()));
        controls->SetClock([this] { return now; });
        controls->OnStatus([this](const std::string&) { statusChanged = true; });
    }
    void TearDown() override {
        controls = nullptr;
        ViewFixture::TearDown();
    }

    // One turn: what the window sees, then what the loop says, done.
    Step Turn() {
        FrameLoop::Turn turn;
        turn.closing = controls->Quitting() || signalled;
        turn.writeWaiting = controls->HasIdleWork();
        if (!turn.closing) {
            HeadPose pose;
            if (tracker && tracker(pose) && loop.TakesPose(pose, viewer.Head())) {
                viewer.SetHead(pose);
                loop.PoseTaken(pose, viewer.Head());
            }
            if (controls->Tick()) statusChanged = true;
            turn.changed = !batch.empty() || viewer.Revision() != drawn || statusChanged;
        }
        const Step step = loop.Next(turn);
        switch (step) {
            case Step::Draw:
                Draw();
                break;
            case Step::Write:
                EXPECT_TRUE(controls->RunIdleWork()) << controls->StatusLine();
                writtenAt.push_back(now);
                break;
            case Step::Sleep:
                now += loop.SleepSeconds();
                ++sleeps;
                break;
            case Step::End:
                ended = true;
                break;
        }
        return step;
    }
    void Draw() {
        for (int key : batch) {
            if (key == 'c') capturedAt = now;
            osg::ref_ptr<Event> event = new Event;
            event->setEventType(Event::KEYDOWN);
            event->setKey(key);
            controls->handle(*event, window);
        }
        batch.clear();
        drawn = viewer.Revision();
        statusChanged = false;
        now += frameSeconds;
        ++draws;
    }
    // Turns until the loop ends or the clock passes seconds from now.
    void RunFor(double seconds) {
        const double until = now + seconds;
        while (!ended && now < until) Turn();
    }
    // Poses at rate per second, each new one a step further (0: all the same), on the clock.
    void Stream(double rate, double step) {
        tracker = [this, rate, step](HeadPose& pose) {
            const long sent = long(now * rate);
            if (sent == lastSent) return false;
            lastSent = sent;
            pose = Pose(step * double(sent % 1000) / 1000);
            return true;
        };
    }
    // What a new process finds in the slot.
    bool Stored(int slot) {
        slots->Reopen();
        std::string name;
        int filter = 0;
        return slots->Describe(slot, name, filter) && name == "View " + std::to_string(slot);
    }

    CameraViewer viewer{Desk(), CameraViewer::Placement::For(Desk())};
    std::unique_ptr<SnapSlots> slots;
    osg::ref_ptr<ViewerControls> controls;
    NoWindow window;
    FrameLoop loop{true};
    std::function<bool(HeadPose&)> tracker;
    long lastSent = -1;
    std::vector<int> batch;
    double now = 100, frameSeconds = 0.008, capturedAt = -1;
    std::vector<double> writtenAt;
    bool signalled = false, ended = false, statusChanged = true;
    unsigned long drawn = ~0ul;
    int draws = 0, sleeps = 0;
};

struct Ending {
    const char* what;
    std::vector<int> batch;
    bool signal;     // a signal comes after the frame that captured
    bool streaming;  // poses stream at 1 kHz, each a new one
};
void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.what;
}

class LoopEndTest : public FrameLoopTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LoopEndTest, ACaptureRightBeforeTheLoopEndsIsStoredFirst) {
    const Ending& ending = GetParam();
    if (ending.streaming) Stream(1000, 0.1);
    RunFor(0.1);
    batch = ending.batch;
    ASSERT_EQ(Turn(), Step::Draw);
    EXPECT_TRUE(controls->HasIdleWork());
    signalled = ending.signal;
    RunFor(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(writtenAt.size(), 1u);
    EXPECT_TRUE(Stored(4));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LoopEndTest,
    ::testing::Values(Ending{"EscInTheSameBatch", {'4', 'c', Event::KEY_Escape}, false, false},
                      Ending{"EscWhilePosesStream", {'4', 'c', Event::KEY_Escape}, false, true},
                      Ending{"ASignal", {'4', 'c'}, true, false},
                      Ending{"ASignalWhilePosesStream", {'4', 'c'}, true, true}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.what); });

TEST_F(FrameLoopTest, ACaptureWhilePosesStreamAt1kHzIsStoredWithin100Ms) {
    // Frames that cost from a little to a lot; poses every millisecond, each a new one.
    Stream(1000, 0.1);
    int slot = 5;
    for (double frame : {0.001, 0.008, 0.016, 0.050}) {
        SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
        frameSeconds = frame;
        writtenAt.clear();
        RunFor(0.2);
        ASSERT_EQ(sleeps, 0);  // the view redraws without pause
        batch = {'0' + slot, 'c'};
        RunFor(0.3);
        ASSERT_EQ(writtenAt.size(), 1u);
        EXPECT_LE(writtenAt[0] - capturedAt, 0.1);
        EXPECT_EQ(sleeps, 0);
        EXPECT_TRUE(Stored(slot));
        EXPECT_FALSE(ended);
        ++slot;
    }
}

TEST_F(FrameLoopTest, ATrackerRepeatingOnePoseDrawsNothing) {
    frameSeconds = 0.001;
    Stream(250, 0);
    RunFor(0.1);
    const int drawsBefore = draws;
    const HeadPose held = viewer.Head();
    RunFor(1);
    EXPECT_EQ(draws, drawsBefore);
    EXPECT_GT(sleeps, 200);
    // A key moves the head: one frame; the same pose then puts the head back: one more.
    batch = {Event::KEY_Left};
    RunFor(0.1);
    EXPECT_EQ(draws, drawsBefore + 2);
    EXPECT_TRUE(viewer.Head().position.isApprox(held.position));
    // Poses that change draw on every new one.
    Stream(250, 0.1);
    const int drawsStreaming = draws;
    RunFor(0.2);
    EXPECT_GE(draws - drawsStreaming, 45);
}

TEST_F(FrameLoopTest, NothingToDrawSleepsLongerWithoutATracker) {
    const FrameLoop untracked(false), tracked(true);
    EXPECT_EQ(FrameLoop::Next({}), Step::Sleep);
    EXPECT_GT(untracked.SleepSeconds(), tracked.SleepSeconds());
    EXPECT_LE(tracked.SleepSeconds(), 0.005);  // a tracker at 250 Hz is heard on every pose
}

// Each step does its own one thing, and only End stops the window's loop.
TEST_F(FrameLoopTest, CarryDoesWhatEachStepSays) {
    struct Case {
        Step step;
        bool goesOn;
        int draws, writes;
    };
    const Case cases[] = {{Step::Draw, true, 1, 0},
                          {Step::Write, true, 0, 1},
                          {Step::Sleep, true, 0, 0},
                          {Step::End, false, 0, 0}};
    const FrameLoop loop(true);
    for (const Case& c : cases) {
        int drawn = 0, written = 0;
        EXPECT_EQ(loop.Carry(
                      c.step, [&] { ++drawn; }, [&] { ++written; }),
                  c.goesOn)
            << int(c.step);
        EXPECT_EQ(drawn, c.draws) << int(c.step);
        EXPECT_EQ(written, c.writes) << int(c.step);
    }
}

}  // namespace
