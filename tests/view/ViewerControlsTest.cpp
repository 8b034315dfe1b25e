// The viewer's keys and mouse, fed to the handler as a window would.
#include <gtest/gtest.h>

#include <cstdio>
#include <osg/Camera>
#include <osgGA/GUIActionAdapter>
#include <osgGA/GUIEventAdapter>
#include <string>

#include "CameraViewer.h"
#include "SnapSlots.h"
#include "ViewTestSupport.h"
#include "ViewerControls.h"

namespace {

using Event = osgGA::GUIEventAdapter;
using viewtest::Distance;

struct NoWindow : osgGA::GUIActionAdapter {
    int redraws = 0;
    void requestRedraw() override { ++redraws; }
    void requestContinuousUpdate(bool) override {}
    void requestWarpPointer(float, float) override {}
};

CameraViewer::Placement Start() {
    CameraViewer::Placement start;
    start.headInRoom = osg::Vec3f(0.2f, 0.1f, 1.6f);
    return start;
}

class ViewerControlsTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        slots = std::make_unique<SnapSlots>(Directory());
        controls = new ViewerControls(viewer, *slots, Start());
    }
    void TearDown() override {
        controls = nullptr;
        ViewFixture::TearDown();
    }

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
    void Press(const std::string& keys) {
        for (char key : keys) Press(key);
    }
    Event* Mouse(Event::EventType type, float x, float y, unsigned buttons) {
        Event* event = new Event;
        event->setEventType(type);
        event->setInputRange(-1, -1, 1, 1);
        event->setMouseYOrientation(Event::Y_INCREASING_UPWARDS);
        event->setX(x);
        event->setY(y);
        event->setButtonMask(buttons);
        return event;
    }
    void Drag(float fromX, float fromY, float toX, float toY, unsigned buttons) {
        Send(Mouse(Event::PUSH, fromX, fromY, buttons));
        Send(Mouse(Event::DRAG, toX, toY, buttons));
    }
    const std::string& Status() const { return controls->StatusLine(); }
    bool StatusSays(const std::string& text) const {
        return Status().find(text) != std::string::npos;
    }

    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    CameraViewer viewer{camera.get(), Start()};
    std::unique_ptr<SnapSlots> slots;
    osg::ref_ptr<ViewerControls> controls;
    NoWindow window;
};

TEST_F(ViewerControlsTest, DigitsChooseTheSlotAndFCyclesTheFilter) {
    EXPECT_EQ(Status().rfind("slot 1: (empty)  |  filter: screen-in-model", 0), 0u) << Status();
    Press('7');
    EXPECT_EQ(controls->Slot(), 7);
    Press('0');
    EXPECT_EQ(controls->Slot(), 10);
    EXPECT_TRUE(StatusSays("slot 10: (empty)")) << Status();
    const char* order[] = {"viewpoint", "point-of-interest", "screen-in-model"};
    for (const char* name : order) {
        Press('f');
        EXPECT_TRUE(StatusSays(std::string("filter: ") + name)) << Status();
    }
    EXPECT_EQ(controls->Filter(), ScreenInModelFilter);
    EXPECT_GE(window.redraws, 5);
}

TEST_F(ViewerControlsTest, CCapturesToTheSlotAndRRestoresItUnderTheChosenFilter) {
    const osg::Matrixd view = camera->getViewMatrix();
    const osg::Matrixd projection = camera->getProjectionMatrix();
    Press("3c");
    EXPECT_TRUE(StatusSays("slot 3: \"View 3\"")) << Status();
    EXPECT_TRUE(StatusSays("captured and saved")) << Status();

    Press("wwaa+q");
    Press(Event::KEY_Left);
    ASSERT_GT(Distance(camera->getViewMatrix(), view), 0.1);
    // The head moved too: screen-in-model keeps the head where it now stands, so the head goes
    // back first.
    Press(Event::KEY_Right);
    Press("r");
    EXPECT_TRUE(StatusSays("restored")) << Status();
    EXPECT_LT(Distance(camera->getViewMatrix(), view), 2e-5);
    EXPECT_LT(Distance(camera->getProjectionMatrix(), projection), 2e-5);

    Press("ffdd");  // point of interest, after turning away
    Press("r");
    EXPECT_TRUE(StatusSays("filter: point-of-interest")) << Status();
    EXPECT_LT(Distance(camera->getViewMatrix(), view), 2e-5);
}

TEST_F(ViewerControlsTest, COnAnOccupiedSlotReplacesItOnlyWhenPressedTwice) {
    Press("4c");
    const VOKMathPointf first = viewer.Viewpoint().GetEyePosition();
    Press(Event::KEY_Up);
    Press("c");
    EXPECT_TRUE(StatusSays("press C again to replace it")) << Status();
    // Under the viewpoint filter the eye goes back to the stored head: still the first.
    Press("fr");
    EXPECT_TRUE(voktest::Near(viewer.Viewpoint().GetEyePosition(), first));

    Press(Event::KEY_Up);
    const VOKMathPointf second = viewer.Viewpoint().GetEyePosition();
    Press("cc");
    EXPECT_TRUE(StatusSays("captured and saved")) << Status();
    Press(Event::KEY_Down);
    Press("r");
    EXPECT_TRUE(voktest::Near(viewer.Viewpoint().GetEyePosition(), second));
}

TEST_F(ViewerControlsTest, RestoringAnEmptySlotSaysSoAndLeavesTheView) {
    const osg::Matrixd view = camera->getViewMatrix();
    Press("5r");
    EXPECT_TRUE(StatusSays("slot 5: (empty)")) << Status();
    EXPECT_TRUE(StatusSays("slot 5 holds no snap")) << Status();
    EXPECT_EQ(camera->getViewMatrix(), view);
}

TEST_F(ViewerControlsTest, KeysMoveTheHeadInFrontOfTheScreenAndHomeGoesBack) {
    const osg::Matrixd view = camera->getViewMatrix();
    const float step = ViewerControls::kHeadStep;
    Press(Event::KEY_Left);
    Press(Event::KEY_Up);
    Press(Event::KEY_Up);
    Press(Event::KEY_Page_Up);
    const osg::Vec3f head = viewer.HeadInRoom();
    EXPECT_NEAR(head.x(), 0.2f - step, 1e-6);
    EXPECT_NEAR(head.y(), 0.1f + 2 * step, 1e-6);
    EXPECT_NEAR(head.z(), 1.6f - step, 1e-6);
    EXPECT_TRUE(StatusSays("head 0.15 0.20 1.55")) << Status();
    Press("sde-");
    EXPECT_EQ(viewer.HeadInRoom(), head);  // navigation leaves the head where it stands
    Press(Event::KEY_Home);
    EXPECT_EQ(viewer.HeadInRoom(), Start().headInRoom);
    EXPECT_LT(Distance(camera->getViewMatrix(), view), 1e-6);
}

TEST_F(ViewerControlsTest, TheMouseTurnsMovesTheHeadAndScales) {
    const VOKMathDirectionf view = viewer.Viewpoint().GetViewDirection();
    Drag(0, 0, 0.2f, 0, Event::LEFT_MOUSE_BUTTON);
    EXPECT_LT(VOKMathVectorf(viewer.Viewpoint().GetViewDirection()) * VOKMathVectorf(view), 0.999f);
    EXPECT_EQ(viewer.HeadInRoom(), Start().headInRoom);

    Drag(0, 0, 0.1f, -0.1f, Event::RIGHT_MOUSE_BUTTON);
    EXPECT_GT(viewer.HeadInRoom().x(), Start().headInRoom.x());
    EXPECT_LT(viewer.HeadInRoom().y(), Start().headInRoom.y());

    Event* wheel = Mouse(Event::SCROLL, 0, 0, 0);
    wheel->setScrollingMotion(Event::SCROLL_UP);
    EXPECT_TRUE(Send(wheel));
    EXPECT_FLOAT_EQ(viewer.Scale(), 1 / ViewerControls::kScaleStep);
}

TEST_F(ViewerControlsTest, OtherKeysAreLeftToTheWindow) {
    const std::string before = Status();
    EXPECT_FALSE(Press('z'));
    EXPECT_FALSE(Press(Event::KEY_Escape));
    EXPECT_EQ(Status(), before);
}

TEST_F(ViewerControlsTest, StartsAtTheLastSlotUsed) {
    Press("6c");
    controls = new ViewerControls(viewer, *slots, Start());
    EXPECT_EQ(controls->Slot(), 6);
    EXPECT_TRUE(StatusSays("slot 6: \"View 6\"")) << Status();
}

#ifdef VOK_SNAP_EXE
// The same repository as vok-snap: what the viewer saves, vok-snap lists.
TEST_F(ViewerControlsTest, WhatItSavesVokSnapLists) {
    Press("8c");
    const std::string command =
        std::string("'") + VOK_SNAP_EXE + "' list --settings-dir '" + Directory() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_NE(out.find("View 8"), std::string::npos) << out;
}
#endif

}  // namespace
